// SPDX-License-Identifier: MIT
#include "errors/file_error.h"
#include "test_files.h"
#include "words/error_words.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <new>
#include <stdexcept>

namespace veltrane {
namespace {

// Pins the exact English sentences made from file errors, other exceptions and sizes, together
// with the codes that go with them. Most suites are tables: a row gives an errno with a step, or a
// filled FileFacts; a FileError is built from it, and then its code() and the whole of Message()
// are compared, so that any change of wording shows here. The remaining tests cover a foreign
// locale, memory that has run out, the units of sizes and the closing full stop. No catalogue is
// put in use here, so the expected texts are the English originals.
struct TextCase {
    const char* name;
    int code;
    const char* text;
};

using words::ErrorBoxText;
using words::Message;
using words::SystemErrorText;

class CodeTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(CodeTextTest, eachCodeHasItsText) {
    EXPECT_EQ(words::CodeText(GetParam().code), GetParam().text);
}

// A code without a text of its own comes out as "I/O error" with its number, as 32 and 131 do
// here.
INSTANTIATE_TEST_SUITE_P(Codes, CodeTextTest,
                         testing::Values(TextCase{"fileNotFound", 2, "File not found"},
                                         TextCase{"invalidFileName", 3, "Invalid file name"},
                                         TextCase{"tooManyOpenFiles", 4, "Too many open files"},
                                         TextCase{"accessDenied", 5, "File access denied"},
                                         TextCase{"readBeyondEnd", 100, "Read beyond end of file"},
                                         TextCase{"diskFull", 101, "Disk full"},
                                         TextCase{"invalidNumericInput", 106,
                                                  "Invalid numeric input"},
                                         TextCase{"sharingViolation", 32, "I/O error 32"},
                                         TextCase{"negativeSeek", 131, "I/O error 131"}),
                         [](const auto& info) { return info.param.name; });

TEST(FileErrorTest, theReasonFollowsTheCodesText) {
    // Message puts two parts together: the text of the code and, after a colon, the reason. EISDIR
    // becomes code 5, which supplies "File access denied", while Reason words the same facts
    // without that beginning.
    const FileError error(EISDIR, FileStep::Inspect, "/media/card/boot.ini");
    EXPECT_EQ(error.code(), 5);
    EXPECT_EQ(Message(error), "File access denied: /media/card/boot.ini is a folder");
    EXPECT_EQ(words::Reason(error.facts()), "/media/card/boot.ini is a folder");
}

// The code depends on the errno and the step together: ENOENT is 3 while the folder is being
// reached, but 2 when the file itself is opened for reading.
struct ErrnoCase {
    const char* name;
    int error;
    FileStep step;
    int code;
    const char* message;
};

class FileErrorTest : public testing::TestWithParam<ErrnoCase> {};

TEST_P(FileErrorTest, namesTheFileAndWhatHappened) {
    const ErrnoCase& row = GetParam();
    // The path is the same for each row and is written out in the expected messages. Those about
    // the folder name its parent, /media/card/gp32.
    const FileError error(row.error, row.step, "/media/card/gp32/boot.ini");
    EXPECT_EQ(error.code(), row.code);
    EXPECT_EQ(Message(error), row.message);
}

// The step also decides what the sentence names: EACCES speaks of the folder when creating, but of
// the file when reading. Different causes may share a code and still need their own reason, as
// ENOSPC and EDQUOT do with 101. EIO shows the general form, made of the system's text, what was
// being done and the file.
INSTANTIATE_TEST_SUITE_P(
    Errnos, FileErrorTest,
    testing::Values(
        ErrnoCase{"missingFolder", ENOENT, FileStep::ReachFolder, 3,
                  "Invalid file name: the folder /media/card/gp32 does not exist"},
        ErrnoCase{"missingFile", ENOENT, FileStep::OpenForReading, 2,
                  "File not found: /media/card/gp32/boot.ini does not exist"},
        ErrnoCase{"fileAsFolder", ENOTDIR, FileStep::ReachFolder, 3,
                  "Invalid file name: /media/card/gp32 is not a folder"},
        ErrnoCase{"tooManyFiles", EMFILE, FileStep::Create, 4,
                  "Too many open files: too many files are open to open "
                  "/media/card/gp32/boot.ini"},
        ErrnoCase{"noPermissionToCreate", EACCES, FileStep::Create, 5,
                  "File access denied: you have no permission to create files in the folder "
                  "/media/card/gp32"},
        ErrnoCase{"noPermissionToRead", EACCES, FileStep::OpenForReading, 5,
                  "File access denied: you have no permission to read /media/card/gp32/boot.ini"},
        ErrnoCase{"readOnlyFileSystem", EROFS, FileStep::OpenForWriting, 5,
                  "File access denied: /media/card/gp32/boot.ini is on a read-only file system"},
        ErrnoCase{"folder", EISDIR, FileStep::Inspect, 5,
                  "File access denied: /media/card/gp32/boot.ini is a folder"},
        ErrnoCase{"diskFull", ENOSPC, FileStep::Write, 101,
                  "Disk full: there is no space left on the disk for /media/card/gp32/boot.ini"},
        // A file-size limit is no full disk.
        ErrnoCase{"fileTooLarge", EFBIG, FileStep::Write, 223,
                  "I/O error 223: /media/card/gp32/boot.ini would be larger than the file-size "
                  "limit allows"},
        ErrnoCase{"inUse", ETXTBSY, FileStep::OpenForWriting, 32,
                  "I/O error 32: /media/card/gp32/boot.ini is in use by another program"},
        ErrnoCase{"lockedOrLeased", EWOULDBLOCK, FileStep::OpenForReading, 32,
                  "I/O error 32: /media/card/gp32/boot.ini is in use by another program"},
        ErrnoCase{"noDeviceBehind", ENXIO, FileStep::OpenForReading, 5,
                  "File access denied: /media/card/gp32/boot.ini is a special file with no "
                  "device behind it, not a regular file"},
        ErrnoCase{"quotaUsedUp", EDQUOT, FileStep::Write, 101,
                  "Disk full: the disk quota is used up, so /media/card/gp32/boot.ini cannot be "
                  "written"},
        ErrnoCase{"deviceError", EIO, FileStep::Write, 1117,
                  "I/O error 1117: Input/output error while writing /media/card/gp32/boot.ini"}),
    [](const auto& info) { return info.param.name; });

// A German locale built for the test alone, so that it does not depend on what the machine has.
TEST(SystemErrorTextTest, staysEnglishUnderAGermanLocale) {
    // Holds the locale built below and has to outlive its use.
    test::TempDir dir;
    const std::string build = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8") + "' 2>&1";
    // A machine without localedef or the locale's source cannot run this check, so the test is
    // skipped there and does not fail.
    if (std::system(build.c_str()) != 0)
        GTEST_SKIP() << "localedef or the de_DE locale source is missing";
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    // Comes after LOCPATH is set, because the C library looks there when it loads the locale. A
    // null result means the locale was not taken, and then the checks below would prove nothing.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // Taken while the German locale is in force, and copied, because strerror may reuse its buffer
    // on a later call.
    const std::string localized = std::strerror(EIO);
    // Both checks have to run before the locale is put back, since they would hold trivially under
    // "C".
    EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
    EXPECT_EQ(Message(FileError(EIO, FileStep::Write, "/card/boot.ini")),
              "I/O error 1117: Input/output error while writing /card/boot.ini");
    // Locale and environment belong to the whole process, so both are put back for the tests that
    // follow. The last check needs only the copied text.
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    // Shows that the locale took: the system's own text was German.
    EXPECT_NE(localized, "Input/output error");
}

// Every problem beyond the system's own errors, said in words that name the file and the cause.
struct ProblemCase {
    const char* name;
    // The rows name just the members that matter to their problem; the others keep the defaults of
    // FileFacts. In immutableFile no mark is given, and the message still says immutable, so that
    // is the default mark.
    FileFacts facts;
    int code;
    const char* message;

