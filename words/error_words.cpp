// SPDX-License-Identifier: MIT
#include "words/error_words.h"

#include "errors/path_parts.h"
#include "errors/request_error.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>

namespace veltrane::words {

std::string CodeText(int code) {
    switch (code) {
    case io_code::FileNotFound:
        return "File not found";
    case io_code::InvalidFileName:
        return "Invalid file name";
    case io_code::TooManyOpenFiles:
        return "Too many open files";
    case io_code::AccessDenied:
        return "File access denied";
    case io_code::ReadBeyondEnd:
        return "Read beyond end of file";
    case io_code::DiskFull:
        return "Disk full";
    case io_code::InvalidNumericInput:
        return "Invalid numeric input";
    default:
        return "I/O error " + std::to_string(code);
    }
}

std::string SystemErrorText(int osError) {
#if defined(__GLIBC__)
    if (const char* text = ::strerrordesc_np(osError))
        return text;
    return "Unknown error " + std::to_string(osError);
#else
    return std::strerror(osError);
#endif
}

std::string SizeText(std::uint64_t bytes) {
    if (bytes == 1)
        return "1 byte";
    if (bytes < 1024)
        return std::to_string(bytes) + " bytes";
    const char* const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    double size = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    while (size >= 1023.5 && unit + 1 < std::size(units)) {
        size /= 1024;
        ++unit;
    }
    return std::to_string(static_cast<std::uint64_t>(size + 0.5)) + " " + units[unit];
}

namespace {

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
    default:
        return "you have no permission to write " + file;
    }
}

std::string SystemReason(int error, FileStep step, const std::string& file) {
    switch (error) {
    case ENOENT:
        return Creates(step) ? "the folder " + DirectoryOf(file) + " does not exist"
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
    default:
        return SystemErrorText(error) + " while " + Doing(step) + " " + file;
    }
}

const char* MarkName(FileMark mark) {
    return mark == FileMark::AppendOnly ? "append-only" : "immutable";
}

// The kernel file systems whose files are memory rather than settings.
bool HoldsMemory(const std::string& fileSystem) {
    return fileSystem == "hugetlbfs";
}

const char* SpecialFileName(SpecialFile special) {
    switch (special) {
    case SpecialFile::NamedPipe:
        return "a named pipe";
    case SpecialFile::Device:
        return "a device";
    case SpecialFile::Socket:
        return "a socket";
    case SpecialFile::Other:
        break;
    }
    return "something";
}

std::string FormatExpected(Expected expected) {
    switch (expected) {
    case Expected::BootDefaultLetter:
        return "the boot default entry letter (a..h, or z for the boot selector)";
    case Expected::SelectionDefaultLetter:
        return "the selection default entry letter (a..h)";
    case Expected::LineEnd:
        return "a line end (13, 10)";
    case Expected::LineFeed:
        return "a line feed (10) after the carriage return";
    case Expected::TextOrCarriageReturn:
        return "text or a carriage return (13); a line feed alone ends no line";
    case Expected::TextColorWordInPlaceOfLastLineFeed:
        return "the text colour word in place of the last line feed (the text part is odd)";
    case Expected::WholeTextColorWord:
        return "the text colour word (2 bytes)";
    case Expected::WholeBackgroundColorWord:
        return "the background colour word (2 bytes)";
    case Expected::TextColorWordLowBit:
        return "the text colour word with its lowest bit set";
    case Expected::BackgroundColorWordLowBit:
        return "the background colour word with its lowest bit set";
    case Expected::ClosingCarriageReturnOrEnd:
        return "the closing carriage return (13) or the end of the file";
    case Expected::EndAfterClosingCarriageReturn:
        return "the end of the file after the closing carriage return";
    case Expected::EndOfFile:
        return "the end of the file";
    }
    return "a boot.ini";
}

std::string FormatFound(const FormatFacts& facts) {
    switch (facts.found) {
    case Found::Byte:
        // A character where there is one to see; a byte's value where there is not.
        if (facts.byte > 0x20 && facts.byte < 0x7F)
            return std::string("'") + static_cast<char>(facts.byte) + "'";
        switch (facts.byte) {
        case ' ':
            return "a space (32)";
        case '\t':
            return "a tab (9)";
        case '\n':
            return "a line feed (10)";
        case '\r':
            return "a carriage return (13)";
        default:
            return "byte " + std::to_string(facts.byte);
        }
    case Found::EndOfFile:
        return "the end of the file";
    case Found::MoreBytes:
        return "more bytes";
    }
    return "something else";
}

