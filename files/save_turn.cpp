// SPDX-License-Identifier: MIT
#include "files/save_turn.h"

#include <fcntl.h>
#include <unistd.h>

namespace veltrane {

SaveTurn::~SaveTurn() {
    if (lock_ >= 0)
        ::close(lock_);
}

std::shared_ptr<const SaveTurn> SaveTurn::Take(FileSystem& fs, int folder,
                                               std::chrono::milliseconds patience) {
    std::shared_ptr<SaveTurn> turn(new SaveTurn());
    struct stat status {};
    if (fs.Status(folder, status) != 0)
        return turn;
    turn->folder_ = IdentityOf(status);
    turn->asked_ = true;
    FileHandle lock(fs);
    if (lock.OpenAt(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC) != 0 ||
        fs.Lock(lock.get(), patience) != 0)
        return turn;
    turn->lock_ = ::fcntl(lock.get(), F_DUPFD_CLOEXEC, 0);
    return turn;
}

SaveTarget ResolveInTurn(FileSystem& fs, const std::string& path,
                         std::shared_ptr<const SaveTurn>& turn) {
    constexpr int kAttempts = 3;
    for (int attempt = 1;; ++attempt) {
        SaveTarget target = ResolveSaveTarget(fs, path);
        struct stat folder {};
        if (fs.Status(target.folder.get(), folder) != 0)
            return target; // the save itself says what is wrong
        if (turn && turn->AskedIn(IdentityOf(folder)))
            return target;
        if (attempt > kAttempts)
            return target; // a path that keeps changing: saved as if alone, and checked as such
        turn = SaveTurn::Take(fs, target.folder.get(), kSaveTurnPatience);
        if (!turn->HeldIn(IdentityOf(folder)))
            return target; // as if alone, and no longer asked for by the save after this look
        // What the path led to before the turn was held may have changed since.
    }
}

} // namespace veltrane
