// SPDX-License-Identifier: MIT
#include "files/file_system.h"

#include <acl/libacl.h>
#include <algorithm>
#include <atomic>
#include <attr/libattr.h>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <endian.h>
#include <exception>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/openat2.h>
#include <new>
#include <stdio.h>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <sys/xattr.h>
#include <thread>
#include <unistd.h>

namespace veltrane {

namespace {
int Result(long rc) {
    return rc < 0 ? errno : 0;
}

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
    return Result(::fstatat(dir, name.c_str(), &status, AT_SYMLINK_NOFOLLOW));
}

int PosixFileSystem::ReadLinkAt(int dir, const std::string& name, std::string& target) {
    target.assign(PATH_MAX, '\0');
    const ssize_t n = ::readlinkat(dir, name.c_str(), target.data(), target.size());
    target.resize(n < 0 ? 0 : static_cast<std::size_t>(n));
    return Result(n);
}

int PosixFileSystem::ListFolder(int dir, std::vector<FolderEntry>& entries) {
    entries.clear();
    const int fd = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    DIR* folder = ::fdopendir(fd);
    if (!folder) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    errno = 0;
    while (const dirent* entry = ::readdir(folder)) {
        using Type = FolderEntry::Type;
        const Type type = entry->d_type == DT_REG       ? Type::File
                          : entry->d_type == DT_DIR     ? Type::Folder
                          : entry->d_type == DT_LNK     ? Type::Link
                          : entry->d_type == DT_UNKNOWN ? Type::Unknown
                                                        : Type::Other;
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            entries.push_back({entry->d_name, type});
        errno = 0;
    }
    const int error = errno;
    ::closedir(folder);
    return error;
}

int PosixFileSystem::RenameAt(int dir, const std::string& from, const std::string& to,
                              RenameMode mode) {
    const unsigned flags = mode == RenameMode::NoReplace  ? RENAME_NOREPLACE
                           : mode == RenameMode::Exchange ? RENAME_EXCHANGE
                                                          : 0;
    if (!flags)
        return Result(::renameat(dir, from.c_str(), dir, to.c_str()));
    return Result(::renameat2(dir, from.c_str(), dir, to.c_str(), flags));
}

int PosixFileSystem::UnlinkAt(int dir, const std::string& name) {
    return Result(::unlinkat(dir, name.c_str(), 0));
}

int PosixFileSystem::Read(int fd, void* data, std::size_t size, std::size_t& count) {
    const long n = Retried([&] { return ::read(fd, data, size); });
    count = n < 0 ? 0 : static_cast<std::size_t>(n);
    return Result(n);
}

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
    return Result(Retried([&] { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, size); }));
}

namespace {
// Whether another holds a POSIX or OFD record lock on any part of the file: flock does not see
// those. A system that cannot tell has none to respect.
bool RecordLocked(int fd) {
    struct flock query {};
    query.l_type = F_WRLCK;
    query.l_whence = SEEK_SET;
    return ::fcntl(fd, F_OFD_GETLK, &query) == 0 && query.l_type != F_UNLCK;
}
} // namespace

int PosixFileSystem::Lock(int fd, std::chrono::milliseconds patience) {
    // Polled rather than blocking: a holder that never lets go (a stopped process, another
    // user's shared lock) must not hold the save, and with it the window, for ever.
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + patience;
    std::chrono::milliseconds pause(1);
    bool locked = false;
    for (;;) {
        if (!locked) {
            if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
                locked = true;
            } else {
                const int error = errno;
                if (error == EINTR)
                    continue;
                if (error != EWOULDBLOCK)
                    return error;
            }
        }
        if (locked && !RecordLocked(fd))
            return 0;
        const Clock::time_point now = Clock::now();
        if (now >= deadline)
            return EWOULDBLOCK;
        std::this_thread::sleep_for(std::min<Clock::duration>(pause, deadline - now));
        pause = std::min(pause * 2, std::chrono::milliseconds(50));
    }
}

int PosixFileSystem::Sync(int fd) {
    return Result(Retried([&] { return ::fsync(fd); }));
}

int PosixFileSystem::Close(int fd) {
    // Never retried: the descriptor is released even when close reports an error.
    return Result(::close(fd));
}

