// SPDX-License-Identifier: MIT
#include "core/file_error.h"
#include "core/in_out_error.h"
#include "test_files.h"

#include <cerrno>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>

namespace veltrane {
namespace {

struct TextCase {
    const char* name;
    int code;
    const char* text;
};

class InOutErrorTextTest : public testing::TestWithParam<TextCase> {};

// Without a reason, what() is the code's text alone, with no colon after it.
TEST_P(InOutErrorTextTest, eachCodeHasItsText) {
    const InOutError error(GetParam().code);
    EXPECT_EQ(error.code(), GetParam().code);
    EXPECT_STREQ(error.what(), GetParam().text);
}

// The last two rows have codes without a text of their own. They fall back to "I/O error" and the
// number.
INSTANTIATE_TEST_SUITE_P(Codes, InOutErrorTextTest,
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

// what() joins the two with a colon and a space, while reason() gives back the second part
// unchanged, so a caller can show or compare it without the code's text.
TEST(InOutErrorTest, theReasonFollowsTheCodesText) {
    const InOutError error(5, "/media/card/boot.ini is a folder");
    EXPECT_STREQ(error.what(), "File access denied: /media/card/boot.ini is a folder");
    EXPECT_EQ(error.reason(), "/media/card/boot.ini is a folder");
}

struct ErrnoCase {
    const char* name;
    int error;
    // What the program was doing when the call failed. The same errno can mean different things:
    // ENOENT gives 3 and names the folder while reaching it, but 2 and the file itself when
    // opening for reading.
    FileStep step;
    int code;
    // The whole of what(): the code's text, a colon and the reason.
    const char* message;
};

class FileErrorTest : public testing::TestWithParam<ErrnoCase> {};

TEST_P(FileErrorTest, namesTheFileAndWhatHappened) {
    const ErrnoCase& row = GetParam();
    // The path passed in is always the file's. Where the folder is at fault, the message has to
    // name the part before the last slash, here /media/card/gp32.
    const InOutError error = FileError(row.error, row.step, "/media/card/gp32/boot.ini");
    EXPECT_EQ(error.code(), row.code);
    EXPECT_STREQ(error.what(), row.message);
}

// Several errnos share a code and differ in the reason: ENOSPC and EDQUOT both give 101, but one
// speaks of the disk and the other of the quota. EIO shows the general form, the system's own text
// followed by the step and the path.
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
    test::TempDir dir;
    // localedef compiles the locale into the test's own folder, so nothing is installed. The
    // quotes keep the path one word for the shell.
    const std::string build = "localedef -i de_DE -f UTF-8 '" + (dir / "de_DE.UTF-8") + "' 2>&1";
    if (std::system(build.c_str()) != 0)
        GTEST_SKIP() << "localedef or the de_DE locale source is missing";
    ::setenv("LOCPATH", dir.path().c_str(), 1);
    // setlocale finds the new locale through LOCPATH, which therefore has to be set before. It
    // returns null if the locale cannot be loaded, and the checks below would then prove nothing.
    ASSERT_NE(std::setlocale(LC_ALL, "de_DE.UTF-8"), nullptr);
    // Copied into a string while the German locale is active, because strerror may reuse its
    // buffer on a later call.
    const std::string localized = std::strerror(EIO);
    EXPECT_EQ(SystemErrorText(ENOENT), "No such file or directory");
    // The system's text is also part of this message, so it has to stay English here too, or one
    // sentence would mix two languages.
    EXPECT_STREQ(FileError(EIO, FileStep::Write, "/card/boot.ini").what(),
                 "I/O error 1117: Input/output error while writing /card/boot.ini");
    // The locale is state of the whole process, so it is set back before the last check and the
    // tests that follow.
    std::setlocale(LC_ALL, "C");
    ::unsetenv("LOCPATH");
    // Shows that the locale took: the system's own text was German.
    EXPECT_NE(localized, "Input/output error");
}

// The last character decides, by its place in ASCII, where the full stop is 46. A letter such as
// k, 107, sorts after it and gets one, while a full stop is not greater than itself and gets none.
TEST(ErrorBoxTextTest, addsAFullStopOnlyAfterCharactersSortingAfterIt) {
    EXPECT_EQ(ErrorBoxText("Disk full"), "Disk full.");
    EXPECT_EQ(ErrorBoxText("Done."), "Done.");
    // The question mark is 63, greater than 46, so the full stop follows even here.
    EXPECT_EQ(ErrorBoxText("Why?"), "Why?.");
    // The closing bracket is 41, below 46, so the text stays as it is.
    EXPECT_EQ(ErrorBoxText("in (brackets)"), "in (brackets)");
    EXPECT_EQ(ErrorBoxText("I/O error 32"), "I/O error 32.");
    // An empty text has no last character to compare and stays empty.
    EXPECT_EQ(ErrorBoxText(""), "");
}

} // namespace
} // namespace veltrane
