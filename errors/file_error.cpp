// SPDX-License-Identifier: MIT
#include "errors/file_error.h"

#include <cerrno>

namespace veltrane {

// Turns the facts of a failed file operation into the single code a user sees. CodeOf chooses by
// problem and passes an errno on to InOutCodeFor, where one without a case of its own, such as
// EIO, ends as DeviceFailure. Both constructors go through CodeOf, the errno one by first wrapping
// its arguments as a SystemError.
int InOutCodeFor(int osError, bool creating) {
    switch (osError) {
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
    case EWOULDBLOCK: // a lock or a lease that someone else holds
        return io_code::SharingViolation;
    default:
        return io_code::DeviceFailure;
    }
}

bool Creates(FileStep step) {
    return step == FileStep::Create || step == FileStep::ReachFolder;
}

int CodeOf(const FileFacts& facts) {
    switch (facts.problem) {
    case FileProblem::SystemError:
        // The step matters for ENOENT alone: at Create it gives 3, at OpenForWriting 2.
        return InOutCodeFor(facts.osError, Creates(facts.step));
    case FileProblem::NoFileName:
        return io_code::InvalidFileName;
    case FileProblem::SavedBut:
        return InOutCodeFor(facts.osError);
    case FileProblem::Damaged:
        // The code comes from the failure that began the trouble, not from osError: a cause of
        // ENOSPC gives 101 whatever stopped the old bytes going back.
        return facts.cause ? CodeOf(*facts.cause) : io_code::DeviceFailure;
    case FileProblem::StoppedByBrowser:
        return io_code::DeviceFailure;
    case FileProblem::ReplacedMeanwhile:
    case FileProblem::ChangedMeanwhile:
        return io_code::SharingViolation;
    case FileProblem::Unchangeable:
    case FileProblem::MountPoint:
    case FileProblem::NotRegular:
    case FileProblem::ReadOnly:
    case FileProblem::UntrustedLink:
    case FileProblem::KernelFileSystem:
    case FileProblem::TooLargeToRewrite:
    case FileProblem::UnreadableForRewrite:
    case FileProblem::LinkedFolder:
    case FileProblem::OtherUsersFolder:
        return io_code::AccessDenied;
    }
    // Reached only by a value outside the enumerators; without a default label, compilers can warn
    // when a new problem has no case.
    return io_code::DeviceFailure;
}

// The base is initialised before facts_, so CodeOf reads the facts before they are moved from.
FileError::FileError(FileFacts facts)
    : Error(ErrorKind::File, CodeOf(facts), "file error"), facts_(std::move(facts)) {}

FileError::FileError(int osError, FileStep step, const std::string& file)
    : FileError(FileFacts{
          .problem = FileProblem::SystemError, .step = step, .osError = osError, .file = file}) {}

} // namespace veltrane
