// SPDX-License-Identifier: MIT
#include "core/boot_configuration.h"
#include "core/boot_ini_writer.h"
#include "layout_cases.h"
#include "test_files.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::string_literals;

namespace veltrane {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

const std::string& kDefaultFile = test::DefaultBootIni();

class WriteBootIniLayoutTest : public testing::TestWithParam<test::LayoutCase> {};

// The bytes are compared as a whole, so the line ends, the colour words and the closing byte all
// count.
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
    // Much longer than the new file, so a save that wrote over the start without cutting the rest
    // would leave x bytes at the end.
    WriteBytes(dir / "boot.ini", std::string(4096, 'x'));
    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    EXPECT_EQ(ReadBytes(dir / "boot.ini"), kDefaultFile);
}

TEST(WriteBootIniTest, savingTwiceGivesTheSameBytesAndLeavesNoTemporaryFile) {
    TempDir dir;
    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    // The first save creates the file and this one replaces it, so both ways have to give the same
    // bytes and clean up after themselves.
    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    EXPECT_EQ(ReadBytes(dir / "boot.ini"), kDefaultFile);
    EXPECT_TRUE(test::TemporaryFilesBelow(dir.path()).empty());
}

TEST(WriteBootIniTest, relativePathWritesIntoTheWorkingFolder) {
    TempDir dir;
    // The working folder belongs to the whole process. It is put back before the check, so that
    // later tests start where this one did and the temporary folder is no longer in use when it
    // goes.
    const std::string previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    // A bare name has no folder part, so the writer has to take the working folder for it.
    WriteBootIni("boot.ini", DefaultBootConfiguration());
    std::filesystem::current_path(previous);
    EXPECT_EQ(ReadBytes(dir / "boot.ini"), kDefaultFile);
}

// Only the name differs between these: what else proves a leftover is tested with the sweep.
TEST(WriteBootIniTest, removesLeftoversOfThisTargetOnly) {
    TempDir dir;
    // The pattern is ".veltrane-", the target's file name, a hyphen, six letters or digits, and
    // ".tmp".
    const std::vector<std::string> leftovers = {".veltrane-boot.ini-Ab3xZ9.tmp",
                                                ".veltrane-boot.ini-000000.tmp"};
    const std::vector<std::string> strangers = {
        ".veltrane-boot.ini-Ab3xZ.tmp",   // one character short
        ".veltrane-other.ini-Ab3xZ9.tmp", // another target's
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
    // Comparing the bytes shows that a stranger was neither removed nor written to.
    for (const auto& name : strangers)
        EXPECT_EQ(ReadBytes(dir / name), leftover) << name;
}

TEST(WriteBootIniTest, keepsTheModeOfAnExistingFile) {
    TempDir dir;
    WriteBytes(dir / "boot.ini", "old", 0640);
    // With this mask a file created with 0666 would get 0666 & ~077 = 0600. The group's read
    // permission in 0640 can therefore only come from the old file's mode.
    const mode_t previous = ::umask(077);
    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    ::umask(previous);
    struct stat status {};
    ASSERT_EQ(::stat((dir / "boot.ini").c_str(), &status), 0);
    // The mask 07777 drops the file type, which st_mode holds in its higher bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
}

TEST(WriteBootIniTest, newFileTakesTheUsualModeOfTheUmask) {
    TempDir dir;
    // Set here so that the result does not depend on the mask the tests were started with: 0666 &
    // ~022 = 0644. It is put back before the checks, because a failed ASSERT leaves the test at
    // once.
    const mode_t previous = ::umask(022);
    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    ::umask(previous);
    struct stat status {};
    ASSERT_EQ(::stat((dir / "boot.ini").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0644u);
}

} // namespace
} // namespace veltrane
