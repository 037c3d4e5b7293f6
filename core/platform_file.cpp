// SPDX-License-Identifier: MIT
#include "core/platform_file.h"

#include "core/in_out_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>

namespace veltrane {

// Runs file operations through a FileSystem and reports each as an IoResult, which Check turns
// into an exception. TextFile gathers text in memory and writes it out in Close; RecordFile writes
// fixed-size records at a position set by Seek. Both hold one descriptor, -1 when none is open,
// and release it in the destructor. A FileIdentity taken from one open file lets RecordFile
// confirm that a path still leads to it.
void Check(const IoResult& result) {
    if (result.failed())
        throw InOutError(result.code, result.detail);
}

IoResult ErrnoResult(int error, bool creating) {
    int code;
    switch (error) {
    // An errno of 0 becomes an empty result, so a call's return value can be passed in without a
    // test.
    case 0:
        return {};
    case ENOENT:
        code = creating ? io_code::InvalidFileName : io_code::FileNotFound;
        break;
    case ENOTDIR:
    case ENAMETOOLONG:
        code = io_code::InvalidFileName;
        break;
    case EMFILE:
    case ENFILE:
        code = io_code::TooManyOpenFiles;
        break;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        code = io_code::AccessDenied;
        break;
    case ENOSPC:
    case EFBIG:
    case EDQUOT:
        code = io_code::DiskFull;
        break;
    case EEXIST:
        code = io_code::FileExists;
        break;
    case EBUSY:
    case ETXTBSY:
        code = io_code::SharingViolation;
        break;
    default:
        code = io_code::DeviceFailure;
        break;
    }
    return {code, std::strerror(error)};
}

namespace {
// A failed operation whose descriptor must still be released; the first error is the one kept.
void Release(FileSystem& fs, int& fd) {
    if (fd >= 0) {
        (void)fs.Close(fd);
        // Resetting the caller's descriptor makes a second release do nothing.
        fd = -1;
    }
}

IoResult IdentityOf(FileSystem& fs, int fd, FileIdentity& identity) {
    struct stat status {};
    if (int error = fs.Status(fd, status))
        return ErrnoResult(error);
    // Inode numbers are unique only within one file system, so the device is needed too.
    identity = {status.st_dev, status.st_ino};
    return {};
}
} // namespace

// Text not yet written out by Close is dropped here.
TextFile::~TextFile() {
    Release(fs_, fd_);
}

IoResult TextFile::Open(const std::string& path, int flags) {
    Release(fs_, fd_);
    // Keeps text left from an earlier file out of the new one.
    buffer_.clear();
    return ErrnoResult(fs_.Open(path, flags | O_WRONLY | O_CREAT | O_CLOEXEC, 0666, fd_), true);
}

IoResult TextFile::Rewrite(const std::string& path) {
    return Open(path, O_TRUNC);
}

IoResult TextFile::CreateNew(const std::string& path) {
    return Open(path, O_EXCL | O_NOFOLLOW);
}

IoResult TextFile::Identity(FileIdentity& identity) {
    return IdentityOf(fs_, fd_, identity);
}

IoResult TextFile::SetMode(mode_t mode) {
    return ErrnoResult(fs_.ChangeMode(fd_, mode));
}

// Writes the whole buffer in one call and takes a short count for a full disk. The descriptor is
// closed on either path; after a failed write, that error is returned and the one from closing is
// dropped.
IoResult TextFile::Close() {
    IoResult result;
    std::size_t written = 0;
    if (!buffer_.empty()) {
        if (int error = fs_.Write(fd_, buffer_.data(), buffer_.size(), written))
            result = ErrnoResult(error);
        else if (written < buffer_.size())
            result = {io_code::DiskFull, {}};
    }
    buffer_.clear();
    if (result.failed()) {
        Release(fs_, fd_);
        return result;
    }
    int error = fs_.Close(fd_);
    fd_ = -1;
    return ErrnoResult(error);
}

RecordFile::~RecordFile() {
    Release(fs_, fd_);
}

IoResult RecordFile::OpenExisting(const std::string& path, const FileIdentity* expected) {
    Release(fs_, fd_);
    // O_NOFOLLOW makes opening a link at the end of the path fail with ELOOP, which is reported
    // below as the expected file being gone.
    int flags = O_RDWR | O_CLOEXEC | (expected ? O_NOFOLLOW : 0);
    int error = fs_.Open(path, flags, 0, fd_);
    const IoResult gone{io_code::FileNotFound, "the file was replaced by another program"};
    if (expected && error == ELOOP)
        return gone;
    if (error)
        return ErrnoResult(error);
    if (expected) {
        FileIdentity actual;
        // The identity comes from the open descriptor, not the path, so it describes the very file
        // that later writes go to.
        IoResult result = IdentityOf(fs_, fd_, actual);
        if (!result.failed() && actual != *expected)
            result = gone;
        if (result.failed()) {
            Release(fs_, fd_);
            return result;
        }
    }
    return {};
}

IoResult RecordFile::Size(std::int64_t& records) {
    struct stat status {};
    if (int error = fs_.Status(fd_, status))
        return ErrnoResult(error);
    // The division drops an incomplete last record: 300 bytes in records of 128 count as 2.
    records = static_cast<std::int64_t>(status.st_size) / recordSize_;
    return {};
}

IoResult RecordFile::Seek(std::int64_t record) {
    if (record < 0)
        return {io_code::NegativeSeek, {}};
    // Records are numbered from 0, so record 3 of 128 bytes starts at byte 384.
    return ErrnoResult(fs_.Seek(fd_, static_cast<off_t>(record * recordSize_)));
}

// Writes at the current position, so Seek comes first, though consecutive records need only one
// Seek.
IoResult RecordFile::Write(const void* record) {
    std::size_t written = 0;
    if (int error = fs_.Write(fd_, record, static_cast<std::size_t>(recordSize_), written))
        return ErrnoResult(error);
    if (written < static_cast<std::size_t>(recordSize_))
        return {io_code::DiskFull, {}};
    return {};
}

IoResult RecordFile::Sync() {
    return ErrnoResult(fs_.Sync(fd_));
}

IoResult RecordFile::Close() {
    int error = fs_.Close(fd_);
    // Cleared even when closing fails, so the destructor does not close the same number again.
    fd_ = -1;
    return ErrnoResult(error);
}

} // namespace veltrane
