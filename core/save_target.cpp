// SPDX-License-Identifier: MIT
#include "core/save_target.h"

#include "core/file_error.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace veltrane {

namespace {

// Walks from a path to the file a save will touch, following symbolic links one hop at a time.
// Each hop opens the folder as a handle and looks the name up relative to that handle, so the
// folder and status handed back belong together. The refusal functions work on a status alone, so
// a caller can apply them again to a file it has since opened. Nothing here creates or changes a
// file.
constexpr int kMaxLinkHops = 40;

// Shared means sticky and writable by everyone, as /tmp usually is with mode 1777. There a link is
// followed only if it belongs to the effective user or to the folder's owner.
bool IsUntrustedLink(const struct stat& link, const struct stat& folder) {
    const bool shared = (folder.st_mode & S_ISVTX) && (folder.st_mode & S_IWOTH);
    return shared && link.st_uid != ::geteuid() && link.st_uid != folder.st_uid;
}

std::string Joined(const std::string& folder, const std::string& name) {
    if (folder == ".")
        return name;
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

} // namespace

void RefuseIfNotRegular(const struct stat& status, const std::string& shownPath) {
    if (S_ISREG(status.st_mode))
        return;
    if (S_ISDIR(status.st_mode))
        throw FileError(EISDIR, FileStep::Inspect, shownPath);
    const char* what = S_ISFIFO(status.st_mode)                             ? "a named pipe"
                       : S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode) ? "a device"
                       : S_ISSOCK(status.st_mode)                           ? "a socket"
                                                                            : "something";
    throw InOutError(io_code::AccessDenied, shownPath + " is " + what + ", not a regular file");
}

void RefuseUnreplaceable(const struct stat& status, const std::string& shownPath) {
    RefuseIfNotRegular(status, shownPath);
    // 0222 covers the write bits of owner, group and others: mode 0444 is refused, 0200 passes.
    // Testing the bits rather than access refuses such a file even to root.
    if ((status.st_mode & 0222) == 0)
        throw InOutError(io_code::AccessDenied, shownPath + " is read-only");
}

SaveTarget ResolveSaveTarget(FileSystem& fs, const std::string& path) {
    if (path.empty())
        throw InOutError(io_code::InvalidFileName, "no file name was given");
    // A trailing slash would leave BaseNameOf with an empty name.
    if (path.ends_with('/'))
        throw FileError(EISDIR, FileStep::Inspect, path);

    SaveTarget target(fs);
    target.shownPath = path;
    target.name = BaseNameOf(path);
    std::string folderPath = DirectoryOf(path);
    FileHandle linkFolder(fs); // a relative link is resolved from the folder that holds it
    for (int hop = 0;; ++hop) {
        // The first hop starts at the working directory, later ones at the folder that held the
        // link. An absolute path ignores the base.
        const int base = linkFolder.valid() ? linkFolder.get() : AT_FDCWD;
        if (int error = target.folder.OpenAt(base, folderPath, O_PATH | O_DIRECTORY | O_CLOEXEC))
            throw FileError(error, FileStep::ReachFolder, target.shownPath);
        if (int error = fs.StatAt(target.folder.get(), target.name, target.status)) {
            // A missing name is a valid result with exists still false. After a dangling link, the
            // target is the place the link points to.
            if (error == ENOENT)
                return target;
            throw FileError(error, FileStep::Inspect, target.shownPath);
        }
        if (!S_ISLNK(target.status.st_mode)) {
            target.exists = true;
            return target;
        }
        // hop starts at 0, so 40 links are followed and the 41st gives ELOOP.
        if (hop == kMaxLinkHops)
            throw FileError(ELOOP, FileStep::Inspect, path);

        struct stat folder {};
        if (int error = fs.Status(target.folder.get(), folder))
            throw FileError(error, FileStep::Inspect, target.shownPath);
        if (IsUntrustedLink(target.status, folder))
            throw InOutError(io_code::AccessDenied,
                             target.shownPath +
                                 " is a link that another user made in a shared folder, so it "
                                 "is not followed");
        std::string link;
        if (int error = fs.ReadLinkAt(target.folder.get(), target.name, link))
            throw FileError(error, FileStep::Inspect, target.shownPath);
        if (link.empty())
            throw FileError(ENOENT, FileStep::Inspect, target.shownPath);
        // For messages only: a link "../c" found at "a/b" is shown as "a/../c".
        target.shownPath =
            link.starts_with('/') ? link : Joined(DirectoryOf(target.shownPath), link);
        if (link.ends_with('/'))
            throw FileError(EISDIR, FileStep::Inspect, target.shownPath);
        folderPath = DirectoryOf(link);
        target.name = BaseNameOf(link);
        // The handle must move before target.folder is replaced, or the base for a relative link
        // would be lost.
        linkFolder = std::move(target.folder);
        target.folder = FileHandle(fs);
    }
}

} // namespace veltrane