int PosixFileSystem::FileSystemType(int fd, unsigned long& type) {
    struct statfs status {};
    const int rc = Retried([&] { return ::fstatfs(fd, &status); });
    type = rc == 0 ? static_cast<unsigned long>(status.f_type) : 0;
    return Result(rc);
}

int PosixFileSystem::MountId(int fd, std::uint64_t& id) {
    struct statx status {};
    id = 0;
    if (::statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &status) != 0)
        return errno;
    if (!(status.stx_mask & STATX_MNT_ID))
        return ENOSYS;
    id = status.stx_mnt_id;
    return 0;
}

int PosixFileSystem::InodeFlags(int fd, unsigned& flags) {
    int value = 0;
    const int rc = ::ioctl(fd, FS_IOC_GETFLAGS, &value);
    flags = rc == 0 ? static_cast<unsigned>(value) : 0;
    return Result(rc);
}

namespace {
int LibraryResult(int rc) {
    return rc == 0 ? 0 : (errno ? errno : EIO);
}

// The permission bits a newly created file leaves out.
mode_t CurrentUmask() {
    // Reading it from the kernel leaves the process's mask alone, which other threads rely on.
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned mask = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, status))
            found = std::sscanf(line, "Umask: %o", &mask) == 1;
        std::fclose(status);
        if (found)
            return static_cast<mode_t>(mask);
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}
} // namespace

int PosixFileSystem::CopyAccess(int from, int to) {
    errno = 0;
    return LibraryResult(::perm_copy_fd("the old file", from, "the new file", to, nullptr));
}

int PosixFileSystem::CopyAttributes(int from, int to) {
    errno = 0;
    return LibraryResult(
        ::attr_copy_fd("the old file", from, "the new file", to, nullptr, nullptr));
}

namespace {
// An access control list as the kernel stores it in an extended attribute: a version, then
// entries of a tag, permissions and an ID, little-endian.
constexpr char kDefaultAclName[] = "system.posix_acl_default";
constexpr char kAccessAclName[] = "system.posix_acl_access";
constexpr std::size_t kAclHeaderSize = 4, kAclEntrySize = 8;
enum AclTag : std::uint16_t { UserObject = 0x01, GroupObject = 0x04, Mask = 0x10, Other = 0x20 };

// Reads one attribute whole; ENODATA when there is none.
template <typename Get> int ReadAttribute(Get get, std::string& value) {
    for (;;) {
        const ssize_t size = get(nullptr, 0);
        if (size < 0)
            return errno;
        value.resize(static_cast<std::size_t>(size));
        const ssize_t read = get(value.data(), value.size());
        if (read >= 0) {
            value.resize(static_cast<std::size_t>(read));
            return 0;
        }
        if (errno != ERANGE) // else it grew meanwhile
            return errno;
    }
}

// The folder's default ACL: through a descriptor that reads the folder, or, for a folder this
// user may write but not read (mode 0300), through its name in /proc.
int DefaultAclOf(int folder, std::string& acl) {
    const int readable = ::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (readable >= 0) {
        const int error = ReadAttribute(
            [&](void* data, std::size_t size) {
                return ::fgetxattr(readable, kDefaultAclName, data, size);
            },
            acl);
        ::close(readable);
        return error;
    }
    const std::string procName = "/proc/self/fd/" + std::to_string(folder);
    return ReadAttribute(
        [&](void* data, std::size_t size) {
            return ::getxattr(procName.c_str(), kDefaultAclName, data, size);
        },
        acl);
}

std::uint16_t Le16At(const std::string& bytes, std::size_t offset) {
    std::uint16_t value;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return le16toh(value);
}

void SetLe16At(std::string& bytes, std::size_t offset, std::uint16_t value) {
    value = htole16(value);
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}
} // namespace

