// SPDX-License-Identifier: MIT
// veltrane-cli processes saving one file at the same time, as a shell loop with `&` runs them:
// every save succeeds and the file ends whole as one of them, by rename or in place, where the
// file system exchanges names and where it cannot. What another program does meanwhile still
// fails the save, in words.
#include "cli_runner.h"
#include "errors/file_error.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_bytes.h"
#include "test_files.h"
#include "words/error_words.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <unistd.h>
#include <vector>

namespace veltrane {
namespace {

using test::Outcome;
using test::TempDir;

// Save n's values, each of a length of its own, so that saves that mixed their bytes would
// show as no one of them.
BootConfiguration Numbered(int n) {
    BootConfiguration c = DefaultBootConfiguration();
    c.EntryNames[0] = "w" + std::to_string(n);
    c.EntryNames[1] = std::string(static_cast<std::size_t>(n * 37 % 101), 'a');
    return c;
}

std::vector<std::string> WriteNumbered(int n) {
    const BootConfiguration c = Numbered(n);
    return {"write", "boot.ini", "--name1", c.EntryNames[0], "--name2", c.EntryNames[1]};
}

// Runs in each child before the program: the file system it sees.
std::function<bool()> OnFileSystem(bool exchanges) {
    if (exchanges)
        return nullptr;
    return [] {
        return test::Preload(test::RenameSeamLibrary()) &&
               ::setenv("VELTRANE_REFUSE_EXCHANGE", "1", 1) == 0;
    };
}

struct CrowdCase {
    const char* name;
    int savesAtOnce;
    int rounds;
    bool inPlace;   // a second name of the file makes every save rewrite it in place
    bool exchanges; // the file system exchanges names

    friend void PrintTo(const CrowdCase& c, std::ostream* os) { *os << c.name; }
};

class ConcurrentCliSaveTest : public testing::TestWithParam<CrowdCase> {};

TEST_P(ConcurrentCliSaveTest, everySaveSucceedsAndTheFileIsOneOfThemWhole) {
    const CrowdCase& row = GetParam();
    TempDir dir;
    const std::string path = dir / "boot.ini";
    test::WriteBytes(path, test::DefaultBootIni());
    if (row.inPlace) {
        ASSERT_EQ(::link(path.c_str(), (dir / "other.ini").c_str()), 0);
    }
    std::vector<std::vector<std::string>> commands;
    std::set<std::string> possible;
    for (int n = 0; n < row.savesAtOnce; ++n) {
        commands.push_back(WriteNumbered(n));
        possible.insert(BootIniBytes(Numbered(n)));
    }
    int failed = 0;
    for (int round = 0; round < row.rounds; ++round) {
        const std::vector<Outcome> outcomes =
            test::RunCliTogether(dir.path(), commands, OnFileSystem(row.exchanges));
        for (const Outcome& outcome : outcomes) {
            failed += outcome.status != 0;
            EXPECT_EQ(outcome.err, "") << "round " << round;
        }
        ASSERT_TRUE(possible.contains(test::ReadBytes(path))) << "round " << round;
        ASSERT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
    }
    EXPECT_EQ(failed, 0) << "of " << row.savesAtOnce * row.rounds << " saves";
    if (row.inPlace) {
        EXPECT_EQ(test::ReadBytes(dir / "other.ini"), test::ReadBytes(path));
    }
}

INSTANTIATE_TEST_SUITE_P(Crowds, ConcurrentCliSaveTest,
                         testing::Values(CrowdCase{"twoByRename", 2, 40, false, true},
                                         CrowdCase{"eightByRename", 8, 30, false, true},
                                         CrowdCase{"twoInPlace", 2, 40, true, true},
                                         CrowdCase{"eightInPlace", 8, 30, true, true},
                                         CrowdCase{"twoWithoutExchange", 2, 40, false, false},
                                         CrowdCase{"eightWithoutExchange", 8, 30, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The first save of a file that is not there yet, by several at once: one makes it, the
// others replace it.
TEST(ConcurrentCliSaveTest, aNewFileMadeByEightAtOnce) {
    for (int round = 0; round < 10; ++round) {
        TempDir dir;
        std::vector<std::vector<std::string>> commands;
        std::set<std::string> possible;
        for (int n = 0; n < 8; ++n) {
            commands.push_back(WriteNumbered(n));
            possible.insert(BootIniBytes(Numbered(n)));
        }
        for (const Outcome& outcome : test::RunCliTogether(dir.path(), commands)) {
            EXPECT_EQ(outcome.status, 0) << outcome.err;
        }
        EXPECT_TRUE(possible.contains(test::ReadBytes(dir / "boot.ini")));
        EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
    }
}

// Another program, not a save of ours, puts its own file at the name just before the save's
// rename: it stays there, the file looked at is whole beside it, and the save says so.
class AnotherProgramsSwapTest : public testing::TestWithParam<bool> {};

TEST_P(AnotherProgramsSwapTest, leavesItsFileAndFailsInWords) {
    const bool exchanges = GetParam();
    TempDir dir;
    const std::string path = dir / "boot.ini";
    test::WriteBytes(path, test::DefaultBootIni());
    test::WriteBytes(dir / "intruder", "another program's notes\n");
    const Outcome outcome =
        test::RunCli(dir.path(), WriteNumbered(1), nullptr, std::nullopt, [exchanges] {
            return test::Preload(test::RenameSeamLibrary()) &&
                   ::setenv("VELTRANE_REFUSE_EXCHANGE", exchanges ? "0" : "1", 1) == 0 &&
                   ::setenv("VELTRANE_SWAP_BEFORE_RENAME", "boot.ini:intruder", 1) == 0;
        });
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "veltrane-cli: " +
                  words::ErrorBoxText(words::Message(
                      FileError({.problem = FileProblem::ReplacedMeanwhile, .file = "boot.ini"}))) +
                  "\n");
    EXPECT_EQ(test::ReadBytes(path), "another program's notes\n");
    EXPECT_EQ(test::ReadBytes(dir / "intruder"), test::DefaultBootIni());
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, AnotherProgramsSwapTest, testing::Bool(),
                         [](const auto& info) {
                             return std::string(info.param ? "exchangingNames" : "withoutExchange");
                         });

} // namespace
} // namespace veltrane
