// SPDX-License-Identifier: MIT
#include "forwarding_file_system.h"

#include <filesystem>

namespace veltrane::test {

const char* OpName(Op op) {
    constexpr const char* kNames[] = {"OpenAt",
                                      "StatAt",
                                      "ReadLinkAt",
                                      "ListFolder",
                                      "RenameAt",
                                      "UnlinkAt",
                                      "Read",
                                      "Write",
                                      "Seek",
                                      "Status",
                                      "ChangeOwner",
                                      "ChangeMode",
                                      "Truncate",
                                      "Reserve",
                                      "Lock",
                                      "Sync",
                                      "Close",
                                      "FileSystemType",
                                      "MountId",
                                      "InodeFlags",
                                      "CopyAccess",
                                      "CopyAttributes",
                                      "SetNewFileAccess",
                                      "OpenBeneath",
                                      "LinkUnnamed"};
    return kNames[static_cast<int>(op)];
}

int ForwardingFileSystem::OpenAt(int dir, const std::string& name, int flags, mode_t mode,
                                 int& fd) {
    // Set before Intercept, so that an intercepted call leaves no descriptor number from an
    // earlier one.
    fd = -1;
    if (int error = Intercept(Op::OpenAt))
        return error;
    return real_.OpenAt(dir, name, flags, mode, fd);
}

int ForwardingFileSystem::StatAt(int dir, const std::string& name, struct stat& status) {
    if (int error = Intercept(Op::StatAt))
        return error;
    return real_.StatAt(dir, name, status);
}

int ForwardingFileSystem::ReadLinkAt(int dir, const std::string& name, std::string& target) {
    if (int error = Intercept(Op::ReadLinkAt))
        return error;
    return real_.ReadLinkAt(dir, name, target);
}

int ForwardingFileSystem::ListFolder(int dir, std::vector<FolderEntry>& entries) {
    if (int error = Intercept(Op::ListFolder))
        return error;
    return real_.ListFolder(dir, entries);
}

int ForwardingFileSystem::RenameAt(int dir, const std::string& from, const std::string& to,
                                   RenameMode mode) {
    if (int error = Intercept(Op::RenameAt))
        return error;
    return real_.RenameAt(dir, from, to, mode);
}

int ForwardingFileSystem::UnlinkAt(int dir, const std::string& name) {
    if (int error = Intercept(Op::UnlinkAt))
        return error;
    return real_.UnlinkAt(dir, name);
}

int ForwardingFileSystem::Read(int fd, void* data, std::size_t size, std::size_t& count) {
    // An intercepted read reports no bytes, so a caller adding up count does not add a stale
    // value.
    count = 0;
    if (int error = Intercept(Op::Read))
        return error;
    return real_.Read(fd, data, size, count);
}

int ForwardingFileSystem::Write(int fd, const void* data, std::size_t size, std::size_t& written) {
    written = 0;
    if (int error = Intercept(Op::Write))
        return error;
    return real_.Write(fd, data, size, written);
}

int ForwardingFileSystem::Seek(int fd, off_t offset) {
    if (int error = Intercept(Op::Seek))
        return error;
    return real_.Seek(fd, offset);
}

int ForwardingFileSystem::Status(int fd, struct stat& status) {
    if (int error = Intercept(Op::Status))
        return error;
    return real_.Status(fd, status);
}

int ForwardingFileSystem::ChangeOwner(int fd, uid_t owner, gid_t group) {
    if (int error = Intercept(Op::ChangeOwner))
        return error;
    return real_.ChangeOwner(fd, owner, group);
}

int ForwardingFileSystem::ChangeMode(int fd, mode_t mode) {
    if (int error = Intercept(Op::ChangeMode))
        return error;
    return real_.ChangeMode(fd, mode);
}

int ForwardingFileSystem::Truncate(int fd, off_t size) {
    if (int error = Intercept(Op::Truncate))
        return error;
    return real_.Truncate(fd, size);
}

int ForwardingFileSystem::Reserve(int fd, off_t size) {
    if (int error = Intercept(Op::Reserve))
        return error;
    return real_.Reserve(fd, size);
}

// An intercepted lock fails at once, without waiting out patience.
int ForwardingFileSystem::Lock(int fd, std::chrono::milliseconds patience) {
    if (int error = Intercept(Op::Lock))
        return error;
    return real_.Lock(fd, patience);
}

int ForwardingFileSystem::Sync(int fd) {
    if (int error = Intercept(Op::Sync))
        return error;
    return real_.Sync(fd);
}

int ForwardingFileSystem::Close(int fd) {
    // The errno is only kept here, because returning it now would leak the descriptor. If both
    // calls fail, the one from Intercept is returned.
    const int error = Intercept(Op::Close);
    const int closed = real_.Close(fd);
    return error ? error : closed;
}

int ForwardingFileSystem::FileSystemType(int fd, unsigned long& type) {
    type = 0;
    if (int error = Intercept(Op::FileSystemType))
        return error;
    return real_.FileSystemType(fd, type);
}

int ForwardingFileSystem::MountId(int fd, std::uint64_t& id) {
    id = 0;
    if (int error = Intercept(Op::MountId))
        return error;
    return real_.MountId(fd, id);
}

int ForwardingFileSystem::InodeFlags(int fd, unsigned& flags) {
    flags = 0;
    if (int error = Intercept(Op::InodeFlags))
        return error;
    return real_.InodeFlags(fd, flags);
}

int ForwardingFileSystem::CopyAccess(int from, int to) {
    if (int error = Intercept(Op::CopyAccess))
        return error;
    return real_.CopyAccess(from, to);
}

int ForwardingFileSystem::CopyAttributes(int from, int to) {
    if (int error = Intercept(Op::CopyAttributes))
        return error;
    return real_.CopyAttributes(from, to);
}

// Folder and file are both plain int descriptors, so swapping them would compile without a word.
int ForwardingFileSystem::SetNewFileAccess(int folder, int fd, mode_t mode) {
    if (int error = Intercept(Op::SetNewFileAccess))
        return error;
    return real_.SetNewFileAccess(folder, fd, mode);
}

// Has its own Op, so a test that fails only OpenAt leaves this call alone.
int ForwardingFileSystem::OpenBeneath(int dir, const std::string& path, int flags, int& fd) {
    fd = -1;
    if (int error = Intercept(Op::OpenBeneath))
        return error;
    return real_.OpenBeneath(dir, path, flags, fd);
}

int ForwardingFileSystem::LinkUnnamed(int fd, int dir, const std::string& name) {
    if (int error = Intercept(Op::LinkUnnamed))
        return error;
    return real_.LinkUnnamed(fd, dir, name);
}

int PretendMountedCard::FileSystemType(int fd, unsigned long& type) {
    const int error = ForwardingFileSystem::FileSystemType(fd, type);
    // A failed call keeps its error and result; only a descriptor on the card or a bind gets the
    // pretended type.
    if (!error && MountOf(fd))
        type = type_;
    return error;
}

int PretendMountedCard::Status(int fd, struct stat& status) {
    const int error = ForwardingFileSystem::Status(fd, status);
    const std::optional<std::size_t> mount = MountOf(fd);
    if (!error && mount) {
        // The card and its binds share this number, as bind mounts of one file system do; MountId
        // is what tells them apart.
        status.st_dev = 0xCA4D; // a device of its own
        // The card's top folder has the number FAT gives it; a bind's top is any folder.
        std::error_code ignored;
        // Only the very top of the card matches: a file below has a longer path, and a bind has a
        // mount number above 0.
        if (*mount == 0 &&
            std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored) == mount_)
            status.st_ino = 1;
    }
    return error;
}

