// SPDX-License-Identifier: MIT
#include "files/temporary_file.h"

#include "errors/file_error.h"
#include "errors/path_parts.h"
#include "files/file_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>
#include <vector>

namespace veltrane {

namespace {

constexpr char kPrefix[] = ".veltrane-";
constexpr char kSuffix[] = ".tmp";
constexpr std::size_t kRandomLength = 6;
constexpr std::size_t kMaxNamePart = 200; // keeps the temporary name within NAME_MAX
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
constexpr int kAttempts = 100;

std::string Head(const std::string& targetName) {
    return kPrefix + targetName.substr(0, kMaxNamePart) + "-";
}

bool SameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

} // namespace

std::string TemporaryNameFor(const std::string& targetName) {
    // From the kernel each time: a generator seeded once would give every process forked after
    // it the same names, in the same order.
    unsigned char bytes[kRandomLength] = {};
    for (std::size_t filled = 0; filled < sizeof bytes;) {
        const ssize_t n = ::getrandom(bytes + filled, sizeof bytes - filled, 0);
        if (n > 0)
            filled += static_cast<std::size_t>(n);
        else if (errno != EINTR)
            break; // the name is less random, never wrong: it is made with O_EXCL
    }
    std::string random;
    for (const unsigned char byte : bytes)
        random += kAlphabet[byte % (sizeof kAlphabet - 1)];
    return Head(targetName) + random + kSuffix;
}

bool IsTemporaryNameFor(const std::string& fileName, const std::string& targetName) {
    const std::string head = Head(targetName);
    const std::string tail = kSuffix;
    if (fileName.size() != head.size() + kRandomLength + tail.size() ||
        !fileName.starts_with(head) || !fileName.ends_with(tail))
        return false;
    const std::string random = fileName.substr(head.size(), kRandomLength);
    return random.find_first_not_of(kAlphabet) == std::string::npos;
}

TemporaryFile::TemporaryFile(FileSystem& fs, const SaveTarget& target)
    : fs_(fs), target_(target), file_(fs) {
    constexpr int kFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        name_ = TemporaryNameFor(target.name);
        const int error = file_.OpenAt(target.folder.get(), name_, kFlags, 0600);
        if (error == EEXIST)
            continue;
        if (error)
            throw FileError(error, FileStep::Create, target.shownPath);
        // Another save's sweep holds it for a moment while it looks at it. Without locks (some
        // network file systems) the save still works, only unguarded.
        if (fs_.Lock(file_.get(), kLockPatience) == EWOULDBLOCK) {
            RemoveOwnName();
            throw FileError(EWOULDBLOCK, FileStep::Create, target.shownPath);
        }
        // Another save may have taken the file for a leftover before the lock was ours.
        struct stat status {};
        if (fs_.Status(file_.get(), status) != 0 || status.st_nlink > 0)
            return;
        (void)file_.Close();
    }
    throw FileError(EEXIST, FileStep::Create, target.shownPath);
}

TemporaryFile::~TemporaryFile() {
    if (!renamed_)
        (void)fs_.UnlinkAt(target_.folder.get(), name_);
}

void TemporaryFile::RemoveOwnName() {
    struct stat mine {
    }, named{};
    if (fs_.Status(file_.get(), mine) == 0 && fs_.StatAt(target_.folder.get(), name_, named) == 0 &&
        SameFile(mine, named))
        (void)fs_.UnlinkAt(target_.folder.get(), name_);
    (void)file_.Close();
}

namespace {
// A file system that cannot rename in the way asked.
bool Unsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP;
}
} // namespace

void TemporaryFile::ReplaceTarget(bool targetExisted, const OutgoingCheck& check) {
    const int folder = target_.folder.get();
    // Exchanged rather than renamed over, so that what was at the name is still there to be
    // looked at, and put back if it is not what the save meant to replace.
    RenameMode mode = targetExisted ? RenameMode::Exchange : RenameMode::NoReplace;
    for (int attempt = 0; attempt < 4; ++attempt) {
        const int error = fs_.RenameAt(folder, name_, target_.name, mode);
        if (!error && mode == RenameMode::NoReplace) {
            renamed_ = true;
            return;
        }
        if (!error) {
            Outgoing verdict;
            try {
                verdict = check(folder, name_);
            } catch (...) {
                // Whatever stopped the look, what was at the name goes back to it.
                if (fs_.RenameAt(folder, name_, target_.name, RenameMode::Exchange) != 0)
                    renamed_ = true;
                throw;
            }
            if (verdict != Outgoing::LetGo)
                PutBackOutgoing(verdict);
            renamed_ = true;
            // The old file now has the hidden name, unless another save's sweep took it.
            if (int unlinkError = fs_.UnlinkAt(folder, name_); unlinkError && unlinkError != ENOENT)
                throw FileError({.problem = FileProblem::SavedBut,
                                 .osError = unlinkError,
                                 .file = target_.shownPath,
                                 .after = AfterSave::RemoveReplaced,
                                 .keptIn = JoinedPath(DirectoryOf(target_.shownPath), name_)});
            return;
        }
        if (mode == RenameMode::Exchange && error == ENOENT) {
            mode = RenameMode::NoReplace; // removed meanwhile: nothing to lose
        } else if (mode == RenameMode::NoReplace && error == EEXIST) {
            mode = RenameMode::Exchange; // made meanwhile: to be looked at like any
        } else if (Unsupported(error)) {
            ReplaceUnguarded(check);
            return;
        } else {
            throw FileError(error, FileStep::Replace, target_.shownPath);
        }
    }
    throw FileError({.problem = FileProblem::ReplacedMeanwhile, .file = target_.shownPath});
}

