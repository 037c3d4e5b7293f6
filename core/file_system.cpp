// SPDX-License-Identifier: MIT
#include "core/file_system.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace veltrane {

namespace {
// Wraps the system's file calls so that each returns 0 or an errno, and gives a descriptor an
// owner in FileHandle. Result reads errno, so it has to come right after the call it judges,
// before anything else can change the value. Calls that a signal may interrupt go through Retried
// first. The calls ending in At take names relative to an open folder descriptor.
int Result(long rc) {
    return rc < 0 ? errno : 0;
}

// Repeats the call only for EINTR; any other failure comes back with errno still set for Result.
template <typename Call> long Retried(Call call) {
    long rc;
    do {
        rc = call();
    } while (rc < 0 && errno == EINTR);
    return rc;
}
} // namespace

int PosixFileSystem::OpenAt(int dir, const std::string& name, int flags, mode_t mode, int& fd) {
    fd = static_cast<int>(Retried([&] { return ::openat(dir, name.c_str(), flags, mode); }));
    return Result(fd);
}

int PosixFileSystem::StatAt(int dir, const std::string& name, struct stat& status) {
    // A symbolic link is described itself, not the file it points to.
    return Result(::fstatat(dir, name.c_str(), &status, AT_SYMLINK_NOFOLLOW));
}

int PosixFileSystem::ReadLinkAt(int dir, const std::string& name, std::string& target) {
    target.assign(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(dir, name.c_str(), target.data(), target.size());
    // readlinkat adds no terminating null, so its count alone tells where the target ends.
    target.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return Result(n);
}

int PosixFileSystem::ListFolder(int dir, std::vector<std::string>& names) {
    names.clear();
    // The folder is opened afresh because closedir closes the descriptor given to fdopendir. The
    // caller's `dir` stays open, and its read position does not move.
    const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        // Saved before close, which may overwrite errno.
        const int error = errno;
        ::close(fd);
        return error;
    }
    // readdir returns null both at the end and on an error. Clearing errno before each call is
    // what tells them apart; after an error, `names` holds the entries read so far.
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            names.emplace_back(entry->d_name);
        errno = 0;
    }
    const int error = errno;
    ::closedir(folder);
    return error;
}

int PosixFileSystem::RenameAt(int dir, const std::string& from, const std::string& to) {
    return Result(::renameat(dir, from.c_str(), dir, to.c_str()));
}

int PosixFileSystem::UnlinkAt(int dir, const std::string& name) {
    return Result(::unlinkat(dir, name.c_str(), 0));
}

int PosixFileSystem::Read(int fd, void* data, std::size_t size, std::size_t& count) {
    const long n = Retried([&] { return ::read(fd, data, size); });
    count = n < 0 ? 0 : static_cast<std::size_t>(n);
    return Result(n);
}

// A short write is a success with `written` below `size`, so the caller has to compare the two.
int PosixFileSystem::Write(int fd, const void* data, std::size_t size, std::size_t& written) {
    const long n = Retried([&] { return ::write(fd, data, size); });
    written = n < 0 ? 0 : static_cast<std::size_t>(n);
    return Result(n);
}

int PosixFileSystem::Seek(int fd, off_t offset) {
    return Result(::lseek(fd, offset, SEEK_SET));
}

int PosixFileSystem::Status(int fd, struct stat& status) {
    return Result(::fstat(fd, &status));
}

int PosixFileSystem::ChangeOwner(int fd, uid_t owner, gid_t group) {
    return Result(::fchown(fd, owner, group));
}

int PosixFileSystem::ChangeMode(int fd, mode_t mode) {
    return Result(::fchmod(fd, mode));
}

int PosixFileSystem::Truncate(int fd, off_t size) {
    return Result(Retried([&] { return ::ftruncate(fd, size); }));
}

int PosixFileSystem::Reserve(int fd, off_t size) {
    // Sets disk blocks aside without changing the size the file reports.
    return Result(Retried([&] { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size); }));
}

int PosixFileSystem::Lock(int fd, bool wait) {
    // Without `wait`, a lock held elsewhere gives EWOULDBLOCK at once instead of blocking.
    return Result(Retried([&] { return ::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)); }));
}

int PosixFileSystem::Sync(int fd) {
    return Result(Retried([&] { return ::fsync(fd); }));
}

int PosixFileSystem::Close(int fd) {
    // Never retried: the descriptor is released even when close reports an error.
    return Result(::close(fd));
}

mode_t CurrentUmask() {
    // Reading it from the kernel leaves the process's mask alone, which other threads rely on.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        // The kernel prints the mask in octal, hence %o. If the file cannot be opened or has no
        // such line, the umask call below is used.
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask);
    }
    // umask can only be read by setting it, so the old value is put back at once.
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Closes the descriptor held so far and leaves the source with -1, so that one handle alone closes
// the moved one. The self-assignment test keeps a handle from closing its own descriptor.
FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        (void)Close();
        fs_ = other.fs_;
        fd_ = other.fd_;
        other.fd_ = -1;
    }
    return *this;
}

int FileHandle::OpenAt(int dir, const std::string& name, int flags, mode_t mode) {
    (void)Close();
    return fs_->OpenAt(dir, name, flags, mode, fd_);
}

// Does nothing when no file is open, so a second call is harmless. The descriptor is forgotten
// even after an error, because close must not be repeated on it.
int FileHandle::Close() {
    if (fd_ < 0)
        return 0;
    const int error = fs_->Close(fd_);
    fd_ = -1;
    return error;
}

} // namespace veltrane