int PretendMountedCard::MountId(int fd, std::uint64_t& id) {
    const int error = ForwardingFileSystem::MountId(fd, id);
    // The card gets 0xCA4D00, the first bind 0xCA4D01 and so on.
    if (const std::optional<std::size_t> mount = MountOf(fd))
        id = 0xCA4D00 + *mount;
    return error;
}

bool PretendMountedCard::Below(const std::string& path, const std::string& folder) {
    // The slash keeps a sibling out: /media/cards is not below /media/card. The folder must come
    // without a slash at its end.
    return path == folder || path.starts_with(folder + "/");
}

std::optional<std::size_t> PretendMountedCard::MountOf(int fd) const {
    std::error_code ignored;
    // On Linux this link gives the absolute path with symbolic links resolved, so the mount and
    // the binds must be given in that form. If it cannot be read, the path is empty and lies below
    // no named folder.
    const std::string path =
        std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), ignored);
    // Binds come before the card because a bind may lie inside it. With the mount /m and the bind
    // /m/b, /m/b/x gives 1 and /m/a gives 0.
    for (std::size_t i = 0; i < binds_.size(); ++i)
        if (Below(path, binds_[i]))
            return i + 1;
    if (Below(path, mount_))
        return 0;
    return std::nullopt;
}

} // namespace veltrane::test
