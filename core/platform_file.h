// SPDX-License-Identifier: MIT
#pragma once

#include "core/file_system.h"

#include <cstdint>
#include <string>
#include <sys/types.h>

namespace veltrane {

// The outcome of one file operation: code 0, or the I/O error code with the system's wording.
struct [[nodiscard]] IoResult {
    int code = 0;
    std::string detail;

    bool failed() const { return code != 0; }
};

// Throws the I/O error of a failed operation; the caller tests every operation with it.
void Check(const IoResult& result);

// The I/O error code for an errno. A missing path component means a bad name when creating,
// a missing file otherwise.
IoResult ErrnoResult(int error, bool creating = false);

// Which file a descriptor is, so a reopened path can be told apart from a substitute.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// A text file opened for writing. Everything written is held until Close, which writes it out.
class TextFile {
public:
    explicit TextFile(FileSystem& fs) : fs_(fs) {}
    ~TextFile();
    TextFile(const TextFile&) = delete;
    TextFile& operator=(const TextFile&) = delete;

    IoResult Rewrite(const std::string& path);   // creates, or truncates an existing file
    IoResult CreateNew(const std::string& path); // fails if anything is at the path, links included
    IoResult Identity(FileIdentity& identity);
    IoResult SetMode(mode_t mode);

    void Reserve(std::size_t size) { buffer_.reserve(size); }
    void Write(char c) { buffer_ += c; }
    void Write(const std::string& text) { buffer_ += text; }
    void WriteLine() { buffer_ += "\r\n"; }

    IoResult Close();

private:
    IoResult Open(const std::string& path, int flags);

    FileSystem& fs_;
    int fd_ = -1;
    std::string buffer_;
};

// A file of fixed-size records, opened for reading and writing.
class RecordFile {
public:
    RecordFile(FileSystem& fs, int recordSize) : fs_(fs), recordSize_(recordSize) {}
    ~RecordFile();
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    // Opens without creating. With `expected`, a link or any other file at the path is treated
    // as the expected file having gone: file not found.
    IoResult OpenExisting(const std::string& path, const FileIdentity* expected = nullptr);
    IoResult Size(std::int64_t& records);
    IoResult Seek(std::int64_t record);
    IoResult Write(const void* record); // recordSize bytes; fewer accepted is a full disk
    IoResult Sync();
    IoResult Close();

private:
    FileSystem& fs_;
    int recordSize_;
    int fd_ = -1;
};

} // namespace veltrane