    friend void PrintTo(const ProblemCase& c, std::ostream* os) { *os << c.name; }
};

class FileProblemTest : public testing::TestWithParam<ProblemCase> {};

TEST_P(FileProblemTest, hasItsCodeAndItsWords) {
    // Built from the facts directly, not from an errno and a step, so the code follows from the
    // problem. SavedBut is a case where the system's error counts: EIO gives 1117.
    const FileError error(GetParam().facts);
    EXPECT_EQ(error.code(), GetParam().code);
    EXPECT_EQ(Message(error), GetParam().message);
}

// Messages that speak of the folder derive it from this path, which is why they say /card.
const std::string kFile = "/card/boot.ini";

// Facts for a write that failed and could not be undone, with up to three errors. The cause is the
// first failure, EIO while writing; osError, ENOSPC, is why the old content could not be put back;
// and keepError is why no copy could be kept beside the file. The message tells them in that
// order. The code comes from the cause: it is 1117 for EIO, not the 101 that ENOSPC gives. A
// filled keptIn with keepError 0 means that the copy exists, and an empty keptIn with an error
// means that it does not.
FileFacts Damaged(std::string keptIn, int keepError) {
    // The cause is itself a FileFacts, and a struct cannot contain its own type by value, so it is
    // held through a shared pointer.
    return {.problem = FileProblem::Damaged,
            .osError = ENOSPC,
            .file = kFile,
            .keptIn = std::move(keptIn),
            .keepError = keepError,
            .cause =
                std::make_shared<const FileFacts>(FileFacts{.problem = FileProblem::SystemError,
                                                            .step = FileStep::Write,
                                                            .osError = EIO,
                                                            .file = kFile})};
}

// Some problems have several endings, chosen by a further member. keptIn decides it for
// ReplacedMeanwhile: empty, the other program's file was left where it is; filled, the message
// says where that file is now. For KernelFileSystem it is detail: sysfs is explained as settings,
// hugetlbfs as memory. For SavedBut it is after, and both its messages must say first that the
// file was saved. Sizes are shown in units of 1024, so 600ull << 20 bytes read as 600 MB.
INSTANTIATE_TEST_SUITE_P(
    Problems, FileProblemTest,
    testing::Values(
        ProblemCase{"noFileName",
                    {.problem = FileProblem::NoFileName},
                    3,
                    "Invalid file name: no file name was given"},
        ProblemCase{
            "socket",
            {.problem = FileProblem::NotRegular, .file = kFile, .special = SpecialFile::Socket},
            5,
            "File access denied: /card/boot.ini is a socket, not a regular file"},
        ProblemCase{"readOnly",
                    {.problem = FileProblem::ReadOnly, .file = kFile},
                    5,
                    "File access denied: /card/boot.ini is read-only"},
        ProblemCase{"untrustedLink",
                    {.problem = FileProblem::UntrustedLink, .file = kFile},
                    5,
                    "File access denied: /card/boot.ini is a link that another user made in a "
                    "shared folder, so it is not followed"},
        ProblemCase{"kernelFileSystem",
                    {.problem = FileProblem::KernelFileSystem, .file = kFile, .detail = "sysfs"},
                    5,
                    "File access denied: /card/boot.ini is part of the kernel's sysfs, a setting "
                    "of the system, not a file on a disk"},
        ProblemCase{
            "tooLargeToRewrite",
            {.problem = FileProblem::TooLargeToRewrite, .file = kFile, .size = 600ull << 20},
            5,
            "File access denied: /card/boot.ini is 600 MB, far too large for a boot.ini "
            "to be rewritten in place, so it is left as it is"},
        ProblemCase{"unreadableForRewrite",
                    {.problem = FileProblem::UnreadableForRewrite, .file = kFile},
                    5,
                    "File access denied: /card/boot.ini is left as it is: you have no "
                    "permission to read it, and without its old content a failed rewrite could "
                    "not be undone"},
        ProblemCase{"savedButFolderNotFlushed",
                    {.problem = FileProblem::SavedBut,
                     .osError = EIO,
                     .file = kFile,
                     .after = AfterSave::FolderFlush},
                    1117,
                    "I/O error 1117: /card/boot.ini was saved, but its folder could not be "
                    "flushed to disk, so the change may not survive a power cut (Input/output "
                    "error)"},
        ProblemCase{"damagedAndKept", Damaged("/card/boot.ini.old", 0), 1117,
                    "I/O error 1117: Input/output error while writing /card/boot.ini; putting "
                    "its old content back failed too (No space left on device), so "
                    "/card/boot.ini is damaged: its old content is in /card/boot.ini.old"},
        ProblemCase{"damagedNothingKept", Damaged("", EACCES), 1117,
                    "I/O error 1117: Input/output error while writing /card/boot.ini; putting "
                    "its old content back failed too (No space left on device), so "
                    "/card/boot.ini is damaged, and its old content could not be kept beside it "
                    "(Permission denied)"},
        ProblemCase{"savedButTheReplacedFileStays",
                    {.problem = FileProblem::SavedBut,
                     .osError = EIO,
                     .file = kFile,
                     .after = AfterSave::RemoveReplaced,
                     .keptIn = "/card/.veltrane-boot.ini-Ab3xZ9.tmp"},
                    1117,
                    "I/O error 1117: /card/boot.ini was saved, but the file it replaced could "
                    "not be removed (Input/output error): it is in "
                    "/card/.veltrane-boot.ini-Ab3xZ9.tmp"},
        ProblemCase{"immutableFile",
                    {.problem = FileProblem::Unchangeable, .file = kFile},
                    5,
                    "File access denied: /card/boot.ini is marked unchangeable (immutable)"},
        ProblemCase{"appendOnlyFolder",
                    {.problem = FileProblem::Unchangeable,
                     .file = kFile,
                     .mark = FileMark::AppendOnly,
                     .ofFolder = true},
                    5,
                    "File access denied: the folder /card is marked unchangeable (append-only)"},
        ProblemCase{"mountPoint",
                    {.problem = FileProblem::MountPoint, .file = kFile},
                    5,
                    "File access denied: /card/boot.ini is a mount point (a file system or "
                    "another file is mounted on it), so it cannot be replaced"},
        ProblemCase{
            "memoryFileSystem",
            {.problem = FileProblem::KernelFileSystem, .file = kFile, .detail = "hugetlbfs"},
            5,
            "File access denied: /card/boot.ini is on the kernel's hugetlbfs, which holds "
            "memory for programs, not files on a disk"},
        ProblemCase{"replacedMeanwhile",
                    {.problem = FileProblem::ReplacedMeanwhile, .file = kFile},
                    32,
                    "I/O error 32: another program put a different file at /card/boot.ini after "
                    "it was checked, so that file is left as it is"},
        ProblemCase{"replacedMeanwhileAndNotPutBack",
                    {.problem = FileProblem::ReplacedMeanwhile,
                     .file = kFile,
                     .keptIn = "/card/.veltrane-boot.ini-Ab3xZ9.tmp"},
                    32,
                    "I/O error 32: another program put a different file at /card/boot.ini after "
                    "it was checked, so that file is now in /card/.veltrane-boot.ini-Ab3xZ9.tmp"},
        ProblemCase{"changedMeanwhile",
                    {.problem = FileProblem::ChangedMeanwhile, .file = kFile},
                    32,
                    "I/O error 32: another program changed /card/boot.ini after it was checked, "
                    "and it is no longer a boot.ini, so it is left as it is"},
        ProblemCase{
            "stoppedByABrowser",
            {.problem = FileProblem::StoppedByBrowser, .step = FileStep::Read, .file = "boot.ini"},
            1117,
            "I/O error 1117: the browser stopped reading boot.ini"}),
    [](const auto& info) { return info.param.name; });

// Memory that ran out is said as such, not as the runtime's name for it.
TEST(MessageTest, runningOutOfMemoryIsSaidInWords) {
    // Alone, the message starts with a capital and names nothing; MessageAbout puts the file in
    // front and uses a whole clause instead.
    EXPECT_EQ(Message(std::bad_alloc()), "Not enough memory");
    EXPECT_EQ(words::MessageAbout("boot.ini", std::bad_alloc()),
              "boot.ini: there is not enough memory");
    // A FileError's message already names its file, so MessageAbout adds no name in front;
    // otherwise boot.ini would be said twice.
    EXPECT_EQ(words::MessageAbout("boot.ini", FileError(EISDIR, FileStep::Inspect, "boot.ini")),
              "File access denied: boot.ini is a folder");
    // Any other exception is given by its own what(), after the name.
    EXPECT_EQ(words::MessageAbout("boot.ini", std::runtime_error("odd")), "boot.ini: odd");
}

TEST(SizeTextTest, saysSizesInUnitsOf1024) {
    EXPECT_EQ(words::SizeText(1), "1 byte");
    EXPECT_EQ(words::SizeText(129), "129 bytes");
    // Sizes are cut down to whole units, not rounded up: 12 * 1024 + 100 is 12388 bytes and gives
    // 12 KB, and one byte over 16 MB is still 16 MB. Below 1024 the exact number of bytes is said,
    // with the singular for 1.
    EXPECT_EQ(words::SizeText(12 * 1024 + 100), "12 KB");
    EXPECT_EQ(words::SizeText((16u << 20) + 1), "16 MB");
    // The suffix makes the shift 64 bits wide; the value, 2 to the power of 36, does not fit in
    // 32.
    EXPECT_EQ(words::SizeText(64ull << 30), "64 GB");
}

// The last character is compared with the full stop by its ASCII value, 46. The closing bracket is
// 41 and the full stop equals itself, so neither gets another one. Letters, the digit 2 (50) and
// the question mark (63) are greater, which is why "Why?" becomes "Why?.".
TEST(ErrorBoxTextTest, addsAFullStopOnlyAfterCharactersSortingAfterIt) {
    EXPECT_EQ(ErrorBoxText("Disk full"), "Disk full.");
    EXPECT_EQ(ErrorBoxText("Done."), "Done.");
    EXPECT_EQ(ErrorBoxText("Why?"), "Why?.");
    EXPECT_EQ(ErrorBoxText("in (brackets)"), "in (brackets)");
    EXPECT_EQ(ErrorBoxText("Read (in brackets)"), "Read (in brackets)");
    EXPECT_EQ(ErrorBoxText("I/O error 32"), "I/O error 32.");
    // An empty text has no last character to compare and has to stay empty, without a lone full
    // stop.
    EXPECT_EQ(ErrorBoxText(""), "");
}

} // namespace
} // namespace veltrane
