// SPDX-License-Identifier: MIT
// veltrane-cli processes saving one file at the same time, as a shell loop with `&` runs them:
// every save succeeds and the file ends whole as one of them, by rename or in place, where the
// file system exchanges names and where it cannot. What another program does meanwhile still
// fails the save, in words.
#include "child_process.h"
#include "cli_runner.h"
#include "errors/file_error.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_bytes.h"
#include "test_files.h"
#include "words/error_words.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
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
    return test::WithSaveSeam({{"VELTRANE_REFUSE_EXCHANGE", "1"}});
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

// Another program holding the folder's lock for good, as a save stopped in its turn would: the
// save waits a while, then goes on as if alone. Taking turns leaves nothing on disk.
TEST(ConcurrentCliSaveTest, aFolderHeldForGoodHoldsTheSaveUpOnlyForAWhile) {
    TempDir dir;
    test::Holder holder;
    ASSERT_TRUE(test::HoldFile(holder, dir.path(), test::FileHold::ExclusiveFlock));
    const Outcome outcome = test::RunCli(dir.path(), WriteNumbered(1));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(test::ReadBytes(dir / "boot.ini"), BootIniBytes(Numbered(1)));
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"boot.ini"});
}

// What another program, not a save of ours, does at the name just before the save's rename.
struct IntruderCase {
    const char* name;
    // Puts its file at dir/intruder, to be exchanged with boot.ini; or changes boot.ini itself.
    std::function<void(const TempDir&)> put;
    std::vector<std::pair<std::string, std::string>> seam;
    std::string at;                     // where the other program's file is meant to end up
    std::optional<FileProblem> problem; // how the save fails; none: it succeeds

    friend void PrintTo(const IntruderCase& c, std::ostream* os) { *os << c.name; }
};

const std::vector<std::pair<std::string, std::string>> kSwapIn = {
    {"VELTRANE_SWAP_BEFORE_RENAME", "boot.ini:intruder"}};

const IntruderCase kIntruders[] = {
    {"textFile",
     [](const TempDir& d) { test::WriteBytes(d / "intruder", "another program's notes\n"); },
     kSwapIn, "intruder", FileProblem::ReplacedMeanwhile},
    {"linkToAnotherUsersFile",
     [](const TempDir& d) {
         test::WriteBytes(d / "theirs", "someone else's settings\n");
         ASSERT_EQ(::symlink("theirs", (d / "intruder").c_str()), 0);
     },
     kSwapIn, "intruder", FileProblem::ReplacedMeanwhile},
    {"namedPipe", [](const TempDir& d) { ASSERT_EQ(::mkfifo((d / "intruder").c_str(), 0644), 0); },
     kSwapIn, "intruder", FileProblem::ReplacedMeanwhile},
    // The boot.ini looked at, with something else written into it.
    {"bootIniWrittenInto",
     [](const TempDir&) {},
     {{"VELTRANE_WRITE_BEFORE_RENAME", "boot.ini:another program's notes\n"}},
     "boot.ini",
     FileProblem::ChangedMeanwhile},
    // As another save of the same file would leave it.
    {"anotherSavesBootIni",
     [](const TempDir& d) { test::WriteBytes(d / "intruder", BootIniBytes(Numbered(2))); }, kSwapIn,
     "intruder", std::nullopt},
};

class AnotherProgramsSwapTest : public testing::TestWithParam<std::tuple<IntruderCase, bool>> {};

// What was at the name then stays there, the file looked at is whole beside it, and the save
// says so; a boot.ini is replaced like one.
TEST_P(AnotherProgramsSwapTest, leavesItsFileAndFailsInWords) {
    const auto& [row, exchanges] = GetParam();
    TempDir dir;
    const std::string path = dir / "boot.ini";
    test::WriteBytes(path, test::DefaultBootIni());
    row.put(dir);
    struct stat theirs {};
    ASSERT_EQ(::lstat((dir / row.at).c_str(), &theirs), 0);
    auto seam = row.seam;
    seam.emplace_back("VELTRANE_REFUSE_EXCHANGE", exchanges ? "0" : "1");
    const Outcome outcome =
        test::RunCli(dir.path(), WriteNumbered(1), nullptr, std::nullopt, test::WithSaveSeam(seam));
    struct stat there {};
    ASSERT_EQ(::lstat(path.c_str(), &there), 0);
    if (!row.problem) {
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(test::ReadBytes(path), BootIniBytes(Numbered(1)));
        EXPECT_EQ(test::ReadBytes(dir / "intruder"), test::DefaultBootIni());
    } else {
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err, "veltrane-cli: " +
                                   words::ErrorBoxText(words::Message(
                                       FileError({.problem = *row.problem, .file = "boot.ini"}))) +
                                   "\n");
        EXPECT_EQ(there.st_ino, theirs.st_ino) << "what the other program put there moved";
        if (row.at != "boot.ini") {
            EXPECT_EQ(test::ReadBytes(dir / row.at), test::DefaultBootIni());
        }
    }
    if (test::Exists(dir / "theirs")) {
        EXPECT_EQ(test::ReadBytes(dir / "theirs"), "someone else's settings\n");
    }
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Intruders, AnotherProgramsSwapTest,
                         testing::Combine(testing::ValuesIn(kIntruders), testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) +
                                    (std::get<1>(info.param) ? "_exchangingNames"
                                                             : "_withoutExchange");
                         });

} // namespace
} // namespace veltrane
