// SPDX-License-Identifier: MIT
#include "words/error_words.h"

#include "errors/path_parts.h"
#include "errors/request_error.h"
#include "words/catalogue.h"

#include <cerrno>
#include <cstring>
#include <iterator>
#include <new>

namespace veltrane::words {

// Turns errors into sentences for the user, in the language of the current catalogue. Message
// finds out which kind of error it was given; for a file error it joins the text of the error's
// code to the clause that Reason builds from the recorded facts. Reason picks a pattern by problem
// and leaves the system's own errors to SystemReason, which words them by error number and by the
// step that failed. Patterns marked with N_ are only looked up when Fill receives them, and the
// smaller phrases are translated first and then inserted as arguments.
std::string CodeText(int code) {
    switch (code) {
    case io_code::FileNotFound:
        return Tr("File not found");
    case io_code::InvalidFileName:
        return Tr("Invalid file name");
    case io_code::TooManyOpenFiles:
        return Tr("Too many open files");
    case io_code::AccessDenied:
        return Tr("File access denied");
    case io_code::ReadBeyondEnd:
        return Tr("Read beyond end of file");
    case io_code::DiskFull:
        return Tr("Disk full");
    case io_code::InvalidNumericInput:
        return Tr("Invalid numeric input");
    default:
        return Fill("I/O error %1$s", {std::to_string(code)});
    }
}

std::string SystemErrorText(int osError) {
#if defined(__GLIBC__)
    // glibc's call gives a null pointer for a number it does not know, and its text does not
    // depend on the locale.
    if (const char* text = ::strerrordesc_np(osError))
        return text;
    return "Unknown error " + std::to_string(osError);
#else
    return std::strerror(osError);
#endif
}

// Counts in steps of 1024 and rounds to whole units: 1023 is "1023 bytes", and 1536 is 1.5 KB,
// shown as "2 KB".
std::string SizeText(std::uint64_t bytes) {
    if (bytes < 1024)
        return Format(TrN("%1$s byte", "%1$s bytes", bytes), {std::to_string(bytes)});
    const char* const units[] = {N_("%1$s KB"), N_("%1$s MB"), N_("%1$s GB"),
                                 N_("%1$s TB"), N_("%1$s PB"), N_("%1$s EB")};
    double size = static_cast<double>(bytes) / 1024;
    std::size_t unit = 0;
    // The limit is 1023.5 because such a size would round to 1024: 1048064 bytes are 1023.5 KB and
    // come out as "1 MB". The second test keeps unit inside the array; even the largest 64-bit
    // size is only about 16 EB.
    while (size >= 1023.5 && unit + 1 < std::size(units)) {
        size /= 1024;
        ++unit;
    }
    return Fill(units[unit], {std::to_string(static_cast<std::uint64_t>(size + 0.5))});
}

namespace {

// What a step does to a file, naming it: "opening the folder of /card/boot.ini".
std::string Doing(FileStep step, const std::string& file) {
    // Kept when no case below matches the step. The patterns must stay whole literals with their
    // own %1$s, since a translation may place the file name elsewhere.
    const char* doing = N_("using %1$s");
    switch (step) {
    case FileStep::ReachFolder:
        doing = N_("opening the folder of %1$s");
        break;
    case FileStep::Create:
        doing = N_("creating a file beside %1$s");
        break;
    case FileStep::Inspect:
        doing = N_("looking at %1$s");
        break;
    case FileStep::OpenForReading:
    case FileStep::OpenForWriting:
        doing = N_("opening %1$s");
        break;
    case FileStep::Read:
        doing = N_("reading %1$s");
        break;
    case FileStep::Write:
        doing = N_("writing %1$s");
        break;
    case FileStep::Replace:
        doing = N_("replacing %1$s");
        break;
    case FileStep::Close:
        doing = N_("closing %1$s");
        break;
    }
    return Fill(doing, {file});
}

// TRANSLATORS: %1$s says what went wrong, %2$s what was being done ("opening /card/boot.ini").
std::string While(const std::string& what, FileStep step, const std::string& file) {
    // TRANSLATORS: %1$s says what went wrong, %2$s what was being done ("opening
    // /card/boot.ini").
    return Fill("%1$s while %2$s", {what, Doing(step, file)});
}

// The step decides what the permission was missing for. Reaching and creating are matters of the
// folder, so those two name the folder instead of the file.
std::string NoPermission(FileStep step, const std::string& file) {
    switch (step) {
    case FileStep::ReachFolder:
        return Fill("you have no permission to open the folder %1$s", {DirectoryOf(file)});
    case FileStep::Create:
        return Fill("you have no permission to create files in the folder %1$s",
                    {DirectoryOf(file)});
    case FileStep::Inspect:
        return Fill("you have no permission to look at %1$s", {file});
    case FileStep::OpenForReading:
    case FileStep::Read:
        return Fill("you have no permission to read %1$s", {file});
    case FileStep::Replace:
        return Fill("you have no permission to replace %1$s", {file});
    // Takes the steps not named above, such as opening for writing, writing and closing.
    default:
        return Fill("you have no permission to write %1$s", {file});
    }
}

// The same error number can mean different things at different steps, so the step takes part in
// choosing the words and not only in the fallback.
std::string SystemReason(int error, FileStep step, const std::string& file) {
    const auto say = [&file](const char* pattern) { return Fill(pattern, {file}); };
    switch (error) {
    case ENOENT:
        // A step that creates a file does not need the file to exist, so there "not found" must be
        // about its folder.
        return Creates(step) ? Fill("the folder %1$s does not exist", {DirectoryOf(file)})
                             : say("%1$s does not exist");
    case ENOTDIR:
        // The error concerns a part of the path that leads to the file, so the folder is named.
        return Fill("%1$s is not a folder", {DirectoryOf(file)});
    case ENAMETOOLONG:
        return say("the name %1$s is too long");
    case ELOOP:
        return say("%1$s goes through too many links");
    case EACCES:
    case EPERM:
        return NoPermission(step, file);
    case EROFS:
        // Creating puts a new file into the folder, so the folder is what the message blames;
        // other steps blame the file itself.
        return step == FileStep::Create
                   ? Fill("the folder %1$s is on a read-only file system", {DirectoryOf(file)})
                   : say("%1$s is on a read-only file system");
    case EISDIR:
        return say("%1$s is a folder");
    case ENOSPC:
        return say("there is no space left on the disk for %1$s");
    case EDQUOT:
        return say("the disk quota is used up, so %1$s cannot be written");
    case EFBIG:
        return say("%1$s would be larger than the file-size limit allows");
    case EMFILE:
    // EMFILE is the limit of this process and ENFILE that of the whole system; the reader is told
    // the same for both.
    case ENFILE:
        return say("too many files are open to open %1$s");
    case EBUSY:
    case ETXTBSY:
    // On Linux this is the same number as EAGAIN, so a separate case for EAGAIN would not compile
    // there.
    case EWOULDBLOCK: // a lock or a lease held by someone else
        return say("%1$s is in use by another program");
    case ENXIO:
    case ENODEV:
        return say("%1$s is a special file with no device behind it, not a regular file");
    case ESTALE:
        return say("%1$s was removed or replaced on its network server");
    case ENOMEM:
        // TRANSLATORS: %1$s is what was being done: "opening /card/boot.ini".
        return Fill("there is not enough memory for %1$s", {Doing(step, file)});
    case EEXIST:
        return say("%1$s already exists");
    default:
        // Errors without a sentence of their own keep the system's description, with the step and
        // the file added to it.
        return While(SystemErrorText(error), step, file);
    }
}

// The names of the file attributes, as chattr and lsattr know them.
std::string MarkName(FileMark mark) {
    // The context keeps these two words apart from the same words used elsewhere, so a translator
    // can treat them as names of attributes. A mark other than AppendOnly is worded as immutable.
    return mark == FileMark::AppendOnly ? TrC("file attribute", "append-only")
                                        : TrC("file attribute", "immutable");
}

// The kernel file systems whose files are memory rather than settings.
bool HoldsMemory(const std::string& fileSystem) {
    // Chooses between the two wordings that Reason has for a kernel file system; a name not listed
    // here is described as a setting of the system.
    return fileSystem == "hugetlbfs";
}

std::string NotRegular(SpecialFile special, const std::string& file) {
    // The wording for SpecialFile::Other, which leaves it untouched below.
    const char* pattern = N_("%1$s is something, not a regular file");
    switch (special) {
    case SpecialFile::NamedPipe:
        pattern = N_("%1$s is a named pipe, not a regular file");
        break;
    case SpecialFile::Device:
        pattern = N_("%1$s is a device, not a regular file");
        break;
    case SpecialFile::Socket:
        pattern = N_("%1$s is a socket, not a regular file");
        break;
    case SpecialFile::Other:
        break;
    }
    return Fill(pattern, {file});
}

// What the reader expected, said on its own after "expected:" in FormatMessage's sentence.
std::string FormatExpected(Expected expected) {
    switch (expected) {
    case Expected::BootDefaultLetter:
        // TRANSLATORS: each of these stands alone after "expected:" in "Not a boot.ini: at byte
        // 7 of boot.ini, expected: …; found: …", as a noun phrase in its base form (nominative).
        return TrC("expected", "the boot default entry letter (a..h, or z for the boot selector)");
    case Expected::SelectionDefaultLetter:
        return TrC("expected", "the selection default entry letter (a..h)");
    case Expected::LineEnd:
        return TrC("expected", "a line end (13, 10)");
    case Expected::LineFeed:
        return TrC("expected", "a line feed (10) after the carriage return");
    case Expected::TextOrCarriageReturn:
        return TrC("expected", "text, or a carriage return (13) before the line feed");
    case Expected::TextColorWordInPlaceOfLastLineFeed:
        return TrC("expected",
                   "the text colour word in place of the last line feed (the text part is odd)");
    case Expected::WholeTextColorWord:
        return TrC("expected", "the text colour word (2 bytes)");
    case Expected::WholeBackgroundColorWord:
        return TrC("expected", "the background colour word (2 bytes)");
    case Expected::TextColorWordLowBit:
        return TrC("expected", "the text colour word with its lowest bit set");
    case Expected::BackgroundColorWordLowBit:
        return TrC("expected", "the background colour word with its lowest bit set");
    case Expected::ClosingCarriageReturnOrEnd:
        return TrC("expected", "the closing carriage return (13) or the end of the file");
    case Expected::EndAfterClosingCarriageReturn:
        return TrC("expected", "the end of the file after the closing carriage return");
    case Expected::EndOfFile:
        return TrC("expected", "the end of the file");
    }
    return TrC("expected", "a boot.ini");
}

// What was there instead, said on its own after "found:".
std::string FormatFound(const FormatFacts& facts) {
    switch (facts.found) {
    case Found::Byte:
        // A character where there is one to see; a byte's value where there is not.
        if (facts.byte > 0x20 && facts.byte < 0x7F)
            // TRANSLATORS: each of these stands alone after "found:" in "Not a boot.ini: at
            // byte 7 of boot.ini, expected: …; found: …", as a noun phrase in its base form
            // (nominative). %1$s is the character found, as it is.
            return Format(TrC("found", "'%1$s'"), {std::string(1, static_cast<char>(facts.byte))});
        switch (facts.byte) {
        case ' ':
            return TrC("found", "a space (32)");
        case '\t':
            return TrC("found", "a tab (9)");
        case '\n':
            return TrC("found", "a line feed (10)");
        case '\r':
            return TrC("found", "a carriage return (13)");
        default:
            return Format(TrC("found", "byte %1$s"), {std::to_string(facts.byte)});
        }
    case Found::EndOfFile:
        return TrC("found", "the end of the file");
    case Found::MoreBytes:
        return TrC("found", "more bytes");
    }
    return TrC("found", "something else");
}

std::string FormatMessage(const FormatFacts& facts) {
    // Far too large to be one, whatever its first bytes hold.
    if (facts.found == Found::MoreBytes)
        return facts.file.empty()
                   ? Fill("Not a boot.ini: the file is %1$s; a boot.ini is a few hundred "
                          "bytes",
                          {SizeText(facts.size)})
                   : Fill("Not a boot.ini: %1$s is %2$s; a boot.ini is a few hundred bytes",
                          {facts.file, SizeText(facts.size)});
    const std::string expected = FormatExpected(facts.expected);
    const std::string found = FormatFound(facts);
    const std::string offset = std::to_string(facts.offset);
    if (facts.file.empty())
        // TRANSLATORS: %2$s, what was expected, and %3$s, what was found, are noun phrases that
        // stand alone, each after its label.
        return Fill("Not a boot.ini: at byte %1$s, expected: %2$s; found: %3$s",
                    {offset, expected, found});
    // TRANSLATORS: %4$s is the file; %2$s, what was expected, and %3$s, what was found, are
    // noun phrases that stand alone, each after its label.
    return Fill("Not a boot.ini: at byte %1$s of %4$s, expected: %2$s; found: %3$s",
                {offset, expected, found, facts.file});
}

} // namespace

std::string Reason(const FileFacts& facts) {
    const std::string& file = facts.file;
    const auto say = [&file](const char* pattern) { return Fill(pattern, {file}); };
    switch (facts.problem) {
    case FileProblem::SystemError:
        return SystemReason(facts.osError, facts.step, file);
    case FileProblem::NoFileName:
        return Tr("no file name was given");
    case FileProblem::NotRegular:
        return NotRegular(facts.special, file);
    case FileProblem::ReadOnly:
        return say("%1$s is read-only");
    case FileProblem::UntrustedLink:
        return say("%1$s is a link that another user made in a shared folder, so it is not "
                   "followed");
    case FileProblem::KernelFileSystem:
        return Fill(HoldsMemory(facts.detail)
                        // TRANSLATORS: %2$s is the name of a file system, such as hugetlbfs.
                        ? N_("%1$s is on the kernel's %2$s, which holds memory for programs, "
                             "not files on a disk")
                        // TRANSLATORS: %2$s is the name of a file system, such as sysfs.
                        : N_("%1$s is part of the kernel's %2$s, a setting of the system, not "
                             "a file on a disk"),
                    {file, facts.detail});
    case FileProblem::TooLargeToRewrite:
        return Fill("%1$s is %2$s, far too large for a boot.ini to be rewritten in place, so "
                    "it is left as it is",
                    {file, SizeText(facts.size)});
    case FileProblem::UnreadableForRewrite:
        // TRANSLATORS: nothing was written: the file is as it was before the save.
        return say("%1$s is left as it is: you have no permission to read it, and without its "
                   "old content a failed rewrite could not be undone");
    case FileProblem::SavedBut: {
        const char* pattern =
            facts.after == AfterSave::RemoveReplaced
                // TRANSLATORS: %2$s is the system's own description of the error, %3$s a file.
                ? N_("%1$s was saved, but the file it replaced could not be removed (%2$s): it is "
                     "in %3$s")
                : facts.after == AfterSave::FolderFlush
                      // TRANSLATORS: %2$s is the system's own description of the error.
                      ? N_("%1$s was saved, but its folder could not be flushed to disk, so the "
                           "change "
                           "may not survive a power cut (%2$s)")
                      // TRANSLATORS: %2$s is the system's own description of the error.
                      : N_("%1$s was saved, but closing it failed (%2$s)");
        return Fill(pattern, {file, SystemErrorText(facts.osError), facts.keptIn});
    }
    case FileProblem::Damaged:
        return Fill(facts.keptIn.empty()
                        // TRANSLATORS: %1$s is why rewriting failed, %2$s the system's
                        // description of why putting the old content back failed, %4$s why it
                        // could not be kept.
                        ? N_("%1$s; putting its old content back failed too (%2$s), so %3$s is "
                             "damaged, and its old content could not be kept beside it (%4$s)")
                        // TRANSLATORS: %1$s is why rewriting failed, %2$s the system's
                        // description of why putting the old content back failed, %4$s a file.
                        : N_("%1$s; putting its old content back failed too (%2$s), so %3$s is "
                             "damaged: its old content is in %4$s"),
                    {facts.cause ? Reason(*facts.cause) : say("rewriting %1$s failed"),
                     SystemErrorText(facts.osError), file,
                     facts.keptIn.empty() ? SystemErrorText(facts.keepError) : facts.keptIn});
    case FileProblem::StoppedByBrowser:
        // TRANSLATORS: %1$s is what was being done: "writing boot.ini".
        return Fill("the browser stopped %1$s", {Doing(facts.step, file)});
    case FileProblem::Unchangeable:
        if (facts.ofFolder)
            // TRANSLATORS: %2$s is the file attribute that marks it: immutable or append-only.
            return Fill("the folder %1$s is marked unchangeable (%2$s)",
                        {DirectoryOf(file), MarkName(facts.mark)});
        // TRANSLATORS: %2$s is the file attribute that marks it: immutable or append-only.
        return Fill("%1$s is marked unchangeable (%2$s)", {file, MarkName(facts.mark)});
    case FileProblem::MountPoint:
        return say("%1$s is a mount point (a file system or another file is mounted on it), so it "
                   "cannot be replaced");
    case FileProblem::ReplacedMeanwhile:
        return facts.keptIn.empty()
                   ? say("another program put a different file at %1$s after it was checked, so "
                         "that file is left as it is")
                   : Fill("another program put a different file at %1$s after it was "
                          "checked, so that file is now in %2$s",
                          {file, facts.keptIn});
    case FileProblem::ChangedMeanwhile:
        return say("another program changed %1$s after it was checked, and it is no longer a "
                   "boot.ini, so it is left as it is");
    case FileProblem::LinkedFolder:
        return say("%1$s is a symbolic link where Veltrane keeps a folder of its own, so it is "
                   "not followed");
    case FileProblem::OtherUsersFolder:
        return say("%1$s belongs to another user, so Veltrane keeps nothing in it");
    }
    return say("something went wrong with %1$s");
}

// The static casts trust kind(): an error that reports File must really be a FileError, and
// likewise for the other two. A class that reports the wrong kind would be read as an object it is
// not.
std::string Message(const Error& error) {
    switch (error.kind()) {
    case ErrorKind::File: {
        const auto& facts = static_cast<const FileError&>(error).facts();
        // TRANSLATORS: the error's kind ("Disk full"), then what happened to which file.
        return Fill("%1$s: %2$s", {CodeText(error.code()), Reason(facts)});
    }
    case ErrorKind::Format:
        return FormatMessage(static_cast<const BootIniFormatError&>(error).facts());
    case ErrorKind::Request: {
        const auto& request = static_cast<const RequestError&>(error);
        return Fill("The page's request is not one the core reads: %1$s should be %2$s",
                    {request.field(), request.expected()});
    }
    }
    // For a kind without a case above, the error's own text is shown, untranslated.
    return error.what();
}

// Since *ours has the static type Error, the call goes to the overload above and not back to this
// one. Exceptions from elsewhere show their what() as it is, apart from bad_alloc, which gets a
// sentence of its own.
std::string Message(const std::exception& error) {
    if (const auto* ours = dynamic_cast<const Error*>(&error))
        return Message(*ours);
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return Tr(kNotEnoughMemory);
    return error.what();
}

// For exceptions that know nothing of the file being handled: the name is put in front, as in
// "/card/boot.ini: there is not enough memory".
std::string MessageAbout(const std::string& file, const std::exception& error) {
    // Ours name the file already.
    if (const auto* ours = dynamic_cast<const Error*>(&error))
        return Message(*ours);
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return Fill("%1$s: there is not enough memory", {file});
    return Fill("%1$s: %2$s", {file, error.what()});
}

std::string ErrorBoxText(const std::string& message) {
    // Compares character codes: letters, digits and the bytes of non-ASCII UTF-8 letters lie above
    // '.', so they get a full stop, while a message ending in '.', '!' or ')' is left alone.
    // Without the cast, UTF-8 bytes would be negative where char is signed and would get none.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

} // namespace veltrane::words
