// SPDX-License-Identifier: MIT
#include "core/safe_save.h"

#include "core/file_error.h"
#include "core/file_reader.h"
#include "core/save_target.h"
#include "core/temporary_file.h"

#include <cerrno>
#include <fcntl.h>
#include <optional>

namespace veltrane {

namespace {

void WriteAll(FileSystem& fs, int fd, std::string_view bytes, const std::string& shown) {
    std::size_t written = 0;
    if (int error = fs.Write(fd, bytes.data(), bytes.size(), written))
        throw FileError(error, FileStep::Write, shown);
    if (written < bytes.size())
        throw FileError(ENOSPC, FileStep::Write, shown);
}

void Flush(FileSystem& fs, int fd, const std::string& shown) {
    if (int error = fs.Sync(fd))
        throw FileError(error, FileStep::Write, shown);
}

// The new content is already in place when these fail; the message must say so.
InOutError SavedBut(int error, const std::string& shown, const std::string& what) {
    return InOutError(InOutCodeFor(error),
                      shown + " was saved, but " + what + " (" + SystemErrorText(error) + ")");
}

void FlushFolder(FileSystem& fs, const SaveTarget& target) {
    FileHandle folder(fs);
    int error = folder.OpenAt(target.folder.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (!error) {
        error = fs.Sync(folder.get());
        // Some file systems cannot flush a folder; their renames are as durable as they get.
        if (error == EINVAL || error == ENOTSUP)
            error = 0;
        const int closeError = folder.Close();
        error = error ? error : closeError;
    }
    if (error)
        throw SavedBut(error, target.shownPath,
                       "its folder could not be flushed to disk, so the change may not survive "
                       "a power cut");
}

// Gives the replacement the old file's owner, group and permission bits; false when the
// system will not let them all be the same, since replacing would then change the file.
bool TakeOverOwnerAndMode(FileSystem& fs, int fd, const struct stat& old,
                          const std::string& shown) {
    struct stat now {};
    if (int error = fs.Status(fd, now))
        throw FileError(error, FileStep::Inspect, shown);
    if (now.st_uid != old.st_uid || now.st_gid != old.st_gid) {
        const int error = fs.ChangeOwner(fd, old.st_uid, old.st_gid);
        if (error == EPERM || error == EINVAL)
            return false;
        if (error)
            throw FileError(error, FileStep::Write, shown);
    }
    // After the owner: a change of owner clears the set-ID bits.
    const int error = fs.ChangeMode(fd, old.st_mode & 07777);
    if (error == EPERM)
        return false;
    if (error)
        throw FileError(error, FileStep::Write, shown);
    if (int statusError = fs.Status(fd, now))
        throw FileError(statusError, FileStep::Inspect, shown);
    // The kernel drops a set-group-ID bit for a group the user is not in, and some file systems
    // keep modes of their own: then it would not be the same file.
    return now.st_uid == old.st_uid && now.st_gid == old.st_gid &&
           (now.st_mode & 07777) == (old.st_mode & 07777);
}

// False when the old file's owner, group or mode cannot be kept, or no file can be made in its
// folder: the caller then writes in place.
bool ReplaceByRename(FileSystem& fs, const SaveTarget& target, std::string_view bytes,
                     const struct stat* old) {
    std::optional<TemporaryFile> temporary;
    try {
        temporary.emplace(fs, target);
    } catch (const InOutError& error) {
        if (old && error.code() == io_code::AccessDenied)
            return false;
        throw;
    }
    const std::string& shown = target.shownPath;
    // Written while private; given its final owner and mode only when complete.
    WriteAll(fs, temporary->fd(), bytes, shown);
    if (old) {
        if (!TakeOverOwnerAndMode(fs, temporary->fd(), *old, shown))
            return false;
    } else {
        const int error = fs.ChangeMode(temporary->fd(), 0666 & ~CurrentUmask());
        // File systems without modes of their own (FAT) refuse; the file takes theirs.
        if (error && error != EPERM)
            throw FileError(error, FileStep::Write, shown);
    }
    Flush(fs, temporary->fd(), shown);
    temporary->RenameOverTarget();
    if (int error = temporary->Close())
        throw SavedBut(error, shown, "closing it failed");
    FlushFolder(fs, target);
    return true;
}

void PutBack(FileSystem& fs, int fd, const std::string& old) {
    std::size_t written = 0;
    if (fs.Seek(fd, 0) == 0 && fs.Write(fd, old.data(), old.size(), written) == 0)
        (void)fs.Truncate(fd, static_cast<off_t>(old.size()));
    (void)fs.Sync(fd);
}

void WriteInPlace(FileSystem& fs, FileHandle& file, bool readable, std::string_view bytes,
                  const std::string& shown) {
    if (!readable)
        throw InOutError(io_code::AccessDenied,
                         "you have no permission to read " + shown +
                             ", so its old content could not be kept safe while it is rewritten");
    // Another save of the same file waits here instead of mixing its bytes with these.
    (void)fs.Lock(file.get(), true);
    const std::string old = ReadAll(fs, file.get(), shown);
    if (bytes.size() > old.size()) {
        // A full disk shows here, before the old bytes are touched.
        const int error = fs.Reserve(file.get(), static_cast<off_t>(bytes.size()));
        if (error && error != EOPNOTSUPP && error != ENOSYS && error != EINVAL)
            throw FileError(error, FileStep::Write, shown);
    }
    try {
        if (int error = fs.Seek(file.get(), 0))
            throw FileError(error, FileStep::Write, shown);
        WriteAll(fs, file.get(), bytes, shown);
        if (bytes.size() < old.size())
            if (int error = fs.Truncate(file.get(), static_cast<off_t>(bytes.size())))
                throw FileError(error, FileStep::Write, shown);
        Flush(fs, file.get(), shown);
    } catch (const InOutError&) {
        PutBack(fs, file.get(), old);
        throw;
    }
    if (int error = file.Close())
        throw SavedBut(error, shown, "closing it failed");
}

} // namespace

void SaveFile(FileSystem& fs, const std::string& path, std::string_view bytes) {
    const SaveTarget target = ResolveSaveTarget(fs, path);
    RemoveLeftoverTemporaries(fs, target);
    if (!target.exists) {
        ReplaceByRename(fs, target, bytes, nullptr);
        return;
    }
    const std::string& shown = target.shownPath;
    RefuseUnreplaceable(target.status, shown);

    // Opening it proves this user may write it; O_NONBLOCK keeps a pipe swapped in meanwhile
    // from blocking.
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
    struct stat status {};
    if (int statusError = fs.Status(file.get(), status))
        throw FileError(statusError, FileStep::Inspect, shown);
    RefuseUnreplaceable(status, shown);

    // A second name of the file would keep the old bytes after a rename.
    if (status.st_nlink == 1 && ReplaceByRename(fs, target, bytes, &status))
        return;
    WriteInPlace(fs, file, readable, bytes, shown);
}

} // namespace veltrane
