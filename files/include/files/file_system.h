// SPDX-License-Identifier: MIT
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/stat.h>
#include <sys/types.h>
#include <vector>

namespace veltrane {

// A name in a folder and what the folder says it is, without following a link.
struct FolderEntry {
    enum class Type { File, Folder, Link, Other, Unknown };
    std::string name;
    Type type = Type::Unknown;
};

// How a rename treats a file already at the new name.
enum class RenameMode {
    Replace,   // replaces it
    NoReplace, // fails with EEXIST
    Exchange,  // swaps the two names at once; both must exist
};

// Every operating-system call that saving or reading a file makes, each returning 0 or the errno
// of its failure. Tests put a decorator in between that fails or records chosen calls.
// Names are relative to the folder descriptor `dir` (AT_FDCWD for the working folder).
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual int OpenAt(int dir, const std::string& name, int flags, mode_t mode, int& fd) = 0;
    // Describes a link at the name itself, never what it points to.
    virtual int StatAt(int dir, const std::string& name, struct stat& status) = 0;
    virtual int ReadLinkAt(int dir, const std::string& name, std::string& target) = 0;
    virtual int ListFolder(int dir, std::vector<FolderEntry>& entries) = 0;
    // Within one folder. A file system that cannot rename in `mode` fails with EINVAL (or
    // ENOSYS, EOPNOTSUPP).
    virtual int RenameAt(int dir, const std::string& from, const std::string& to,
                         RenameMode mode) = 0;
    virtual int UnlinkAt(int dir, const std::string& name) = 0;

    virtual int Read(int fd, void* data, std::size_t size, std::size_t& count) = 0;
    virtual int Write(int fd, const void* data, std::size_t size, std::size_t& written) = 0;
    virtual int Seek(int fd, off_t offset) = 0; // from the start of the file
    virtual int Status(int fd, struct stat& status) = 0;
    virtual int ChangeOwner(int fd, uid_t owner, gid_t group) = 0;
    virtual int ChangeMode(int fd, mode_t mode) = 0;
    virtual int Truncate(int fd, off_t size) = 0;
    // Allocates the disk space for `size` bytes without changing the file's length.
    virtual int Reserve(int fd, off_t size) = 0;
    // An exclusive advisory lock, held until the descriptor is closed. Waits at most `patience`
    // for another holder of a lock on the file to let go (a flock, or a POSIX or OFD record lock
    // on any part of it), then fails with EWOULDBLOCK.
    virtual int Lock(int fd, std::chrono::milliseconds patience) = 0;
    virtual int Sync(int fd) = 0;
    // The descriptor is gone even when this reports an error.
    virtual int Close(int fd) = 0;

    // The kind of file system `fd` lies on, as statfs's f_type; works on O_PATH descriptors.
    virtual int FileSystemType(int fd, unsigned long& type) = 0;
    // Which mount `fd` lies on (statx's mount ID): a bind mount differs from the mount it shows
    // a part of. ENOSYS where the system does not say. Works on O_PATH descriptors.
    virtual int MountId(int fd, std::uint64_t& id) = 0;
    // The attributes chattr sets (FS_IOC_GETFLAGS: FS_IMMUTABLE_FL, FS_APPEND_FL, ...) of an
    // open file or folder.
    virtual int InodeFlags(int fd, unsigned& flags) = 0;
    // Makes `to`'s permissions, access control list included, those of `from`.
    virtual int CopyAccess(int from, int to) = 0;
    // Copies the extended attributes a copy keeps (as cp --preserve=all), ACLs aside.
    virtual int CopyAttributes(int from, int to) = 0;
    // Gives `fd` the permissions a file created with `mode` in `folder` gets from the kernel:
    // the folder's default ACL where it has one, the umask otherwise. Computes them, for file
    // systems where the kernel cannot be asked by making an unnamed file (O_TMPFILE).
    virtual int SetNewFileAccess(int folder, int fd, mode_t mode) = 0;
    // Opens `path` below `dir` following links only while they stay below it (openat2's
    // RESOLVE_BENEATH): a link out of the folder fails with EXDEV.
    virtual int OpenBeneath(int dir, const std::string& path, int flags, int& fd) = 0;
    // Gives the unnamed file `fd` (made with O_TMPFILE) the name `name` in `dir`; EEXIST when
    // the name is taken meanwhile.
    virtual int LinkUnnamed(int fd, int dir, const std::string& name) = 0;
};

// The real calls.
class PosixFileSystem final : public FileSystem {
public:
    int OpenAt(int dir, const std::string& name, int flags, mode_t mode, int& fd) override;
    int StatAt(int dir, const std::string& name, struct stat& status) override;
    int ReadLinkAt(int dir, const std::string& name, std::string& target) override;
    int ListFolder(int dir, std::vector<FolderEntry>& entries) override;
    int RenameAt(int dir, const std::string& from, const std::string& to, RenameMode mode) override;
    int UnlinkAt(int dir, const std::string& name) override;
    int Read(int fd, void* data, std::size_t size, std::size_t& count) override;
    int Write(int fd, const void* data, std::size_t size, std::size_t& written) override;
    int Seek(int fd, off_t offset) override;
    int Status(int fd, struct stat& status) override;
    int ChangeOwner(int fd, uid_t owner, gid_t group) override;
    int ChangeMode(int fd, mode_t mode) override;
    int Truncate(int fd, off_t size) override;
    int Reserve(int fd, off_t size) override;
    int Lock(int fd, std::chrono::milliseconds patience) override;
    int Sync(int fd) override;
    int Close(int fd) override;
    int FileSystemType(int fd, unsigned long& type) override;
    int MountId(int fd, std::uint64_t& id) override;
    int InodeFlags(int fd, unsigned& flags) override;
    int CopyAccess(int from, int to) override;
    int CopyAttributes(int from, int to) override;
    int SetNewFileAccess(int folder, int fd, mode_t mode) override;
    int OpenBeneath(int dir, const std::string& path, int flags, int& fd) override;
    int LinkUnnamed(int fd, int dir, const std::string& name) override;
};

// How long a save waits for another holder of a file's lock before it gives up: long enough
// for another save to finish, short enough that a stalled holder does not stall the window.
inline constexpr std::chrono::milliseconds kLockPatience{2000};

// Makes a write beyond the file-size limit (RLIMIT_FSIZE) fail with EFBIG, which a save reports,
// instead of killing the program with SIGXFSZ mid-save. Every program that saves calls it first.
void IgnoreFileSizeSignal();

// The first time memory runs out, memory kept aside for it is given back, so that the failure
// (std::bad_alloc) is reported in words like any other. Should it run out again, or should a
// std::bad_alloc escape uncaught, "`program`: `words`." goes to standard error and the program
// ends with status 1 instead of the runtime's abort: by then not even an exception may be made.
// Every program calls it first; it allocates nothing to say it, so the texts must outlive the
// program (literals).
void HandleOutOfMemory(const char* program, const char* words);

// Owns a descriptor of a FileSystem and closes it, ignoring the result, unless it was closed.
class FileHandle {
public:
    explicit FileHandle(FileSystem& fs) : fs_(&fs) {}
    ~FileHandle() { (void)Close(); }
    FileHandle(FileHandle&& other) noexcept : fs_(other.fs_), fd_(other.fd_) { other.fd_ = -1; }
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int OpenAt(int dir, const std::string& name, int flags, mode_t mode = 0);
    int OpenBeneath(int dir, const std::string& path, int flags);
    int Close();

private:
    FileSystem* fs_;
    int fd_ = -1;
};

} // namespace veltrane
