// SPDX-License-Identifier: MIT
#pragma once

#include "files/file_system.h"
#include "files/save_target.h"

#include <chrono>
#include <memory>

namespace veltrane {

// How long a save waits for the saves of the same folder before it: many at once, each a few
// flushes, on a slow card.
inline constexpr std::chrono::milliseconds kSaveTurnPatience{10000};

// A save's turn in its folder, from its look at the target to the exchange of names: saves of
// one file that this program makes take turns instead of each finding the file the other put
// there. It is a lock on the folder itself, so nothing is left on disk, and it goes with its
// descriptor, also when the program dies. Other programs know nothing of it, and what they do
// meanwhile is still caught as before.
class SaveTurn {
public:
    // Waits for the turn in the folder `folder` (a descriptor, O_PATH or not). Where the folder
    // cannot be opened to be locked (this user may write it but not read it), or another holds
    // it longer than `patience`, the save goes on without a turn, as if alone.
    static std::shared_ptr<const SaveTurn> Take(FileSystem& fs, int folder,
                                                std::chrono::milliseconds patience);

    ~SaveTurn();
    SaveTurn(const SaveTurn&) = delete;
    SaveTurn& operator=(const SaveTurn&) = delete;

    // Whether this turn is held in the folder `folder`.
    bool HeldIn(const FileIdentity& folder) const { return lock_ >= 0 && folder == folder_; }
    // Whether it was asked for there, held or not: a save that waited in vain once does not
    // wait again.
    bool AskedIn(const FileIdentity& folder) const { return asked_ && folder == folder_; }

private:
    SaveTurn() = default;

    // Closed by the system itself: the turn may outlive the FileSystem that took it.
    int lock_ = -1;
    FileIdentity folder_;
    bool asked_ = false;
};

// Finds the file behind `path` (ResolveSaveTarget) while holding the turn of the folder it lies
// in: taken for it, unless `turn` already holds that folder's. A path that leads to another
// folder once the turn is held is followed again.
SaveTarget ResolveInTurn(FileSystem& fs, const std::string& path,
                         std::shared_ptr<const SaveTurn>& turn);

} // namespace veltrane
