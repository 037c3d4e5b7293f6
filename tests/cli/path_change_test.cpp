// SPDX-License-Identifier: MIT
// Another program changing the path under a save through veltrane-cli, after the look that
// decided what the save may replace: a link swapped in for the file or for a folder on the way,
// a file or a folder gone. The save fails with the sentence that says so and writes nothing
// anywhere. A path the look could not follow is not followed by the save either.
#include "cli_runner.h"
#include "errors/file_error.h"
#include "test_files.h"
#include "words/error_words.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::TempDir;

constexpr char kPrivate[] = "the user's private notes\n";

// dir/real holds boot.ini, reached through the link dir/via; dir/elsewhere holds a file of the
// user's that no save of boot.ini may touch, and the things another program swaps in.
void Arrange(const TempDir& dir) {
    ASSERT_EQ(::mkdir((dir / "real").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir((dir / "elsewhere").c_str(), 0755), 0);
    ASSERT_EQ(::symlink("real", (dir / "via").c_str()), 0);
    test::WriteBytes(dir / "real/boot.ini", test::EmptyBootIni());
    test::WriteBytes(dir / "elsewhere/private.ini", kPrivate);
    ASSERT_EQ(::symlink("elsewhere", (dir / "linkElsewhere").c_str()), 0);
    ASSERT_EQ(::symlink("via", (dir / "loop").c_str()), 0);
    test::WriteBytes(dir / "aFile", "x");
    ASSERT_EQ(::symlink("../elsewhere/private.ini", (dir / "real/link").c_str()), 0);
}

// Saves via/boot.ini while another program exchanges the names `swap` at `moment` (a setting
// of the save seam), and expects the save to fail saying the file changed after it was checked.
void ExpectRefusedAfterTheLook(const TempDir& dir, const std::string& moment,
                               const std::string& swap) {
    const test::Outcome outcome =
        test::RunCli(dir.path(), {"write", "via/boot.ini", "--name1", "new"}, nullptr, std::nullopt,
                     test::WithSaveSeam({{moment, swap}, {"LC_ALL", "C"}}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "veltrane-cli: " +
                  words::ErrorBoxText(words::Message(FileError(
                      {.problem = FileProblem::ReplacedMeanwhile, .file = "via/boot.ini"}))) +
                  "\n");
}

struct ChangeCase {
    const char* name;
    const char* moment; // the seam's setting: after the look, or before the save opens the file
    const char* swap;   // A:B, relative to dir

    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class CliPathChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(CliPathChangeTest, failsWithTheSentenceThatSaysSoAndWritesNothing) {
    const ChangeCase& row = GetParam();
    TempDir dir;
    Arrange(dir);
    ExpectRefusedAfterTheLook(dir, row.moment, row.swap);
    EXPECT_EQ(test::ReadBytes(dir / "elsewhere/private.ini"), kPrivate);
    EXPECT_FALSE(test::Exists(dir / "elsewhere/boot.ini"));
    // The file looked at is whole wherever the other program put it, and no file holds what
    // the save meant to write.
    std::multiset<std::string> contents;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        if (!entry.is_symlink() && entry.is_regular_file())
            contents.insert(test::ReadBytes(entry.path()));
    EXPECT_EQ(contents, (std::multiset<std::string>{test::EmptyBootIni(), kPrivate, "x"}));
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Changes, CliPathChangeTest,
    testing::Values(
        ChangeCase{"linkSwappedInForTheFile", "VELTRANE_SWAP_BEFORE_OPEN",
                   "real/boot.ini:real/link"},
        ChangeCase{"fileGone", "VELTRANE_SWAP_BEFORE_OPEN", "real/boot.ini:real/gone.ini"},
        ChangeCase{"folderLinkLedElsewhere", "VELTRANE_SWAP_AFTER_LOOK", "via:linkElsewhere"},
        ChangeCase{"folderLinkMadeALoop", "VELTRANE_SWAP_AFTER_LOOK", "via:loop"},
        ChangeCase{"folderLinkGone", "VELTRANE_SWAP_AFTER_LOOK", "via:gone"},
        ChangeCase{"folderLinkMadeAFile", "VELTRANE_SWAP_AFTER_LOOK", "via:aFile"}),
    [](const auto& info) { return std::string(info.param.name); });

// In place, the file written is the one looked at: another file put at the name before the
// rewrite opens it is left alone, and so is the file looked at.
TEST(CliPathChangeTest, aFileSwappedInBeforeARewriteInPlaceIsLeftAlone) {
    TempDir dir;
    Arrange(dir);
    ASSERT_EQ(::link((dir / "real/boot.ini").c_str(), (dir / "real/other.ini").c_str()), 0);
    test::WriteBytes(dir / "real/intruder", test::DefaultBootIni());
    ExpectRefusedAfterTheLook(dir, "VELTRANE_SWAP_BEFORE_OPEN", "real/boot.ini:real/intruder");
    EXPECT_EQ(test::ReadBytes(dir / "real/boot.ini"), test::DefaultBootIni());
    EXPECT_EQ(test::ReadBytes(dir / "real/other.ini"), test::EmptyBootIni());
    EXPECT_EQ(test::ReadBytes(dir / "real/intruder"), test::EmptyBootIni());
}

// boot.ini a link to a folder that is not there: the look cannot follow it, nor can the save,
// which says what the look found and makes nothing on the way.
TEST(CliPathChangeTest, aLinkTheLookCouldNotFollowIsNotFollowed) {
    TempDir dir;
    Arrange(dir);
    ASSERT_EQ(::unlink((dir / "real/boot.ini").c_str()), 0);
    ASSERT_EQ(::symlink("nodir/x", (dir / "real/boot.ini").c_str()), 0);
    const test::Outcome outcome = test::RunCli(dir.path(), {"write", "via/boot.ini"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "veltrane-cli: " +
                  words::ErrorBoxText(words::Message(FileError(
                      {.step = FileStep::ReachFolder, .osError = ENOENT, .file = "via/nodir/x"}))) +
                  "\n");
    EXPECT_FALSE(test::Exists(dir / "real/nodir"));
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

} // namespace
} // namespace veltrane
