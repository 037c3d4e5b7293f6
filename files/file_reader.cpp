// SPDX-License-Identifier: MIT
#include "files/file_reader.h"

#include "errors/file_error.h"
#include "files/save_target.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>

namespace veltrane {

std::string ReadAll(FileSystem& fs, int fd, const std::string& shown, std::size_t limit) {
    struct stat status {};
    if (int error = fs.Status(fd, status))
        throw FileError(error, FileStep::Read, shown);
    if (int error = fs.Seek(fd, 0))
        throw FileError(error, FileStep::Read, shown);
    // One byte past the size, so that the end shows in the same call; read on to the end in
    // case the file grows meanwhile.
    const std::size_t expected =
        std::min<std::size_t>(status.st_size > 0 ? static_cast<std::size_t>(status.st_size) : 0,
                              limit) +
        1;
    std::string bytes;
    std::size_t filled = 0;
    while (filled <= limit) {
        if (bytes.size() == filled)
            bytes.resize(std::max<std::size_t>(filled == 0 ? expected : filled * 2, 4096));
        std::size_t count = 0;
        const std::size_t wanted = std::min(bytes.size() - filled, limit + 1 - filled);
        if (int error = fs.Read(fd, bytes.data() + filled, wanted, count))
            throw FileError(error, FileStep::Read, shown);
        if (count == 0)
            break;
        filled += count;
    }
    bytes.resize(filled);
    return bytes;
}

namespace {

// Throws the error that names what lies at `path` when it is not a regular file.
void NameWhatIsThere(FileSystem& fs, const std::string& path) {
    std::optional<SaveTarget> target;
    try {
        target.emplace(ResolveSaveTarget(fs, path));
    } catch (const FileError&) {
        return;
    }
    if (target->exists)
        RefuseIfNotRegular(target->status, path);
}

} // namespace

std::string ReadRegularFile(FileSystem& fs, const std::string& path, std::size_t limit,
                            std::uint64_t* size) {
    if (path.empty())
        throw FileError({.problem = FileProblem::NoFileName});
    FileHandle file(fs);
    if (int error = file.OpenAt(AT_FDCWD, path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC)) {
        // A socket cannot be opened at all: say what it is rather than what open said.
        if (error == ENXIO)
            NameWhatIsThere(fs, path);
        // Nor may the kernel's own files, to most users: say whose they are.
        if (error == EACCES || error == EPERM)
            RefuseKernelFileSystemAround(fs, path);
        throw FileError(error, FileStep::OpenForReading, path);
    }
    struct stat status {};
    if (int error = fs.Status(file.get(), status))
        throw FileError(error, FileStep::Inspect, path);
    RefuseIfNotRegular(status, path);
    RefuseKernelFileSystem(fs, file.get(), path);
    if (size)
        *size = status.st_size > 0 ? static_cast<std::uint64_t>(status.st_size) : 0;
    return ReadAll(fs, file.get(), path, limit);
}

} // namespace veltrane