int PosixFileSystem::SetNewFileAccess(int folder, int fd, mode_t mode) {
    std::string acl;
    const int error = DefaultAclOf(folder, acl);
    // No default ACL, or none to be had: a folder without ACLs, or without /proc to read them.
    if (error && error != ENODATA && error != ENOTSUP && error != ENOSYS && error != ENOENT)
        return error;
    if (error || acl.size() <= kAclHeaderSize)
        return Result(::fchmod(fd, mode & ~CurrentUmask()));
    // As the kernel creates a file under a default ACL: the mode limits the owner, the mask
    // (or the owning group when there is no mask) and the others; the umask plays no part.
    const auto tagAt = [&](std::size_t entry) { return Le16At(acl, entry); };
    bool hasMask = false;
    for (std::size_t at = kAclHeaderSize; at + kAclEntrySize <= acl.size(); at += kAclEntrySize)
        hasMask = hasMask || tagAt(at) == Mask;
    for (std::size_t at = kAclHeaderSize; at + kAclEntrySize <= acl.size(); at += kAclEntrySize) {
        const std::uint16_t tag = tagAt(at);
        unsigned allowed = 7;
        if (tag == UserObject)
            allowed = (mode >> 6) & 7;
        else if (tag == Other)
            allowed = mode & 7;
        else if (tag == Mask || (tag == GroupObject && !hasMask))
            allowed = (mode >> 3) & 7;
        SetLe16At(acl, at + 2, static_cast<std::uint16_t>(Le16At(acl, at + 2) & allowed));
    }
    return Result(::fsetxattr(fd, kAccessAclName, acl.data(), acl.size(), 0));
}

namespace {
std::atomic<void*> memoryAside{nullptr};
const char* programOnMemory = "";
const char* wordsOnMemory = "";

void Say(const char* text) {
    (void)!::write(STDERR_FILENO, text, std::strlen(text));
}

[[noreturn]] void SayLastWords() {
    Say(programOnMemory);
    Say(": ");
    Say(wordsOnMemory);
    Say(".\n");
    ::_exit(1);
}

void OnOutOfMemory() {
    if (void* aside = memoryAside.exchange(nullptr)) {
        std::free(aside);
        throw std::bad_alloc();
    }
    SayLastWords();
}

std::terminate_handler runtimesTerminate = nullptr;

// A std::bad_alloc that nothing caught (one thrown through a library's own code) ends the
// program in the same words.
[[noreturn]] void OnTerminate() {
    try {
        if (const std::exception_ptr current = std::current_exception())
            std::rethrow_exception(current);
    } catch (const std::bad_alloc&) {
        SayLastWords();
    } catch (...) {
    }
    if (runtimesTerminate)
        runtimesTerminate();
    std::abort();
}
} // namespace

void HandleOutOfMemory(const char* program, const char* words) {
    programOnMemory = program;
    wordsOnMemory = words;
    // Enough for the exception and the sentence that reports it; none when even this fails.
    memoryAside.store(std::malloc(std::size_t{64} << 10));
    std::set_new_handler(OnOutOfMemory);
    runtimesTerminate = std::set_terminate(OnTerminate);
}

void IgnoreFileSizeSignal() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

int PosixFileSystem::OpenBeneath(int dir, const std::string& path, int flags, int& fd) {
    open_how how{};
    how.flags = static_cast<std::uint64_t>(flags | O_CLOEXEC);
    how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
    fd = static_cast<int>(
        Retried([&] { return ::syscall(SYS_openat2, dir, path.c_str(), &how, sizeof how); }));
    return Result(fd);
}

int PosixFileSystem::LinkUnnamed(int fd, int dir, const std::string& name) {
    if (::linkat(fd, "", dir, name.c_str(), AT_EMPTY_PATH) == 0)
        return 0;
    // Before Linux 6.10 only a process that may search everything names a file by descriptor;
    // anyone may through /proc.
    if (errno != ENOENT && errno != EPERM)
        return errno;
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return Result(::linkat(AT_FDCWD, self.c_str(), dir, name.c_str(), AT_SYMLINK_FOLLOW));
}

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

int FileHandle::OpenBeneath(int dir, const std::string& path, int flags) {
    (void)Close();
    return fs_->OpenBeneath(dir, path, flags, fd_);
}

int FileHandle::Close() {
    if (fd_ < 0)
        return 0;
    const int error = fs_->Close(fd_);
    fd_ = -1;
    return error;
}

} // namespace veltrane
