// SPDX-License-Identifier: MIT
#include "child_process.h"
#include "errors/file_error.h"
#include "files/boot_ini_file.h"
#include "format/boot_configuration.h"
#include "forwarding_file_system.h"
#include "layout_cases.h"
#include "test_files.h"
#include "words/error_words.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::string_literals;

namespace veltrane {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Saves, reads and checks boot.ini files in temporary folders, then compares the bytes, file
// modes, error codes and worded reasons that come out. The save tests look at the result through
// ReadBytes, so a mistake shared by the writer and the reader can't hide there; the round trip at
// the end is where the two meet. Cases that might block, or that need another user, run in a child
// process and hand back a number that says which check failed. kDefaultFile holds the bytes
// expected for DefaultBootConfiguration() and doubles as the sample of a valid file.
const std::string& kDefaultFile = test::DefaultBootIni();

class WriteBootIniLayoutTest : public testing::TestWithParam<test::LayoutCase> {};

TEST_P(WriteBootIniLayoutTest, writesExactlyTheseBytes) {
    TempDir dir;
    WriteBootIni(dir / "boot.ini", GetParam().configuration);
    EXPECT_EQ(ReadBytes(dir / "boot.ini"), GetParam().bytes);
}

// The same table drives the web page's tests: its bytes must be these too.
INSTANTIATE_TEST_SUITE_P(Layouts, WriteBootIniLayoutTest, testing::ValuesIn(test::LayoutCases()),
                         [](const auto& info) { return info.param.name; });

TEST(WriteBootIniTest, replacesALongerFileWithNothingOfItLeft) {
    TempDir dir;
    // Longer than the new content, so a save that wrote over the start without cutting the rest
    // would leave x's at the end and fail the comparison.
    WriteBytes(dir / "boot.ini", std::string(4096, 'x'));
    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    EXPECT_EQ(ReadBytes(dir / "boot.ini"), kDefaultFile);
}

TEST(WriteBootIniTest, savingTwiceGivesTheSameBytesAndLeavesNoTemporaryFile) {
    TempDir dir;
    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    // The first save finds no file and this one finds its predecessor's, so creating and replacing
    // must agree on the bytes.
    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    EXPECT_EQ(ReadBytes(dir / "boot.ini"), kDefaultFile);
    EXPECT_TRUE(test::TemporaryFilesBelow(dir.path()).empty());
}

TEST(WriteBootIniTest, relativePathWritesIntoTheWorkingFolder) {
    TempDir dir;
    // The working folder belongs to the whole process, so it is put back before the check; tests
    // that run later would otherwise start inside this temporary folder.
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    WriteBootIni("boot.ini", DefaultBootConfiguration());
    std::filesystem::current_path(previous);
    EXPECT_EQ(ReadBytes(dir / "boot.ini"), kDefaultFile);
}

// Only the name differs between these: what else proves a leftover is tested with the sweep.
TEST(WriteBootIniTest, removesLeftoversOfThisTargetOnly) {
    TempDir dir;
    // A leftover's name is ".veltrane-", the target's name, "-", six letters or digits and ".tmp".
    // "000000" shows that digits alone will do.
    const std::vector<std::string> leftovers = {".veltrane-boot.ini-Ab3xZ9.tmp",
                                                ".veltrane-boot.ini-000000.tmp"};
    const std::vector<std::string> strangers = {
        ".veltrane-boot.ini-Ab3xZ.tmp",   // one character short
        ".veltrane-other.ini-Ab3xZ9.tmp", // another target's
        ".veltrane-card.ini-Ab3xZ9.tmp",  // another target's, of the same length
        ".veltrane-boot.inX-Ab3xZ9.tmp",  // ours but for one character of the head
        ".veltrane-boot.ini-Ab3x_9.tmp",  // not our alphabet
        "boot.ini.tmp"};
    const std::string leftover = kDefaultFile.substr(0, 30); // a save killed while writing
    for (const auto& name : leftovers)
        WriteBytes(dir / name, leftover, 0600);
    for (const auto& name : strangers)
        WriteBytes(dir / name, leftover, 0600);
    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    for (const auto& name : leftovers)
        EXPECT_FALSE(test::Exists(dir / name)) << name;
    // Comparing content, not mere existence, also catches a stranger that was emptied or written
    // over.
    for (const auto& name : strangers)
        EXPECT_EQ(ReadBytes(dir / name), leftover) << name;
}

TEST(WriteBootIniTest, keepsTheModeOfAnExistingFile) {
    TempDir dir;
    WriteBytes(dir / "boot.ini", "old", 0640);
    // Under this umask a file created with 0640 would come out as 0640 & ~077 = 0600, so the mode
    // expected below can't come from creation alone. The umask is process-wide and is restored
    // before the assertions, since a failed ASSERT leaves the test at once.
    const mode_t previous = ::umask(077);
    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    ::umask(previous);
    struct stat status {};
    ASSERT_EQ(::stat((dir / "boot.ini").c_str(), &status), 0);
    // The mask drops the file type bits of st_mode but keeps setuid, setgid and sticky, so an
    // unexpected one of those fails too.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(WriteBootIniTest, newFileTakesTheUsualModeOfTheUmask) {
    TempDir dir;
    // The usual 0666 & ~022 gives the 0644 expected below; a temporary file's private 0600 must
    // not survive the save.
    const mode_t previous = ::umask(022);
    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    ::umask(previous);
    struct stat status {};
    ASSERT_EQ(::stat((dir / "boot.ini").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

struct UnreadableCase {
    const char* name;
    // Runs in the test's own process, before the child starts, so the child finds everything in
    // place.
    std::function<std::string(const test::TempDir&)> arrange; // gives the path to read
    // Compared with FileError's code. A row can't use 0 or -2, which the child returns for a read
    // that went through and for a wrong reason.
    int code;
    std::string reasonEnd; // how the message ends, after the path
};

class UnreadableFileTest : public testing::TestWithParam<UnreadableCase> {};

// In a child with an alarm set, so that a read that blocks fails instead of hanging.
TEST_P(UnreadableFileTest, refusesWithACodeAndAReasonWithoutBlocking) {
    const UnreadableCase& row = GetParam();
    test::TempDir dir;
    const std::string path = row.arrange(dir);
    std::string message;
    // Opening a pipe that has no writer can block for good, and /dev/zero has no end. SIGALRM ends
    // the process by default, so the alarm belongs in a child, where it can't take the test
    // program down.
    const int code = test::RunInChild({}, [&] {
        ::alarm(10);
        try {
            ReadBootIni(path);
            return 0;
        } catch (const FileError& error) {
            const std::string expected = path + row.reasonEnd;
            return words::Reason(error.facts()) == expected ? error.code() : -2;
        }
    });
    EXPECT_EQ(code, row.code) << "-2: the reason is not \"" << path << row.reasonEnd << "\"";
}

// A missing path gives code 2; a path that exists but is no regular file gives 5, whatever its
// kind.
INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileTest,
    testing::Values(UnreadableCase{"missing",
                                   [](const test::TempDir& d) { return d / "missing.ini"; }, 2,
                                   " does not exist"},
                    UnreadableCase{"folder", [](const test::TempDir& d) { return d.path(); }, 5,
                                   " is a folder"},
                    UnreadableCase{"namedPipe",
                                   [](const test::TempDir& d) {
                                       ::mkfifo((d / "boot.ini").c_str(), 0666);
                                       return d / "boot.ini";
                                   },
                                   5, " is a named pipe, not a regular file"},
                    UnreadableCase{"device",
                                   [](const test::TempDir&) { return std::string("/dev/zero"); }, 5,
                                   " is a device, not a regular file"},
                    UnreadableCase{"linkToAPipe",
                                   [](const test::TempDir& d) {
                                       ::mkfifo((d / "pipe").c_str(), 0666);
                                       (void)!::symlink("pipe", (d / "boot.ini").c_str());
                                       // The path handed back is the link's, so the reason must
                                       // name the link while describing the pipe it leads to.
                                       return d / "boot.ini";
                                   },
                                   5, " is a named pipe, not a regular file"}),
    [](const auto& info) { return info.param.name; });

struct ReplacedCase {
    const char* name;
    // Makes what is at the path; runs in a child of its own, before it drops to nobody.
    std::function<void(const std::string& path)> arrange;
    // Root reads past permission bits, so a refusal that rests on them shows up only in a child
    // that has dropped to nobody.
    bool unprivileged;
    Replaced what;
    // For a file that could not be read: why, as a read of it says.
    std::optional<FileFacts> unreadable = std::nullopt;
    // A factory, not an object: test parameters have to be copyable, which a std::unique_ptr
    // member would prevent. The child calls it, so each run gets its own file system.
    std::function<std::unique_ptr<FileSystem>()> fs = [] {
        return std::make_unique<PosixFileSystem>();
    };

    // GoogleTest finds this by argument-dependent lookup and prints the name; without it a failure
    // would show the struct as raw bytes.
    friend void PrintTo(const ReplacedCase& c, std::ostream* os) { *os << c.name; }
};

// Fails the look at the file's content with `error`: EMFILE as too few descriptors left would,
// EACCES as a file the user may not read would, whoever runs the tests.
class FailedLook final : public test::ForwardingFileSystem {
public:
    explicit FailedLook(int error) : error_(error) {}

    int OpenAt(int dir, const std::string& name, int flags, mode_t mode, int& fd) override {
        // O_RDONLY is 0, so it has to be compared under O_ACCMODE and can't be tested as a bit. An
        // O_PATH open has the same zero access mode, hence the separate test: such an open reads
        // no content and goes through, as do opens for writing and other names.
        if (name == "boot.ini" && (flags & O_ACCMODE) == O_RDONLY && !(flags & O_PATH)) {
            fd = -1;
            return error_;
        }
        return ForwardingFileSystem::OpenAt(dir, name, flags, mode, fd);
    }

private:
    int error_;
};

// The file is left unset because the rows are built before any temporary folder exists; each test
// fills in its path before comparing.
FileFacts Unread(int error) {
    return {
        .problem = FileProblem::SystemError, .step = FileStep::OpenForReading, .osError = error};
}

class WhatSaveReplacesTest : public testing::TestWithParam<ReplacedCase> {};

// What the window asks about and the command line refuses without --force: only what is no
// boot.ini, and what could not be read, said as such rather than as no boot.ini.
TEST_P(WhatSaveReplacesTest, tellsABootIniFromAnythingElse) {
    const ReplacedCase& row = GetParam();
    if (row.unprivileged && !test::RunningAsRoot())
        GTEST_SKIP() << "a look as nobody needs root to arrange";
    TempDir dir;
    const std::string path = dir / "boot.ini";
    test::Holder holder;
    const int result =
        test::RunInChild({row.unprivileged, std::nullopt, [&] { row.arrange(path); }}, [&] {
            const std::unique_ptr<FileSystem> fs = row.fs();
            const SaveCheck check = WhatSaveReplaces(path, *fs);
            // Each failed check returns its own number, as nothing else about the mismatch comes
            // back from the child.
            if (check.what != row.what)
                return 100 + static_cast<int>(check.what);
            if (check.unreadable.has_value() != row.unreadable.has_value())
                return 200;
            if (row.unreadable) {
                FileFacts expected = *row.unreadable;
                expected.file = path;
                // Compares the worded reasons, so what counts is what a user would be told, not
                // each field of the facts.
                if (words::Reason(*check.unreadable) != words::Reason(expected))
                    return 300;
            }
            return 0;
        });
    EXPECT_EQ(result, 0) << "100 + what was said; 200: unreadable or not; 300: other words";
}

void Bytes(const std::string& path, const std::string& bytes) {
    WriteBytes(path, bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Files, WhatSaveReplacesTest,
    testing::Values(
        ReplacedCase{"nothing", [](const std::string&) {}, false, Replaced::Nothing},
        ReplacedCase{"emptyFile", [](const std::string& p) { Bytes(p, ""); }, false,
                     Replaced::Nothing},
        ReplacedCase{"bootIni", [](const std::string& p) { Bytes(p, kDefaultFile); }, false,
                     Replaced::BootIni},
        ReplacedCase{"notes", [](const std::string& p) { Bytes(p, "my notes\n"); }, false,
                     Replaced::OtherFile},
        // A save refuses it anyway, and it is never opened to be looked at.
        ReplacedCase{"namedPipe", [](const std::string& p) { ::mkfifo(p.c_str(), 0666); }, false,
                     Replaced::Nothing},
        ReplacedCase{"writeOnlyFile",
                     [](const std::string& p) {
                         // 0200 lets the owner write but not read. The owner becomes nobody, so
                         // the child's look fails with EACCES; changing the owner takes root,
                         // which is why this runs before the drop.
                         WriteBytes(p, kDefaultFile, 0200);
                         (void)!::chown(p.c_str(), test::NobodyUser(), test::NobodyGroup());
                     },
                     true, Replaced::Unreadable, Unread(EACCES)},
        ReplacedCase{"tooFewDescriptors", [](const std::string& p) { Bytes(p, kDefaultFile); },
                     false, Replaced::Unreadable, Unread(EMFILE),
                     [] { return std::make_unique<FailedLook>(EMFILE); }},
        ReplacedCase{"readRefused", [](const std::string& p) { Bytes(p, kDefaultFile); }, false,
                     Replaced::Unreadable, Unread(EACCES),
                     [] { return std::make_unique<FailedLook>(EACCES); }}),
    [](const auto& info) { return info.param.name; });

// Another program's write lease keeps readers out: the file could not be read, and is no
// less a boot.ini for that.
TEST(WhatSaveReplacesTest, aLeasedFileCouldNotBeRead) {
    TempDir dir;
    const std::string path = dir / "boot.ini";
    WriteBytes(path, kDefaultFile);
    test::Holder holder;
    if (!holder.Start([&] {
            // The kernel sends SIGIO to a lease holder when another process opens the file. Its
            // default action would end the holder, and the lease with it, letting the reader in.
            std::signal(SIGIO, SIG_IGN);
            const int fd = ::open(path.c_str(), O_RDWR);
            // The descriptor stays open on purpose, since closing it would give up the lease.
            return fd >= 0 && ::fcntl(fd, F_SETLEASE, F_WRLCK) == 0;
        }))
        GTEST_SKIP() << "no leases on this file system";
    const SaveCheck check = WhatSaveReplaces(path);
    EXPECT_EQ(check.what, Replaced::Unreadable);
    ASSERT_TRUE(check.unreadable);
    // EWOULDBLOCK is what a non-blocking open gets while a lease is in the way; a blocking one
    // would wait for the holder instead.
    FileFacts expected = Unread(EWOULDBLOCK);
    expected.file = path;
    EXPECT_EQ(words::Reason(*check.unreadable), words::Reason(expected));
}

// Far larger than any boot.ini: said as such, whatever its first bytes, and never read whole.
TEST(ReadBootIniTest, aFileOver16MiBIsNotABootIniAndIsNotReadWhole) {
    test::TempDir dir;
    const std::string path = dir / "huge.ini";
    // The first size, 16777217, is one byte over the limit; the second is far beyond it.
    for (const int size : {(16 << 20) + 1, 100 << 20}) {
        test::WriteBytes(path, "lzzz");               // wrong from its first byte
        ASSERT_EQ(::truncate(path.c_str(), size), 0); // sparse: costs no disk
        try {
            ReadBootIni(path);
            FAIL() << "read a huge file";
        } catch (const BootIniFormatError& error) {
            // The offset is the first byte past the limit, 16777216 for both sizes. A complaint
            // about the wrong first bytes would point near 0, so this shows that size is judged
            // first.
            EXPECT_EQ(error.offset(), std::size_t{16} << 20);
            EXPECT_EQ(error.facts().found, Found::MoreBytes);
            EXPECT_EQ(error.facts().size, static_cast<std::uint64_t>(size));
            EXPECT_EQ(error.facts().file, path);
        }
    }
}

std::string RandomText(std::mt19937& random) {
    // One text in ten, when kind draws 0, is 200 to 5000 bytes long; the rest have 0 to 40, so
    // empty texts turn up too.
    std::uniform_int_distribution<int> kind(0, 9), shortLength(0, 40), longLength(200, 5000);
    std::uniform_int_distribution<int> byte(0, 255);
    const int length = kind(random) == 0 ? longLength(random) : shortLength(random);
    std::string text;
    while (static_cast<int>(text.size()) < length) {
        const char b = static_cast<char>(byte(random));
        // Line breaks are drawn again rather than counted, so the text still reaches its length.
        // Every other byte value can occur, including NUL and those above 127.
        if (b != 13 && b != 10)
            text += b;
    }
    return text;
}

BootConfiguration RandomConfiguration(std::mt19937& random) {
    std::uniform_int_distribution<int> boot(0, 8), selection(1, 8);
    std::uniform_int_distribution<unsigned> channel(0, 31);
    BootConfiguration c;
    c.BootDefault = boot(random);
    c.SelectionDefault = selection(random);
    for (auto& name : c.EntryNames)
        name = RandomText(random);
    for (auto& path : c.EntryPaths)
        path = RandomText(random);
    // Braced lists are evaluated from left to right, so the draws reach the channels in a fixed
    // order, which function arguments would not guarantee.
    c.TextColor = {channel(random), channel(random), channel(random)};
    c.BackgroundColor = {channel(random), channel(random), channel(random)};
    return c;
}

TEST(BootIniRoundTripTest, writeThenReadGivesTheSameConfigurationAndBytes) {
    // A fixed seed repeats the same sequence on every run with the same standard library, so the
    // traced i is enough to find a failing configuration again.
    std::mt19937 random(20261214);
    test::TempDir dir;
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const BootConfiguration c = RandomConfiguration(random);
        WriteBootIni(dir / "a.ini", c);
        const ParsedBootIni parsed = ReadBootIni(dir / "a.ini");
        ASSERT_EQ(parsed.configuration, c);
        EXPECT_TRUE(parsed.layout.closingByte);
        // Writing the parsed configuration back catches a difference in the bytes that comparing
        // configurations would miss.
        WriteBootIni(dir / "b.ini", parsed.configuration);
        ASSERT_EQ(test::ReadBytes(dir / "b.ini"), test::ReadBytes(dir / "a.ini"));
    }
}

} // namespace
} // namespace veltrane
