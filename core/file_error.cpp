// SPDX-License-Identifier: MIT
#include "core/file_error.h"

#include <cerrno>
#include <cstring>
#include <iterator>

namespace veltrane {

// Turns an errno into what a user reads: an I/O error code and a sentence that names the file or
// its folder. FileError joins the two and returns the exception for its caller to throw. The
// FileStep picks the wording, and also whether a missing path component is blamed on the folder or
// on the file. The path helpers and SizeText supply pieces of these sentences.
int InOutCodeFor(int error, bool creating) {
    switch (error) {
    case ENOENT:
        return creating ? io_code::InvalidFileName : io_code::FileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return io_code::InvalidFileName;
    case EMFILE:
    case ENFILE:
        return io_code::TooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return io_code::AccessDenied;
    case ENXIO:
    case ENODEV:
        return io_code::AccessDenied;
    case ENOSPC:
    case EDQUOT:
        return io_code::DiskFull;
    case EFBIG:
        return io_code::FileTooLarge;
    case EEXIST:
        return io_code::FileExists;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK:
        return io_code::SharingViolation;
    default:
        return io_code::DeviceFailure;
    }
}

std::string SystemErrorText(int error) {
#if defined(__GLIBC__)
    // Unlike strerror, this call does not translate its text; it returns null for a number glibc
    // does not know.
    if (const char* text = ::strerrordesc_np(error))
        return text;
    return "Unknown error " + std::to_string(error);
#else
    return std::strerror(error);
#endif
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // Steps back over a run of slashes, so "a//b" gives "a". For "/b" there is nothing but slashes
    // up to that point, and the folder is the root.
    const auto end = path.find_last_not_of('/', slash);
    return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

std::string BaseNameOf(const std::string& path) {
    // Splits at the same last slash as DirectoryOf, so "a/b/" has the folder "a/b" and an empty
    // base name.
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

namespace {

// Both the error code and the sentence for ENOENT depend on this test, which keeps the two in
// agreement.
bool Creating(FileStep step) {
    return step == FileStep::Create || step == FileStep::ReachFolder;
}

const char* Doing(FileStep step) {
    switch (step) {
    case FileStep::ReachFolder:
        return "opening the folder of";
    case FileStep::Create:
        return "creating a file beside";
    case FileStep::Inspect:
        return "looking at";
    case FileStep::OpenForReading:
    case FileStep::OpenForWriting:
        return "opening";
    case FileStep::Read:
        return "reading";
    case FileStep::Write:
        return "writing";
    case FileStep::Replace:
        return "replacing";
    case FileStep::Close:
        return "closing";
    }
    return "using";
}

// Opening the folder and creating a file in it are refused because of the folder's permissions, so
// those two steps name the folder instead of the file.
std::string NoPermission(FileStep step, const std::string& file) {
    const std::string folder = DirectoryOf(file);
    switch (step) {
    case FileStep::ReachFolder:
        return "you have no permission to open the folder " + folder;
    case FileStep::Create:
        return "you have no permission to create files in the folder " + folder;
    case FileStep::Inspect:
        return "you have no permission to look at " + file;
    case FileStep::OpenForReading:
    case FileStep::Read:
        return "you have no permission to read " + file;
    case FileStep::Replace:
        return "you have no permission to replace " + file;
    // Covers OpenForWriting, Write and Close.
    default:
        return "you have no permission to write " + file;
    }
}

std::string Reason(int error, FileStep step, const std::string& file) {
    switch (error) {
    case ENOENT:
        // For "a/b", Create gives "the folder a does not exist", while Read gives "a/b does not
        // exist".
        return Creating(step) ? "the folder " + DirectoryOf(file) + " does not exist"
                              : file + " does not exist";
    case ENOTDIR:
        return DirectoryOf(file) + " is not a folder";
    case ENAMETOOLONG:
        return "the name " + file + " is too long";
    case ELOOP:
        return file + " goes through too many links";
    case EACCES:
    case EPERM:
        return NoPermission(step, file);
    case EROFS:
        return (step == FileStep::Create ? "the folder " + DirectoryOf(file) : file) +
               " is on a read-only file system";
    case EISDIR:
        return file + " is a folder";
    case ENOSPC:
        return "there is no space left on the disk for " + file;
    case EDQUOT:
        return "the disk quota is used up, so " + file + " cannot be written";
    case EFBIG:
        return file + " would be larger than the file-size limit allows";
    case EMFILE:
    case ENFILE:
        return "too many files are open to open " + file;
    case EBUSY:
    case ETXTBSY:
    case EWOULDBLOCK: // a lock or a lease held by someone else
        return file + " is in use by another program";
    case ENXIO:
    case ENODEV:
        return file + " is a special file with no device behind it, not a regular file";
    case ESTALE:
        return file + " was removed or replaced on its network server";
    case ENOMEM:
        return "there is not enough memory for " + std::string(Doing(step)) + " " + file;
    case EEXIST:
        return file + " already exists";
    // An errno without a sentence of its own still names the step and the file, as in
    // "Input/output error while writing a/b".
    default:
        return SystemErrorText(error) + " while " + Doing(step) + " " + file;
    }
}

} // namespace

std::string SizeText(std::uint64_t bytes) {
    if (bytes == 1)
        return "1 byte";
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double size = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // The limit is 1023.5 because the result is rounded afterwards: 1048575 bytes are 1023.999 KB,
    // which would print as "1024 KB" but moves on to "1 MB".
    while (size >= 1023.5 && unit + 1 < std::size(units)) {
        size /= 1024;
        ++unit;
    }
    // Adding a half before the cast rounds to the nearest whole unit, so 1536 bytes show as "2
    // KB".
    return std::to_string(static_cast<std::uint64_t>(size + 0.5)) + " " + units[unit];
}

InOutError TooLargeToRewriteError(const std::string& file, std::uint64_t size) {
    // No system call has failed here, so there is no errno to translate and the code is chosen
    // directly.
    return InOutError(io_code::AccessDenied,
                      file + " is " + SizeText(size) +
                          ", far too large for a boot.ini to be rewritten in place, so it is "
                          "left as it is");
}

InOutError FileError(int error, FileStep step, const std::string& file) {
    return InOutError(InOutCodeFor(error, Creating(step)), Reason(error, step, file));
}

} // namespace veltrane
