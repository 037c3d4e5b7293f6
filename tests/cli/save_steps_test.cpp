// SPDX-License-Identifier: MIT
// The steps a save through veltrane-cli takes on disk, seen from between the program and the
// system: by rename, the new file is written while private to its owner, given the old file's
// access, flushed, and only then takes the name, and the folder is flushed last. Killed before
// any one of those steps, the program leaves boot.ini old or new, whole, and the next save clears
// up after it. A device error fails the save and leaves the old file; a folder that cannot be
// flushed is said to have failed the save, which is in place.
#include "child_process.h"
#include "cli_runner.h"
#include "errors/file_error.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_bytes.h"
#include "test_files.h"
#include "words/error_words.h"

#include <algorithm>
#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace veltrane {
namespace {

using test::Outcome;
using test::TempDir;

const std::vector<std::string> kWrite = {"write", "boot.ini", "--name1", "new"};

const std::string& NewBytes() {
    static const std::string bytes = [] {
        BootConfiguration c = DefaultBootConfiguration();
        c.EntryNames[0] = "new";
        return BootIniBytes(c);
    }();
    return bytes;
}

// A boot.ini longer than the new one: rewritten in place, the file is cut to length.
const std::string& LongerBootIni() {
    static const std::string bytes = [] {
        BootConfiguration c = DefaultBootConfiguration();
        c.EntryNames[1] = std::string(200, 'L');
        return BootIniBytes(c);
    }();
    return bytes;
}

const std::string kShorterBootIni = test::DefaultBootIni().substr(0, 4) + "\r\n\r\n\r\n\r\n" +
                                    "\r\n\r\n\r\n\r\n" + test::DefaultBootIni().substr(124);

struct SaveCase {
    const char* name;
    std::optional<std::string> old; // boot.ini before; none: a new file
    bool secondName;                // a second name makes the save rewrite the file in place
    bool othersFile;                // nobody's file, saved by root

    friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};

void Arrange(const TempDir& dir, const SaveCase& row) {
    if (!row.old)
        return;
    test::WriteBytes(dir / "boot.ini", *row.old, 0644);
    if (row.secondName) {
        ASSERT_EQ(::link((dir / "boot.ini").c_str(), (dir / "other.ini").c_str()), 0);
    }
    if (row.othersFile) {
        ASSERT_EQ(::chown((dir / "boot.ini").c_str(), test::NobodyUser(), test::NobodyGroup()), 0);
    }
}

// The steps of one save, as the seam noted them.
std::vector<std::string> StepsOf(const TempDir& dir, const std::vector<std::string>& args) {
    const std::string steps = dir / "steps";
    const Outcome outcome = test::RunCli(dir.path(), args, nullptr, std::nullopt,
                                         test::WithSaveSeam({{"VELTRANE_STEPS", steps}}));
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    std::vector<std::string> lines;
    std::istringstream in(test::ReadBytes(steps));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ::unlink(steps.c_str());
    return lines;
}

// Where the first and the last step that starts with `kind` stand; -1 when there is none.
long First(const std::vector<std::string>& steps, const std::string& kind) {
    const auto it = std::find_if(steps.begin(), steps.end(),
                                 [&](const std::string& s) { return s.starts_with(kind); });
    return it == steps.end() ? -1 : it - steps.begin();
}

long Last(const std::vector<std::string>& steps, const std::string& kind) {
    const auto it = std::find_if(steps.rbegin(), steps.rend(),
                                 [&](const std::string& s) { return s.starts_with(kind); });
    return it == steps.rend() ? -1 : steps.rend() - it - 1;
}

const SaveCase kSaves[] = {
    {"newFile", std::nullopt, false, false},
    {"overABootIni", test::DefaultBootIni(), false, false},
    {"overAnotherUsersFile", test::DefaultBootIni(), false, true},
    {"inPlaceGrowing", kShorterBootIni, true, false},
    {"inPlaceShrinking", LongerBootIni(), true, false},
};

class SaveStepsTest : public testing::TestWithParam<SaveCase> {};

TEST_P(SaveStepsTest, areTakenInTheOrderThatKeepsAWholeFile) {
    const SaveCase& row = GetParam();
    if (row.othersFile && !test::RunningAsRoot())
        GTEST_SKIP() << "another user's file needs root to arrange and to save";
    TempDir dir;
    Arrange(dir, row);
    const std::vector<std::string> steps = StepsOf(dir, kWrite);
    const std::string shown = testing::PrintToString(steps);
    EXPECT_EQ(test::ReadBytes(dir / "boot.ini"), NewBytes());
    const long flushed = Last(steps, "fsync file");
    ASSERT_GE(flushed, 0) << shown;
    EXPECT_GT(flushed, Last(steps, "write")) << shown;
    if (row.secondName) {
        // The file itself, at its own mode; a growing one has its room before it is touched.
        EXPECT_EQ(First(steps, "rename"), -1) << shown;
        EXPECT_EQ(First(steps, "exchange"), -1) << shown;
        for (const std::string& step : steps) {
            if (step.starts_with("write")) {
                EXPECT_EQ(step, "write 0644") << shown;
            }
        }
        if (row.old->size() < NewBytes().size()) {
            EXPECT_GE(First(steps, "fallocate"), 0) << shown;
            EXPECT_LT(First(steps, "fallocate"), First(steps, "write")) << shown;
        }
        return;
    }
    // Private while written, then given its owner and access, flushed, named, and the folder
    // flushed last.
    for (const std::string& step : steps) {
        if (step.starts_with("write")) {
            EXPECT_EQ(step, "write 0600") << shown;
        }
    }
    const long named = std::max(Last(steps, "rename"), Last(steps, "exchange"));
    ASSERT_GE(named, 0) << shown;
    EXPECT_LT(std::max(Last(steps, "fchmod"), Last(steps, "fchown")), flushed) << shown;
    if (row.othersFile) {
        EXPECT_GE(First(steps, "fchown"), 0) << shown;
    }
    EXPECT_LT(flushed, named) << shown;
    EXPECT_EQ(steps.back(), "fsync folder") << shown;
}

INSTANTIATE_TEST_SUITE_P(Saves, SaveStepsTest, testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

class KilledSaveTest : public testing::TestWithParam<SaveCase> {};

// Killed before each step in turn, until a run gets through: old or new, whole, every time.
TEST_P(KilledSaveTest, leavesTheOldOrTheNewFileAndTheNextSaveClearsUp) {
    const SaveCase& row = GetParam();
    if (row.othersFile && !test::RunningAsRoot())
        GTEST_SKIP() << "another user's file needs root to arrange and to save";
    TempDir dir;
    Arrange(dir, row);
    std::vector<std::string> steps;
    {
        TempDir rehearsal;
        Arrange(rehearsal, row);
        steps = StepsOf(rehearsal, kWrite);
    }
    // In place, a kill between writing a shorter file and cutting it leaves the new bytes and
    // the old file's end: the one moment the README does not promise.
    const long cut = Last(steps, "ftruncate") + 1;
    int step = 1;
    for (;; ++step) {
        // A later run also sweeps what the one before it left: a step more.
        ASSERT_LE(step, static_cast<int>(steps.size()) + 3) << "still killed after every step";
        const Outcome outcome =
            test::RunCli(dir.path(), kWrite, nullptr, std::nullopt,
                         test::WithSaveSeam({{"VELTRANE_DIE_AT", std::to_string(step)}}));
        SCOPED_TRACE("killed before step " + std::to_string(step));
        if (!row.old && !test::Exists(dir / "boot.ini")) {
            EXPECT_NE(outcome.status, 0);
            continue;
        }
        const std::string now = test::ReadBytes(dir / "boot.ini");
        if (outcome.status == 0) {
            EXPECT_EQ(now, NewBytes());
            break;
        }
        if (row.secondName && step == cut) {
            EXPECT_EQ(now, NewBytes() + row.old->substr(NewBytes().size()));
            // The next save makes it whole again.
            test::WriteBytes(dir / "boot.ini", *row.old);
        } else if (now != NewBytes()) {
            EXPECT_EQ(now, row.old.value_or("(no file)"));
        }
    }
    EXPECT_GT(step, 1);
    EXPECT_EQ(test::RunCli(dir.path(), kWrite).status, 0);
    // Once given to the file's owner, what a killed save left is that user's file, which the
    // sweep leaves alone; anything of this user's is gone.
    for (const std::string& left : test::TemporaryFilesBelow(dir.path())) {
        struct stat status {};
        ASSERT_EQ(::lstat(left.c_str(), &status), 0);
        EXPECT_TRUE(row.othersFile && status.st_uid == test::NobodyUser()) << left;
    }
    if (row.secondName) {
        EXPECT_EQ(test::ReadBytes(dir / "other.ini"), NewBytes());
    }
}

INSTANTIATE_TEST_SUITE_P(Saves, KilledSaveTest, testing::ValuesIn(kSaves),
                         [](const auto& info) { return std::string(info.param.name); });

class DeviceErrorTest : public testing::TestWithParam<SaveCase> {};

// As a card pulled out mid-save: the new file could not be flushed, and the old one stays.
TEST_P(DeviceErrorTest, leavesThePreviousFileAsItWas) {
    const SaveCase& row = GetParam();
    TempDir dir;
    Arrange(dir, row);
    const Outcome outcome = test::RunCli(
        dir.path(), kWrite, nullptr, std::nullopt,
        test::WithSaveSeam({{"VELTRANE_FAIL_FILE_FSYNC", std::to_string(EIO) + ":1"}}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "veltrane-cli: " +
                  words::ErrorBoxText(words::Message(
                      FileError({.step = FileStep::Write, .osError = EIO, .file = "boot.ini"}))) +
                  "\n");
    if (row.old) {
        EXPECT_EQ(test::ReadBytes(dir / "boot.ini"), *row.old);
    } else {
        EXPECT_FALSE(test::Exists(dir / "boot.ini"));
    }
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Saves, DeviceErrorTest, testing::Values(kSaves[0], kSaves[1]),
                         [](const auto& info) { return std::string(info.param.name); });

class FolderFlushTest : public testing::TestWithParam<SaveCase> {};

// The new file is in place, but not known to have reached the card: a failure, said as such.
TEST_P(FolderFlushTest, thatFailsIsAFailedSaveWhoseMessageSaysTheFileIsInPlace) {
    TempDir dir;
    Arrange(dir, GetParam());
    const Outcome outcome =
        test::RunCli(dir.path(), kWrite, nullptr, std::nullopt,
                     test::WithSaveSeam({{"VELTRANE_FAIL_FOLDER_FSYNC", std::to_string(EIO)}}));
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "veltrane-cli: " +
                               words::ErrorBoxText(
                                   words::Message(FileError({.problem = FileProblem::SavedBut,
                                                             .osError = EIO,
                                                             .file = "boot.ini",
                                                             .after = AfterSave::FolderFlush}))) +
                               "\n");
    EXPECT_EQ(test::ReadBytes(dir / "boot.ini"), NewBytes());
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Saves, FolderFlushTest, testing::Values(kSaves[0], kSaves[1]),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace veltrane
