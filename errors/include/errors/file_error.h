// SPDX-License-Identifier: MIT
#pragma once

#include "errors/error.h"

#include <cstdint>
#include <memory>
#include <string>

namespace veltrane {

// What was being done to a file when the system refused: it decides the words of the message.
enum class FileStep {
    ReachFolder, // opening the folder that holds the file
    Create,      // making a new file in that folder
    Inspect,
    OpenForReading,
    Read,
    OpenForWriting,
    Write,
    Replace,
    Close,
};

// What went wrong with a file.
enum class FileProblem {
    SystemError,          // the system refused `step`, for `osError`
    NoFileName,           // an empty path
    NotRegular,           // `special` is there, not a file
    ReadOnly,             // nobody may write it
    UntrustedLink,        // a link that another user made in a shared folder
    KernelFileSystem,     // part of the kernel's file system `detail` ("sysfs")
    TooLargeToRewrite,    // `size` bytes, far more than a boot.ini, to be kept in memory
    UnreadableForRewrite, // may be written but not read, so its old bytes cannot be kept
    SavedBut,             // the new content is in place, but `after` failed for `osError`
                          // (the file replaced is left in `keptIn`, after RemoveReplaced)
    Damaged,              // after `cause`, putting the old bytes back failed for `osError`;
                          // they are in `keptIn`, or not, for `keepError`
    StoppedByBrowser,     // the browser stopped `step` for a reason the page cannot name
    Unchangeable,         // `mark` forbids changing `file` (the folder that holds it, when
                          // `ofFolder`), whoever asks
    MountPoint,           // something is mounted at `file`, so no other file can take its name
    ReplacedMeanwhile,    // a save found another file at `file` than the one it looked at; what
                          // is there was left where it is (when `keptIn` is set, moved there)
    ChangedMeanwhile,     // the file a save looked at stopped being one that may be replaced
                          // without asking while it was saved; it was left as it is
    LinkedFolder,         // a symbolic link stands where a folder of the program's own should
    OtherUsersFolder,     // a folder of the program's own belongs to another user
};

enum class SpecialFile { NamedPipe, Device, Socket, Other };
// A file attribute (chattr) that keeps even root from changing a file.
enum class FileMark { Immutable, AppendOnly };
enum class AfterSave { FolderFlush, Close, RemoveReplaced };

// The facts of one failed file operation: enough for any face to say what happened.
struct FileFacts {
    FileProblem problem = FileProblem::SystemError;
    FileStep step = FileStep::Inspect;
    int osError = 0;    // an errno
    std::string file{}; // as the user named it
    SpecialFile special = SpecialFile::Other;
    std::string detail{};
    std::uint64_t size = 0;
    AfterSave after = AfterSave::Close;
    std::string keptIn{};
    int keepError = 0;
    std::shared_ptr<const FileFacts> cause{};
    FileMark mark = FileMark::Immutable;
    bool ofFolder = false;
};

// The I/O code a user sees for an errno. A missing path component means a bad name when
// creating, a missing file otherwise.
int InOutCodeFor(int osError, bool creating = false);

// Whether `step` makes something new, where a missing folder is a bad name.
bool Creates(FileStep step);

// The I/O code of a failure.
int CodeOf(const FileFacts& facts);

// The one exception of every failed file operation.
class FileError : public Error {
public:
    explicit FileError(FileFacts facts);
    // The system refused `step` on `file` for `osError`.
    FileError(int osError, FileStep step, const std::string& file);

    const FileFacts& facts() const noexcept { return facts_; }

private:
    FileFacts facts_;
};

} // namespace veltrane
