// SPDX-License-Identifier: MIT
#include "files/card.h"

#include "errors/path_parts.h"

#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <linux/magic.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrane {

namespace {

bool IsCardFileSystem(unsigned long type) {
    return type == MSDOS_SUPER_MAGIC || type == EXFAT_SUPER_MAGIC;
}

// The folder a file lies in, as the kernel names it: links and "." resolved, the file's own name
// too when it is a link.
std::optional<std::string> RealFolderOf(const std::string& file) {
    const auto real = [](const std::string& path) -> std::optional<std::string> {
        const std::unique_ptr<char, decltype(&std::free)> resolved(
            ::realpath(path.c_str(), nullptr), &std::free);
        if (!resolved)
            return std::nullopt;
        return std::string(resolved.get());
    };
    std::string path = file;
    for (int hop = 0; hop < 40; ++hop) {
        if (const std::optional<std::string> whole = real(path))
            return DirectoryOf(*whole);
        // A link to a file yet to be made: where it would be made.
        char link[PATH_MAX];
        const ssize_t length = ::readlink(path.c_str(), link, sizeof link);
        if (length <= 0 || static_cast<std::size_t>(length) == sizeof link)
            break;
        const std::string target(link, static_cast<std::size_t>(length));
        path = target.starts_with('/') ? target : JoinedPath(DirectoryOf(path), target);
    }
    return real(DirectoryOf(path));
}

// Whether two folders lie in the same mount: the same mount ID, or where the system tells none,
// the same device.
bool SameMount(FileSystem& fs, int a, const struct stat& aStatus, int b,
               const struct stat& bStatus) {
    std::uint64_t aMount = 0, bMount = 0;
    if (fs.MountId(a, aMount) == 0 && fs.MountId(b, bMount) == 0)
        return aMount == bMount;
    return aStatus.st_dev == bStatus.st_dev;
}

// FAT and exFAT number their top folder 1, on Linux as everywhere; any other folder of theirs
// at the top of a mount is a bind mount of a folder below the top.
constexpr ino_t kCardTopInode = 1;

std::string Joined(const std::vector<std::string>& names) {
    std::string path = ".";
    for (const std::string& name : names)
        path += "/" + name;
    return path;
}

} // namespace

std::optional<std::string> CardRootOf(FileSystem& fs, const std::string& file) {
    const std::optional<std::string> folder = RealFolderOf(file);
    if (!folder)
        return std::nullopt;
    FileHandle here(fs);
    unsigned long type = 0;
    struct stat status {};
    if (here.OpenAt(AT_FDCWD, *folder, O_PATH | O_DIRECTORY | O_CLOEXEC) ||
        fs.FileSystemType(here.get(), type) || !IsCardFileSystem(type) ||
        fs.Status(here.get(), status))
        return std::nullopt;
    // Up to the last folder of the same mount: its top.
    std::string mount = *folder;
    FileHandle top = std::move(here);
    struct stat topStatus = status;
    while (mount != "/") {
        const std::string parent = DirectoryOf(mount);
        FileHandle up(fs);
        struct stat above {};
        if (up.OpenAt(AT_FDCWD, parent, O_PATH | O_DIRECTORY | O_CLOEXEC) ||
            fs.Status(up.get(), above) || !SameMount(fs, top.get(), topStatus, up.get(), above))
            break;
        mount = parent;
        top = std::move(up);
        topStatus = above;
    }
    if (topStatus.st_ino != kCardTopInode)
        return std::nullopt;
    return mount;
}

DiskCard::DiskCard(FileSystem& fs, std::string root) : fs_(fs), root_(std::move(root)) {}

const IndexedFolder* DiskCard::Listed(const std::vector<std::string>& folder) {
    auto known = listed_.find(folder);
    if (known == listed_.end()) {
        std::optional<std::vector<CardEntry>> entries = List(folder);
        known = listed_.emplace(folder, std::nullopt).first;
        if (entries)
            known->second.emplace(std::move(*entries));
    }
    return known->second ? &*known->second : nullptr;
}

const std::vector<CardEntry>* DiskCard::Entries(const std::vector<std::string>& folder) {
    const IndexedFolder* listed = Listed(folder);
    return listed ? &listed->Entries() : nullptr;
}

std::optional<const CardEntry*> DiskCard::Find(const std::vector<std::string>& folder,
                                               const std::string& name) {
    const IndexedFolder* listed = Listed(folder);
    if (!listed)
        return std::nullopt;
    return listed->Find(name);
}

std::vector<Warning> DiskCard::ReadWarnings() const {
    std::vector<Warning> warnings;
    for (const auto& [folder, error] : unreadable_)
        warnings.push_back(CardUnreadableWarning(root_, folder, error));
    return warnings;
}

std::optional<std::vector<CardEntry>> DiskCard::List(const std::vector<std::string>& folder) {
    FileHandle root(fs_), here(fs_);
    const std::string path = Joined(folder);
    std::vector<FolderEntry> found;
    int error = root.OpenAt(AT_FDCWD, root_, O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (!error)
        error = here.OpenBeneath(root.get(), path, O_RDONLY | O_DIRECTORY);
    if (!error)
        error = fs_.ListFolder(here.get(), found);
    if (error) {
        unreadable_.emplace_back(folder, error);
        return std::nullopt;
    }
    std::vector<CardEntry> entries;
    for (const FolderEntry& entry : found) {
        using Type = FolderEntry::Type;
        Type type = entry.type;
        if (type == Type::Link || type == Type::Unknown) {
            // What it leads to, as long as that is on the card.
            FileHandle target(fs_);
            struct stat status {};
            if (target.OpenBeneath(root.get(), path + "/" + entry.name, O_PATH) ||
                fs_.Status(target.get(), status))
                continue;
            type = S_ISDIR(status.st_mode)   ? Type::Folder
                   : S_ISREG(status.st_mode) ? Type::File
                                             : Type::Other;
        }
        if (type == Type::File || type == Type::Folder)
            entries.push_back({entry.name, type == Type::Folder});
    }
    return entries;
}

} // namespace veltrane
