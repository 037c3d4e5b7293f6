// SPDX-License-Identifier: MIT
#include "core/file_system.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace veltrane {

namespace {
int Result(long rc) {
    return rc < 0 ? errno : 0;
}
} // namespace

int PosixFileSystem::Open(const std::string& path, int flags, mode_t mode, int& fd) {
    do {
        fd = ::open(path.c_str(), flags, mode);
    } while (fd < 0 && errno == EINTR);
    return Result(fd);
}

int PosixFileSystem::Write(int fd, const void* data, std::size_t size, std::size_t& written) {
    ssize_t n;
    do {
        n = ::write(fd, data, size);
    } while (n < 0 && errno == EINTR);
    written = n < 0 ? 0 : static_cast<std::size_t>(n);
    return Result(n);
}

int PosixFileSystem::Seek(int fd, off_t offset) {
    return Result(::lseek(fd, offset, SEEK_SET));
}

int PosixFileSystem::Status(int fd, struct stat& status) {
    return Result(::fstat(fd, &status));
}

int PosixFileSystem::ChangeMode(int fd, mode_t mode) {
    return Result(::fchmod(fd, mode));
}

int PosixFileSystem::Sync(int fd) {
    return Result(::fsync(fd));
}

int PosixFileSystem::Close(int fd) {
    // The descriptor is gone even when close reports an error; never retry it.
    return Result(::close(fd));
}

int PosixFileSystem::Rename(const std::string& from, const std::string& to) {
    return Result(::rename(from.c_str(), to.c_str()));
}

} // namespace veltrane
