// SPDX-License-Identifier: MIT
#include "files/save_target.h"

#include "errors/file_error.h"
#include "errors/path_parts.h"

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <linux/magic.h>
#include <unistd.h>

namespace veltrane {

namespace {

// Follows a save path through its symbolic links to the folder and name where the file is or would
// be made, and refuses files that a save must not replace. ResolveSaveTarget walks one link per
// pass and looks each name up from an open folder handle, so the folder, name and status it
// returns come from the same look. The Refuse functions return quietly when nothing is wrong and
// throw FileError otherwise. The walk itself applies only the kernel file system check; type, mode
// and inode flags are separate checks on a status or descriptor.
constexpr int kMaxLinkHops = 40;

// Only a link in a sticky, world-writable folder, such as one with mode 1777, can be untrusted,
// and then only if neither this user nor the folder's owner owns it. In a 0755 folder a link
// passes whoever owns it.
bool IsUntrustedLink(const struct stat& link, const struct stat& folder) {
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

// File systems whose files are the kernel's settings and views, never data on a disk.
const char* KernelFileSystemName(unsigned long type) {
    switch (type) {
    case PROC_SUPER_MAGIC:
        return "procfs";
    case SYSFS_MAGIC:
        return "sysfs";
    case DEBUGFS_MAGIC:
        return "debugfs";
    case TRACEFS_MAGIC:
        return "tracefs";
    case CGROUP_SUPER_MAGIC:
    case CGROUP2_SUPER_MAGIC:
        return "cgroupfs";
    case SECURITYFS_MAGIC:
        return "securityfs";
    case BPF_FS_MAGIC:
        return "bpffs";
    case 0x62656570: // CONFIGFS_MAGIC
        return "configfs";
    case PSTOREFS_MAGIC:
        return "pstore";
    case EFIVARFS_MAGIC:
        return "efivarfs";
    case BINFMTFS_MAGIC:
        return "binfmt_misc";
    case SELINUX_MAGIC:
        return "selinuxfs";
    case SMACK_MAGIC:
        return "smackfs";
    case NSFS_MAGIC:
        return "nsfs";
    case DEVPTS_SUPER_MAGIC:
        return "devpts";
    case 0x65735543: // FUSE_CTL_SUPER_MAGIC
        return "fusectl";
    case 0x19800202: // the POSIX message queues' mqueue
        return "mqueue";
    case RDTGROUP_SUPER_MAGIC:
        return "resctrl";
    case HUGETLBFS_MAGIC:
        return "hugetlbfs";
    default:
        return nullptr;
    }
}

} // namespace

void RefuseKernelFileSystem(FileSystem& fs, int fd, const std::string& shownPath) {
    unsigned long type = 0;
    // A file system that cannot say what it is is no kernel one: those always can.
    if (fs.FileSystemType(fd, type) != 0)
        return;
    if (const char* name = KernelFileSystemName(type))
        throw FileError(
            {.problem = FileProblem::KernelFileSystem, .file = shownPath, .detail = name});
}

void RefuseKernelFileSystemAround(FileSystem& fs, const std::string& path) {
    FileHandle folder(fs);
    // The folder is asked rather than the file, so this works before the file exists. O_PATH needs
    // no read permission on the folder; if the open fails, the check is skipped.
    if (folder.OpenAt(AT_FDCWD, DirectoryOf(path), O_PATH | O_DIRECTORY | O_CLOEXEC) == 0)
        RefuseKernelFileSystem(fs, folder.get(), path);
}

void RefuseUnchangeable(FileSystem& fs, int fd, const std::string& shownPath, bool ofFolder) {
    unsigned flags = 0;
    // Flags that cannot be read count as not set, since many file systems have none.
    if (fs.InodeFlags(fd, flags) != 0 || !(flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)))
        return;
    // With both flags set, Immutable is the one reported.
    throw FileError({.problem = FileProblem::Unchangeable,
                     .file = shownPath,
                     .mark = flags & FS_IMMUTABLE_FL ? FileMark::Immutable : FileMark::AppendOnly,
                     .ofFolder = ofFolder});
}

void RefuseIfNotRegular(const struct stat& status, const std::string& shownPath) {
    if (S_ISREG(status.st_mode))
        return;
    if (S_ISDIR(status.st_mode))
        throw FileError(EISDIR, FileStep::Inspect, shownPath);
    const SpecialFile what = S_ISFIFO(status.st_mode) ? SpecialFile::NamedPipe
                             : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)
                                 ? SpecialFile::Device
                             : S_ISSOCK(status.st_mode) ? SpecialFile::Socket
                                                        : SpecialFile::Other;
    throw FileError({.problem = FileProblem::NotRegular, .file = shownPath, .special = what});
}

