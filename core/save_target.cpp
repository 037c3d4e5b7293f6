// SPDX-License-Identifier: MIT
#include "core/save_target.h"

#include "core/in_out_error.h"

#include <cerrno>
#include <climits>
#include <dirent.h>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrane {

namespace {
constexpr int kMaxLinkHops = 40;
constexpr char kPrefix[] = ".veltrane-";
constexpr char kSuffix[] = ".tmp";
constexpr std::size_t kRandomLength = 6;
constexpr std::size_t kMaxNamePart = 200; // keeps the temporary name within NAME_MAX
constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::string BaseNameOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string NamePart(const std::string& targetPath) {
    return BaseNameOf(targetPath).substr(0, kMaxNamePart);
}

std::string FollowLinks(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        struct stat status {};
        if (::lstat(current.c_str(), &status) != 0 || !S_ISLNK(status.st_mode))
            return current;
        std::string link(PATH_MAX, '\0');
        ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
        if (n < 0)
            Check(ErrnoResult(errno));
        link.resize(static_cast<std::size_t>(n));
        current = (link.starts_with('/') ? std::string() : DirectoryOf(current) + "/") + link;
    }
    Check(ErrnoResult(ELOOP));
    return current;
}

IoResult ProbeForWriting(FileSystem& fs, const std::string& path) {
    int fd = -1;
    // Without O_TRUNC the content stays; O_NONBLOCK keeps a pipe swapped in meanwhile from
    // blocking.
    if (int error = fs.Open(path, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0, fd))
        return ErrnoResult(error);
    return ErrnoResult(fs.Close(fd));
}
} // namespace

std::string DirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

SaveTarget InspectSaveTarget(FileSystem& fs, const std::string& path) {
    if (path.empty())
        throw InOutError(io_code::InvalidFileName);
    if (path.ends_with('/'))
        Check(ErrnoResult(EISDIR));

    SaveTarget target;
    target.path = FollowLinks(path);
    struct stat status {};
    if (::lstat(target.path.c_str(), &status) != 0) {
        // A missing file is fine; a missing or non-folder component shows when it is created.
        if (errno != ENOENT)
            Check(ErrnoResult(errno, true));
        return target;
    }
    if (S_ISDIR(status.st_mode))
        Check(ErrnoResult(EISDIR));
    if (!S_ISREG(status.st_mode))
        throw InOutError(io_code::AccessDenied, "not a regular file");
    // A file nobody may write is read-only for everyone, root included.
    if ((status.st_mode & 0222) == 0)
        throw InOutError(io_code::AccessDenied, "the file is read-only");
    Check(ProbeForWriting(fs, target.path));
    target.exists = true;
    target.permissions = status.st_mode & 07777;
    return target;
}

std::string TemporaryNameFor(const std::string& targetPath) {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<std::size_t> pick(0, sizeof kAlphabet - 2);
    std::string random;
    for (std::size_t i = 0; i < kRandomLength; ++i)
        random += kAlphabet[pick(generator)];
    return kPrefix + NamePart(targetPath) + "-" + random + kSuffix;
}

bool IsTemporaryNameFor(const std::string& fileName, const std::string& targetPath) {
    const std::string head = kPrefix + NamePart(targetPath) + "-";
    const std::string tail = kSuffix;
    if (fileName.size() != head.size() + kRandomLength + tail.size() ||
        !fileName.starts_with(head) || !fileName.ends_with(tail))
        return false;
    const std::string random = fileName.substr(head.size(), kRandomLength);
    return random.find_first_not_of(kAlphabet) == std::string::npos;
}

IoResult CreateTemporaryFor(TextFile& file, const std::string& targetPath, std::string& tempPath) {
    const std::string directory = DirectoryOf(targetPath);
    IoResult result;
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = directory + "/" + TemporaryNameFor(targetPath);
        result = file.CreateNew(tempPath);
        if (result.code != io_code::FileExists)
            break;
    }
    return result;
}

void RemoveLeftoverTemporaries(const std::string& targetPath) {
    const std::string directory = DirectoryOf(targetPath);
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsTemporaryNameFor(entry->d_name, targetPath))
            continue;
        struct stat status {};
        if (::fstatat(::dirfd(dir), entry->d_name, &status, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(status.st_mode))
            (void)::unlinkat(::dirfd(dir), entry->d_name, 0);
    }
    ::closedir(dir);
}

IoResult SyncDirectory(FileSystem& fs, const std::string& directory) {
    int fd = -1;
    if (int error = fs.Open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0, fd))
        return ErrnoResult(error);
    int error = fs.Sync(fd);
    if (error == EINVAL || error == ENOTSUP)
        error = 0;
    int closeError = fs.Close(fd);
    return ErrnoResult(error ? error : closeError);
}

} // namespace veltrane
