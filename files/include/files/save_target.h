// SPDX-License-Identifier: MIT
#pragma once

#include "files/file_system.h"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace veltrane {

// A file as the system tells files apart.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

inline FileIdentity IdentityOf(const struct stat& status) {
    return {status.st_dev, status.st_ino};
}

// Where a look at a path before a save found the file the save would replace: the folder the
// path led to, the name there, and the file at it, if any. A save given it replaces that file,
// or makes a new one where there was none, and nothing else.
struct LookedAt {
    FileIdentity folder;
    std::string name;
    std::optional<FileIdentity> file;

    friend bool operator==(const LookedAt&, const LookedAt&) = default;
};

// The file a save will write: the folder that holds it and its name there, after following
// symbolic links as the kernel would let this user follow them.
struct SaveTarget {
    explicit SaveTarget(FileSystem& fs) : folder(fs) {}

    FileHandle folder;     // reaches the folder only; every later step works relative to it
    std::string name;      // the file's name in that folder
    std::string shownPath; // how messages name the file
    bool exists = false;
    struct stat status {}; // the file as found, when it exists
};

// Finds the file behind `path`. Refuses, with code 5, a link in a sticky folder that anyone may
// write when the link belongs neither to this user nor to the folder's owner: the kernel's
// protected_symlinks rule, kept whether or not the machine enables it. Nothing is created or
// changed. Throws FileError.
SaveTarget ResolveSaveTarget(FileSystem& fs, const std::string& path);

// A file that is there but may not be replaced: a folder, a pipe or device, or a file without
// any write permission (read-only for everyone, root included). Throws FileError.
void RefuseUnreplaceable(const struct stat& status, const std::string& shownPath);

// Code 5 for anything at a path that is not a regular file, naming what it is.
void RefuseIfNotRegular(const struct stat& status, const std::string& shownPath);

// Code 5 when `fd` (a file or a folder) lies on a file system of the kernel's own, such as
// procfs or sysfs: what looks like a file there is a setting, and writing it changes the system.
void RefuseKernelFileSystem(FileSystem& fs, int fd, const std::string& shownPath);

// The same for the folder that holds `path`, when the path itself cannot be looked at: the
// kernel's own file systems often keep out everyone but root.
void RefuseKernelFileSystemAround(FileSystem& fs, const std::string& path);

// Throws the error that says `fd` (a file, or the folder that holds `shownPath` when
// `ofFolder`) is marked immutable or append-only, when it is: what an EPERM that even root gets
// means.
void RefuseUnchangeable(FileSystem& fs, int fd, const std::string& shownPath, bool ofFolder);

} // namespace veltrane
