// SPDX-License-Identifier: MIT
#pragma once

#include "files/file_system.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace veltrane::test {

enum class Op {
    OpenAt,
    StatAt,
    ReadLinkAt,
    ListFolder,
    RenameAt,
    UnlinkAt,
    Read,
    Write,
    Seek,
    Status,
    ChangeOwner,
    ChangeMode,
    Truncate,
    Reserve,
    Lock,
    Sync,
    Close,
    FileSystemType,
    MountId,
    InodeFlags,
    CopyAccess,
    CopyAttributes,
    SetNewFileAccess,
    OpenBeneath,
    LinkUnnamed,
};

const char* OpName(Op op);

// Passes every call to the real system. A test overrides Intercept to fail chosen calls, or a
// call itself to watch it.
class ForwardingFileSystem : public FileSystem {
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
    int Close(int fd) override; // the descriptor is closed even when the call is failed
    int FileSystemType(int fd, unsigned long& type) override;
    int MountId(int fd, std::uint64_t& id) override;
    int InodeFlags(int fd, unsigned& flags) override;
    int CopyAccess(int from, int to) override;
    int CopyAttributes(int from, int to) override;
    int SetNewFileAccess(int folder, int fd, mode_t mode) override;
    int OpenBeneath(int dir, const std::string& path, int flags, int& fd) override;
    int LinkUnnamed(int fd, int dir, const std::string& name) override;

protected:
    // 0 lets the call through; an errno fails it without calling the system.
    virtual int Intercept(Op) { return 0; }

    PosixFileSystem real_;
};

// A machine whose folder `mount` holds a file system of `type` (statfs's f_type) of its own, as
// far as statfs, stat and statx tell: a memory card mounted there, for tests that cannot mount
// one. Each folder of `binds` shows a folder of that card again, as a bind mount would.
class PretendMountedCard final : public ForwardingFileSystem {
public:
    PretendMountedCard(std::string mount, unsigned long type, std::vector<std::string> binds = {})
        : mount_(std::move(mount)), type_(type), binds_(std::move(binds)) {}

    int FileSystemType(int fd, unsigned long& type) override;
    int Status(int fd, struct stat& status) override;
    int MountId(int fd, std::uint64_t& id) override;

private:
    // Which pretended mount `fd` lies in: 0 for the card's own, 1.. for a bind; none outside.
    std::optional<std::size_t> MountOf(int fd) const;
    static bool Below(const std::string& path, const std::string& folder);

    std::string mount_;
    unsigned long type_;
    std::vector<std::string> binds_;
};

} // namespace veltrane::test