void RefuseUnreplaceable(const struct stat& status, const std::string& shownPath) {
    RefuseIfNotRegular(status, shownPath);
    // Tests the write bits of owner, group and others together: 0444 is refused, 0464 passes. A
    // rename needs write permission on the folder only, so it would replace a read-only file
    // without complaint.
    if ((status.st_mode & 0222) == 0)
        throw FileError({.problem = FileProblem::ReadOnly, .file = shownPath});
}

SaveTarget ResolveSaveTarget(FileSystem& fs, const std::string& path) {
    if (path.empty())
        throw FileError({.problem = FileProblem::NoFileName});
    if (path.ends_with('/'))
        throw FileError(EISDIR, FileStep::Inspect, path);

    SaveTarget target(fs);
    target.shownPath = path;
    target.name = BaseNameOf(path);
    std::string folderPath = DirectoryOf(path);
    FileHandle linkFolder(fs); // a relative link is resolved from the folder that holds it
    for (int hop = 0;; ++hop) {
        // The first pass starts from the working directory, later ones from the folder of the last
        // link. An absolute folderPath ignores the base.
        const int base = linkFolder.valid() ? linkFolder.get() : AT_FDCWD;
        if (int error = target.folder.OpenAt(base, folderPath, O_PATH | O_DIRECTORY | O_CLOEXEC))
            throw FileError(error, FileStep::ReachFolder, target.shownPath);
        const int error = fs.StatAt(target.folder.get(), target.name, target.status);
        if (error && error != ENOENT) {
            // Say what the folder is rather than that it keeps this user out.
            RefuseKernelFileSystem(fs, target.folder.get(), target.shownPath);
            throw FileError(error, FileStep::Inspect, target.shownPath);
        }
        // Where the file is or would be made, not where a link on the way lies.
        if (error || !S_ISLNK(target.status.st_mode)) {
            RefuseKernelFileSystem(fs, target.folder.get(), target.shownPath);
            // ENOENT is an answer, not a failure: a dangling link resolves to the place where its
            // file would be created.
            target.exists = !error;
            return target;
        }
        // Hop 0 meets the first link, so 40 links are followed and the 41st gives ELOOP.
        if (hop == kMaxLinkHops)
            throw FileError(ELOOP, FileStep::Inspect, path);

        struct stat folder {};
        if (int error = fs.Status(target.folder.get(), folder))
            throw FileError(error, FileStep::Inspect, target.shownPath);
        if (IsUntrustedLink(target.status, folder))
            throw FileError({.problem = FileProblem::UntrustedLink, .file = target.shownPath});
        std::string link;
        if (int error = fs.ReadLinkAt(target.folder.get(), target.name, link))
            throw FileError(error, FileStep::Inspect, target.shownPath);
        if (link.empty())
            throw FileError(ENOENT, FileStep::Inspect, target.shownPath);
        // Updated before the next check can throw, so that the error names where the link leads.
        target.shownPath =
            link.starts_with('/') ? link : JoinedPath(DirectoryOf(target.shownPath), link);
        if (link.ends_with('/'))
            throw FileError(EISDIR, FileStep::Inspect, target.shownPath);
        // If /a/x links to ../b/y, the next pass opens ../b from the handle on /a and looks up y.
        folderPath = DirectoryOf(link);
        target.name = BaseNameOf(link);
        // The handle moves on as the next base, so the target needs a fresh one to open into.
        linkFolder = std::move(target.folder);
        target.folder = FileHandle(fs);
    }
}

} // namespace veltrane
