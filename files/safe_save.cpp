// SPDX-License-Identifier: MIT
#include "files/safe_save.h"

#include "errors/file_error.h"
#include "errors/path_parts.h"
#include "files/file_reader.h"
#include "files/save_target.h"
#include "files/temporary_file.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <optional>

namespace veltrane {

namespace {

// A short write is tried again, so that its cause (a full disk, a file-size limit) shows.
int WriteFully(FileSystem& fs, int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        std::size_t written = 0;
        if (int error = fs.Write(fd, bytes.data(), bytes.size(), written))
            return error;
        if (written == 0)
            return ENOSPC;
        bytes.remove_prefix(std::min(written, bytes.size()));
    }
    return 0;
}

void WriteAll(FileSystem& fs, int fd, std::string_view bytes, const std::string& shown) {
    if (int error = WriteFully(fs, fd, bytes))
        throw FileError(error, FileStep::Write, shown);
}

void Flush(FileSystem& fs, int fd, const std::string& shown) {
    if (int error = fs.Sync(fd))
        throw FileError(error, FileStep::Write, shown);
}

// The new content is already in place when these fail; the message must say so.
FileError SavedBut(int error, const std::string& shown, AfterSave after) {
    return FileError(
        {.problem = FileProblem::SavedBut, .osError = error, .file = shown, .after = after});
}

FileError TooLargeToRewrite(const std::string& shown, std::uint64_t size) {
    return FileError({.problem = FileProblem::TooLargeToRewrite, .file = shown, .size = size});
}

void FlushFolder(FileSystem& fs, const SaveTarget& target) {
    FileHandle folder(fs);
    int error = folder.OpenAt(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder this user may write but not read (mode 0300, 0733) cannot be opened to be
    // flushed: like one that cannot be flushed at all, its rename is as durable as it gets.
    if (error == EACCES || error == EPERM)
        return;
    if (!error) {
        error = fs.Sync(folder.get());
        // Some file systems cannot flush a folder; their renames are as durable as they get.
        if (error == EINVAL || error == ENOTSUP)
            error = 0;
        const int closeError = folder.Close();
        error = error ? error : closeError;
    }
    if (error)
        throw SavedBut(error, target.shownPath, AfterSave::FolderFlush);
}

// The file being replaced, as opened.
struct OldFile {
    int fd;
    struct stat status;
};

// Gives the replacement the old file's owner, group, permission bits, access control list and
// extended attributes; false when the system will not let them all be the same, since replacing
// would then change the file.
bool TakeOverAccess(FileSystem& fs, int fd, const OldFile& old, const std::string& shown) {
    struct stat now {};
    if (int error = fs.Status(fd, now))
        throw FileError(error, FileStep::Inspect, shown);
    if (now.st_uid != old.status.st_uid || now.st_gid != old.status.st_gid) {
        const int error = fs.ChangeOwner(fd, old.status.st_uid, old.status.st_gid);
        if (error == EPERM || error == EINVAL)
            return false;
        if (error)
            throw FileError(error, FileStep::Write, shown);
    }
    // Its ACL, or its lack of one, replaces what the folder's default ACL gave the new file; the
    // group bits of a file with an ACL are its mask, so the mode alone would widen access.
    if (fs.CopyAccess(old.fd, fd) != 0 || fs.CopyAttributes(old.fd, fd) != 0)
        return false;
    // After the owner: a change of owner clears the set-ID bits.
    const int error = fs.ChangeMode(fd, old.status.st_mode & 07777);
    if (error == EPERM)
        return false;
    if (error)
        throw FileError(error, FileStep::Write, shown);
    if (int statusError = fs.Status(fd, now))
        throw FileError(statusError, FileStep::Inspect, shown);
    // The kernel drops a set-group-ID bit for a group the user is not in, and some file systems
    // keep modes of their own: then it would not be the same file.
    return now.st_uid == old.status.st_uid && now.st_gid == old.status.st_gid &&
           (now.st_mode & 07777) == (old.status.st_mode & 07777);
}

// False when the old file's owner, group, mode or attributes cannot be kept, or no file can be
// made in its folder: the caller then writes in place.
bool ReplaceByRename(FileSystem& fs, const SaveTarget& target, std::string_view bytes,
                     const OldFile* old) {
    std::optional<TemporaryFile> temporary;
    try {
        temporary.emplace(fs, target);
    } catch (const FileError& error) {
        if (old && error.code() == io_code::AccessDenied)
            return false;
        throw;
    }
    const std::string& shown = target.shownPath;
    // Written while private; given its final owner and access only when complete.
    WriteAll(fs, temporary->fd(), bytes, shown);
    if (old) {
        if (!TakeOverAccess(fs, temporary->fd(), *old, shown))
            return false;
    } else {
        // What any program creating the file would give it: the umask, or the folder's
        // default ACL. File systems without modes of their own (FAT) refuse; it takes theirs.
        const int error = fs.SetNewFileAccess(target.folder.get(), temporary->fd(), 0666);
        if (error && error != EPERM)
            throw FileError(error, FileStep::Write, shown);
    }
    Flush(fs, temporary->fd(), shown);
    temporary->RenameOverTarget();
    if (int error = temporary->Close())
        throw SavedBut(error, shown, AfterSave::Close);
    FlushFolder(fs, target);
    return true;
}

// Keeps `old` in a new file beside the target, for when it could not be put back. Returns the
// new file's path, or sets `error` to why there is none.
std::string KeepAside(FileSystem& fs, const SaveTarget& target, const std::string& old,
                      int& error) {
    for (int attempt = 1; attempt <= 20; ++attempt) {
        std::string name = target.name + ".old";
        if (attempt > 1)
            name.append("-").append(std::to_string(attempt));
        FileHandle copy(fs);
        error = copy.OpenAt(target.folder.get(), name,
                            O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (error == EEXIST)
            continue;
        // Not made, so not ours to remove: the name may be another file of the user's.
        if (error)
            return {};
        error = WriteFully(fs, copy.get(), old);
        if (!error)
            error = fs.Sync(copy.get());
        if (!error)
            error = copy.Close();
        if (!error)
            return JoinedPath(DirectoryOf(target.shownPath), name);
        (void)copy.Close();
        (void)fs.UnlinkAt(target.folder.get(), name);
        return {};
    }
    return {};
}

// Puts the old bytes back after a failed rewrite in place. When that fails too, the file is
// damaged: the error says so, and where the old bytes were kept.
void PutBack(FileSystem& fs, int fd, const SaveTarget& target, const std::string& old,
             const FileError& cause) {
    int error = fs.Seek(fd, 0);
    if (!error)
        error = WriteFully(fs, fd, old);
    if (!error)
        error = fs.Truncate(fd, static_cast<off_t>(old.size()));
    if (!error)
        error = fs.Sync(fd);
    if (!error)
        return;
    int keepError = 0;
    const std::string keptIn = KeepAside(fs, target, old, keepError);
    throw FileError({.problem = FileProblem::Damaged,
                     .osError = error,
                     .file = target.shownPath,
                     .keptIn = keptIn,
                     .keepError = keepError,
                     .cause = std::make_shared<const FileFacts>(cause.facts())});
}

void WriteInPlace(FileSystem& fs, FileHandle& file, const OldFile& old, bool readable,
                  std::string_view bytes, const SaveTarget& target, std::size_t maxInPlaceSize) {
    const std::string& shown = target.shownPath;
    if (!readable)
        throw FileError({.problem = FileProblem::UnreadableForRewrite, .file = shown});
    // Its old bytes are kept in memory to be put back: a file far larger than a boot.ini is
    // refused before anything is touched.
    if (old.status.st_size > static_cast<off_t>(maxInPlaceSize))
        throw TooLargeToRewrite(shown, static_cast<std::uint64_t>(old.status.st_size));
    // Another save of the same file waits here instead of mixing its bytes with these, but not
    // for ever: a holder that does not let go means the file is in use.
    if (fs.Lock(file.get(), kLockPatience) == EWOULDBLOCK)
        throw FileError(EWOULDBLOCK, FileStep::OpenForWriting, shown);
    const std::string before = ReadAll(fs, file.get(), shown, maxInPlaceSize);
    if (before.size() > maxInPlaceSize)
        throw TooLargeToRewrite(shown, before.size());
    if (bytes.size() > before.size()) {
        // A full disk shows here, before the old bytes are touched.
        const int error = fs.Reserve(file.get(), static_cast<off_t>(bytes.size()));
        if (error && error != EOPNOTSUPP && error != ENOSYS && error != EINVAL)
            throw FileError(error, FileStep::Write, shown);
    }
    try {
        if (int error = fs.Seek(file.get(), 0))
            throw FileError(error, FileStep::Write, shown);
        WriteAll(fs, file.get(), bytes, shown);
        if (bytes.size() < before.size())
            if (int error = fs.Truncate(file.get(), static_cast<off_t>(bytes.size())))
                throw FileError(error, FileStep::Write, shown);
        Flush(fs, file.get(), shown);
    } catch (const FileError& error) {
        PutBack(fs, file.get(), target, before, error);
        throw;
    }
    if (int error = file.Close())
        throw SavedBut(error, shown, AfterSave::Close);
}

} // namespace

void SaveFile(FileSystem& fs, const std::string& path, std::string_view bytes,
              const SaveRules& rules) {
    const SaveTarget target = ResolveSaveTarget(fs, path);
    RemoveLeftoverTemporaries(fs, target, rules.isLeftover, rules.maxSize);
    if (!target.exists) {
        ReplaceByRename(fs, target, bytes, nullptr);
        return;
    }
    const std::string& shown = target.shownPath;
    RefuseUnreplaceable(target.status, shown);

    // Opening it proves this user may write it; O_NONBLOCK keeps a pipe swapped in meanwhile
    // from blocking, and a lease another program holds from stalling the open.
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    FileHandle file(fs);
    bool readable = true;
    int error = file.OpenAt(target.folder.get(), target.name, O_RDWR | kFlags);
    if (error == EACCES) {
        readable = false;
        error = file.OpenAt(target.folder.get(), target.name, O_WRONLY | kFlags);
    }
    if (error)
        throw FileError(error, FileStep::OpenForWriting, shown);
    OldFile old{file.get(), {}};
    if (int statusError = fs.Status(file.get(), old.status))
        throw FileError(statusError, FileStep::Inspect, shown);
    RefuseUnreplaceable(old.status, shown);
    RefuseKernelFileSystem(fs, file.get(), shown);

    // A second name of the file would keep the old bytes after a rename.
    if (old.status.st_nlink == 1 && ReplaceByRename(fs, target, bytes, &old))
        return;
    WriteInPlace(fs, file, old, readable, bytes, target, rules.maxSize);
}

} // namespace veltrane
