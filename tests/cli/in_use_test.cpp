// SPDX-License-Identifier: MIT
// A file another program holds while veltrane-cli saves it: a lock on the file it would rewrite
// in place is waited for a while, then the file is in use and left as it is; a rename replaces
// only the name, which no lock holds; a lease makes the file in use at once, and one that keeps
// readers out leaves it a file that could not be read to tell what it is.
#include "child_process.h"
#include "cli_runner.h"
#include "errors/file_error.h"
#include "test_files.h"
#include "words/error_words.h"
#include "words/warning_words.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <optional>
#include <unistd.h>

namespace veltrane {
namespace {

using test::FileHold;
using test::Outcome;
using test::TempDir;
// A boot.ini of empty texts: replaced without a question.
const std::string& kOld = test::EmptyBootIni();

const FileFacts kInUse{
    .step = FileStep::OpenForWriting, .osError = EWOULDBLOCK, .file = "boot.ini"};

enum class Said { Saved, InUse, CouldNotBeRead };

struct InUseCase {
    const char* name;
    FileHold hold;
    bool inPlace; // a second name of the file: the save rewrites it in place
    bool force;
    Said said;

    friend void PrintTo(const InUseCase& c, std::ostream* os) { *os << c.name; }
};

class FileInUseTest : public testing::TestWithParam<InUseCase> {};

TEST_P(FileInUseTest, isWaitedForOrLeftAsItIs) {
    const InUseCase& row = GetParam();
    TempDir dir;
    const std::string path = dir / "boot.ini";
    test::WriteBytes(path, kOld);
    if (row.inPlace) {
        ASSERT_EQ(::link(path.c_str(), (dir / "other.ini").c_str()), 0);
    }
    test::Holder holder;
    if (!test::HoldFile(holder, path, row.hold))
        GTEST_SKIP() << "this file system does not hold files so";
    std::vector<std::string> args = {"write", "boot.ini"};
    if (row.force)
        args.push_back("--force");
    const Outcome outcome = test::RunCli(dir.path(), args);
    holder.Stop();
    switch (row.said) {
    case Said::Saved:
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(test::ReadBytes(path), test::DefaultBootIni());
        break;
    case Said::InUse:
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err,
                  "veltrane-cli: " + words::ErrorBoxText(words::Message(FileError(kInUse))) + "\n");
        EXPECT_EQ(test::ReadBytes(path), kOld);
        break;
    case Said::CouldNotBeRead:
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err,
                  "veltrane-cli: " +
                      words::NotABootIniRefusal("boot.ini", "--force",
                                                FileFacts{.step = FileStep::OpenForReading,
                                                          .osError = EWOULDBLOCK,
                                                          .file = "boot.ini"}) +
                      "\n");
        EXPECT_EQ(test::ReadBytes(path), kOld);
        break;
    }
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Holders, FileInUseTest,
    testing::Values(
        // In place, the save takes the file's lock: another holder's keeps it out.
        InUseCase{"sharedFlockInPlace", FileHold::SharedFlock, true, false, Said::InUse},
        InUseCase{"exclusiveFlockInPlace", FileHold::ExclusiveFlock, true, false, Said::InUse},
        InUseCase{"posixReadLockInPlace", FileHold::PosixReadLock, true, false, Said::InUse},
        InUseCase{"ofdWriteLockInPlace", FileHold::OfdWriteLock, true, false, Said::InUse},
        InUseCase{"sharedFlockByRename", FileHold::SharedFlock, false, false, Said::Saved},
        InUseCase{"exclusiveFlockByRename", FileHold::ExclusiveFlock, false, false, Said::Saved},
        InUseCase{"ofdWriteLockByRename", FileHold::OfdWriteLock, false, false, Said::Saved},
        // A lease: whoever opens the file to change it is kept out while its holder is asked.
        InUseCase{"readLeaseByRename", FileHold::ReadLease, false, false, Said::InUse},
        InUseCase{"readLeaseInPlace", FileHold::ReadLease, true, false, Said::InUse},
        InUseCase{"writeLease", FileHold::WriteLease, false, false, Said::CouldNotBeRead},
        InUseCase{"writeLeaseForced", FileHold::WriteLease, false, true, Said::InUse}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace veltrane