void TemporaryFile::PutBackOutgoing(Outgoing verdict) {
    FileFacts facts{.problem = verdict == Outgoing::Changed ? FileProblem::ChangedMeanwhile
                                                            : FileProblem::ReplacedMeanwhile,
                    .file = target_.shownPath};
    if (fs_.RenameAt(target_.folder.get(), name_, target_.name, RenameMode::Exchange) != 0) {
        // The new file stays; what came out keeps the hidden name, and is not ours to remove.
        renamed_ = true;
        facts.problem = FileProblem::ReplacedMeanwhile;
        facts.keptIn = JoinedPath(DirectoryOf(target_.shownPath), name_);
    }
    throw FileError(facts);
}

void TemporaryFile::ReplaceUnguarded(const OutgoingCheck& check) {
    // Looked at by name just before the rename: another program swapping the file in that
    // instant is not seen.
    if (const Outgoing verdict = check(target_.folder.get(), target_.name);
        verdict != Outgoing::LetGo)
        throw FileError({.problem = verdict == Outgoing::Changed ? FileProblem::ChangedMeanwhile
                                                                 : FileProblem::ReplacedMeanwhile,
                         .file = target_.shownPath});
    if (int error = fs_.RenameAt(target_.folder.get(), name_, target_.name, RenameMode::Replace))
        throw FileError(error, FileStep::Replace, target_.shownPath);
    renamed_ = true;
}

namespace {

// Opens and locks `name` when it is a leftover; the lock must last until its name is gone.
bool IsLeftover(FileSystem& fs, FileHandle& file, int folder, const std::string& name,
                const LeftoverContent& isLeftover, std::size_t maxSize) {
    // Ours alone: a file of another user, or one with a second name, was made by someone else.
    // Looked at before it is opened: opening a pipe would release a writer waiting on it.
    const auto ours = [maxSize](const struct stat& status) {
        return S_ISREG(status.st_mode) && status.st_uid == ::geteuid() && status.st_nlink == 1 &&
               status.st_size >= 0 && static_cast<std::size_t>(status.st_size) <= maxSize;
    };
    struct stat named {};
    if (fs.StatAt(folder, name, named) != 0 || !ours(named))
        return false;
    if (file.OpenAt(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC))
        return false;
    struct stat opened {};
    if (fs.Status(file.get(), opened) != 0 || !ours(opened) || !SameFile(opened, named))
        return false;
    // A live save holds its lock for the file's whole life.
    if (fs.Lock(file.get(), std::chrono::milliseconds(0)) != 0)
        return false;
    try {
        const std::string content = ReadAll(fs, file.get(), name, maxSize);
        if (content.size() > maxSize || !isLeftover(content))
            return false;
    } catch (const FileError&) {
        return false;
    }
    // The name must still lead to the file looked at, in case its save renamed it meanwhile.
    return fs.StatAt(folder, name, named) == 0 && SameFile(opened, named);
}

} // namespace

void RemoveLeftoverTemporaries(FileSystem& fs, const SaveTarget& target,
                               const LeftoverContent& isLeftover, std::size_t maxSize) {
    std::vector<FolderEntry> entries;
    if (fs.ListFolder(target.folder.get(), entries) != 0)
        return;
    const int folder = target.folder.get();
    for (const FolderEntry& entry : entries) {
        FileHandle file(fs);
        using Type = FolderEntry::Type;
        // The listing's word on what a name is may be stale by the time it is looked at, or
        // missing: the look itself decides.
        if (entry.type != Type::Folder && entry.type != Type::Link &&
            IsTemporaryNameFor(entry.name, target.name) &&
            IsLeftover(fs, file, folder, entry.name, isLeftover, maxSize))
            (void)fs.UnlinkAt(folder, entry.name);
    }
}

} // namespace veltrane
