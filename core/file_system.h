// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>

namespace veltrane {

// The operating system calls the writer makes, each returning 0 or the errno of its failure.
// Tests put a decorator in between that fails a chosen call.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int Open(const std::string& path, int flags, mode_t mode, int& fd) = 0;
    virtual int Write(int fd, const void* data, std::size_t size, std::size_t& written) = 0;
    virtual int Seek(int fd, off_t offset) = 0; // from the start of the file
    virtual int Status(int fd, struct stat& status) = 0;
    virtual int ChangeMode(int fd, mode_t mode) = 0;
    virtual int Sync(int fd) = 0;
    virtual int Close(int fd) = 0;
    virtual int Rename(const std::string& from, const std::string& to) = 0;
};

// The real calls.
class PosixFileSystem final : public FileSystem {
public:
    int Open(const std::string& path, int flags, mode_t mode, int& fd) override;
    int Write(int fd, const void* data, std::size_t size, std::size_t& written) override;
    int Seek(int fd, off_t offset) override;
    int Status(int fd, struct stat& status) override;
    int ChangeMode(int fd, mode_t mode) override;
    int Sync(int fd) override;
    int Close(int fd) override;
    int Rename(const std::string& from, const std::string& to) override;
};

} // namespace veltrane