std::string FormatMessage(const FormatFacts& facts) {
    // Far too large to be one, whatever its first bytes hold.
    if (facts.found == Found::MoreBytes)
        return "Not a boot.ini: " + (facts.file.empty() ? std::string("the file") : facts.file) +
               " is " + SizeText(facts.size) + "; a boot.ini is a few hundred bytes";
    return "Not a boot.ini: at byte " + std::to_string(facts.offset) +
           (facts.file.empty() ? "" : " of " + facts.file) + ", expected " +
           FormatExpected(facts.expected) + ", found " + FormatFound(facts);
}

} // namespace

std::string Reason(const FileFacts& facts) {
    const std::string& file = facts.file;
    switch (facts.problem) {
    case FileProblem::SystemError:
        return SystemReason(facts.osError, facts.step, file);
    case FileProblem::NoFileName:
        return "no file name was given";
    case FileProblem::NotRegular:
        return file + " is " + SpecialFileName(facts.special) + ", not a regular file";
    case FileProblem::ReadOnly:
        return file + " is read-only";
    case FileProblem::UntrustedLink:
        return file + " is a link that another user made in a shared folder, so it is not "
                      "followed";
    case FileProblem::KernelFileSystem:
        if (HoldsMemory(facts.detail))
            return file + " is on the kernel's " + facts.detail +
                   ", which holds memory for programs, not files on a disk";
        return file + " is part of the kernel's " + facts.detail +
               ", a setting of the system, not a file on a disk";
    case FileProblem::TooLargeToRewrite:
        return file + " is " + SizeText(facts.size) +
               ", far too large for a boot.ini to be rewritten in place, so it is left as it is";
    case FileProblem::UnreadableForRewrite:
        return "you have no permission to read " + file +
               ", so its old content could not be kept safe while it is rewritten";
    case FileProblem::SavedBut:
        if (facts.after == AfterSave::RemoveReplaced)
            return file + " was saved, but the file it replaced could not be removed (" +
                   SystemErrorText(facts.osError) + "): it is in " + facts.keptIn;
        return file + " was saved, but " +
               (facts.after == AfterSave::FolderFlush
                    ? "its folder could not be flushed to disk, so the change may not survive "
                      "a power cut"
                    : "closing it failed") +
               " (" + SystemErrorText(facts.osError) + ")";
    case FileProblem::Damaged:
        return (facts.cause ? Reason(*facts.cause) : "rewriting " + file + " failed") +
               "; putting its old content back failed too (" + SystemErrorText(facts.osError) +
               "), so " + file + " is damaged" +
               (facts.keptIn.empty() ? ", and its old content could not be kept beside it (" +
                                           SystemErrorText(facts.keepError) + ")"
                                     : ": its old content is in " + facts.keptIn);
    case FileProblem::Described:
        return facts.detail + " while " + Doing(facts.step) + " " + file;
    case FileProblem::Unchangeable:
        return (facts.ofFolder ? "the folder " + DirectoryOf(file) : file) +
               " is marked unchangeable (" + MarkName(facts.mark) + ")";
    case FileProblem::MountPoint:
        return file + " is a mount point (a file system or another file is mounted on it), so it " +
               "cannot be replaced";
    case FileProblem::ReplacedMeanwhile:
        return "another program put a different file at " + file +
               " after it was checked, so that file " +
               (facts.keptIn.empty() ? "is left as it is" : "is now in " + facts.keptIn);
    case FileProblem::ChangedMeanwhile:
        return "another program changed " + file +
               " after it was checked, and it is no longer a boot.ini, so it is left as it is";
    }
    return "something went wrong with " + file;
}

std::string Message(const Error& error) {
    switch (error.kind()) {
    case ErrorKind::File: {
        const auto& facts = static_cast<const FileError&>(error).facts();
        return CodeText(error.code()) + ": " + Reason(facts);
    }
    case ErrorKind::Format:
        return FormatMessage(static_cast<const BootIniFormatError&>(error).facts());
    case ErrorKind::Request: {
        const auto& request = static_cast<const RequestError&>(error);
        return "The page's request is not one the core reads: " + request.field() + " should be " +
               request.expected();
    }
    }
    return error.what();
}

std::string Message(const std::exception& error) {
    if (const auto* ours = dynamic_cast<const Error*>(&error))
        return Message(*ours);
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return kNotEnoughMemory;
    return error.what();
}

std::string MessageAbout(const std::string& file, const std::exception& error) {
    // Ours name the file already.
    if (const auto* ours = dynamic_cast<const Error*>(&error))
        return Message(*ours);
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return file + ": there is not enough memory";
    return file + ": " + error.what();
}

std::string ErrorBoxText(const std::string& message) {
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

} // namespace veltrane::words
