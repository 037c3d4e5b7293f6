// SPDX-License-Identifier: MIT
// Each system call of a save or a read failing in turn: the user gets the error of that call,
// and the file is old or new, never anything between, on every path a save can take.
#include "errors/file_error.h"
#include "files/boot_ini_file.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_parser.h"
#include "forwarding_file_system.h"
#include "test_files.h"
#include "words/error_words.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>
#include <vector>

namespace veltrane {
namespace {

using test::Exists;
using test::Op;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

const std::string kShortOld = "a previous boot.ini that must survive a failed save\r\n";
const std::string kLongOld(4096, 'x'); // longer than the new file: in place it is cut

// Fails the k-th call with an errno; or, when `shortWrite`, lets the k-th call, a write,
// accept one byte too few and fails the write that follows, as the system does when a disk
// fills up or a file-size limit is reached in the middle of a write.
class FaultyFileSystem final : public test::ForwardingFileSystem {
public:
    FaultyFileSystem(int failAt, int error, bool shortWrite = false)
        : failAt_(failAt), error_(error), shortWrite_(shortWrite) {}

    int Write(int fd, const void* data, std::size_t size, std::size_t& written) override {
        if (shortWrite_ && calls_ + 1 == failAt_ && size > 0) {
            ++calls_;
            shortened_ = true;
            return real_.Write(fd, data, size - 1, written);
        }
        if (shortened_) {
            shortened_ = false;
            ++calls_;
            written = 0;
            failedOp_ = Op::Write;
            return error_;
        }
        return ForwardingFileSystem::Write(fd, data, size, written);
    }

    // Whether the run got as far as the call meant to fail.
    bool reachedFault() const { return calls_ >= failAt_; }
    Op failedOp() const { return failedOp_; }

protected:
    int Intercept(Op op) override {
        if (++calls_ != failAt_ || shortWrite_)
            return 0;
        failedOp_ = op;
        return error_;
    }

private:
    int failAt_;
    int error_;
    bool shortWrite_;
    bool shortened_ = false;
    int calls_ = 0;
    Op failedOp_ = Op::OpenAt;
};

struct FaultCase {
    const char* name;
    std::function<void(const TempDir&)> arrange; // the folder before the save
    std::string old;                             // boot.ini's bytes before, empty: no file
    int error;
    int code;
    bool shortWrite = false; // a write accepts one byte too few before `error` shows

    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class SaveFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(SaveFaultTest, everyCallFailingInTurnLeavesOldOrNewBytes) {
    const FaultCase& row = GetParam();
    bool completedUntouched = false;
    int failures = 0;
    for (int k = 1; k < 200 && !completedUntouched; ++k) {
        TempDir dir;
        const std::string path = dir / "boot.ini";
        if (!row.old.empty())
            WriteBytes(path, row.old);
        row.arrange(dir);
        FaultyFileSystem fs(k, row.error, row.shortWrite);
        SCOPED_TRACE("failing call " + std::to_string(k));
        try {
            WriteBootIni(path, DefaultBootConfiguration(), fs);
            completedUntouched = !fs.reachedFault();
            EXPECT_EQ(ReadBytes(path), test::DefaultBootIni());
        } catch (const FileError& error) {
            ++failures;
            SCOPED_TRACE(test::OpName(fs.failedOp()));
            EXPECT_EQ(error.code(), row.code) << words::Message(error);
            if (Exists(path)) {
                const std::string bytes = ReadBytes(path);
                EXPECT_TRUE(bytes == test::DefaultBootIni() || bytes == row.old) << bytes;
            } else {
                EXPECT_TRUE(row.old.empty());
            }
            // Saved, but the file replaced could not be removed: the message says where it is.
            const FileFacts& facts = error.facts();
            if (facts.problem == FileProblem::SavedBut &&
                facts.after == AfterSave::RemoveReplaced) {
                EXPECT_EQ(ReadBytes(facts.keptIn), row.old);
                ::unlink(facts.keptIn.c_str());
            }
        }
        if (Exists(dir / "other.ini")) { // a second name shows the same file
            EXPECT_EQ(ReadBytes(dir / "other.ini"), ReadBytes(path));
        }
        EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
    }
    EXPECT_TRUE(completedUntouched);
    EXPECT_GT(failures, 0);
}

void Nothing(const TempDir&) {}

// A second name makes the save write in place.
void SecondName(const TempDir& dir) {
    ASSERT_EQ(::link((dir / "boot.ini").c_str(), (dir / "other.ini").c_str()), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SaveFaultTest,
    testing::Values(
        FaultCase{"diskFullOverOldFile", Nothing, kShortOld, ENOSPC, 101},
        FaultCase{"deviceErrorOverOldFile", Nothing, kShortOld, EIO, 1117},
        // The write is tried again, and the real cause is reported.
        FaultCase{"shortWriteThenSizeLimitOverOldFile", Nothing, kShortOld, EFBIG, 223, true},
        FaultCase{"diskFullNewFile", Nothing, "", ENOSPC, 101},
        FaultCase{"tooManyFilesNewFile", Nothing, "", EMFILE, 4},
        FaultCase{"diskFullInPlaceGrowing", SecondName, kShortOld, ENOSPC, 101},
        FaultCase{"deviceErrorInPlaceShrinking", SecondName, kLongOld, EIO, 1117},
        FaultCase{"shortWriteThenDiskFullInPlace", SecondName, kLongOld, ENOSPC, 101, true},
        FaultCase{"lockedInPlace", SecondName, kShortOld, EWOULDBLOCK, 32}),
    [](const auto& info) { return info.param.name; });

// Plays a script of failures: each step fails the next call of its kind, in order.
class ScriptedFileSystem final : public test::ForwardingFileSystem {
public:
    struct Step {
        Op op;
        int error; // for a short write: the write accepts one byte too few
        bool shortWrite = false;
    };
    explicit ScriptedFileSystem(std::vector<Step> steps) : steps_(std::move(steps)) {}

    int Write(int fd, const void* data, std::size_t size, std::size_t& written) override {
        if (!steps_.empty() && steps_.front().op == Op::Write && steps_.front().shortWrite &&
            size > 1) {
            steps_.erase(steps_.begin());
            return real_.Write(fd, data, size - 1, written);
        }
        return ForwardingFileSystem::Write(fd, data, size, written);
    }
    bool played() const { return steps_.empty(); }

protected:
    int Intercept(Op op) override {
        if (steps_.empty() || steps_.front().op != op || steps_.front().shortWrite)
            return 0;
        const int error = steps_.front().error;
        steps_.erase(steps_.begin());
        return error;
    }

private:
    std::vector<Step> steps_;
};

struct PutBackCase {
    const char* name;
    std::vector<ScriptedFileSystem::Step> steps; // after the flush of the new bytes fails
    int putBackError = 0; // why putting the old bytes back failed; 0: it did not
    int keepError = 0;    // why they could not be kept beside the file either
    std::function<void(const TempDir&)> arrange = [](const TempDir&) {};
    const char* keptIn = nullptr; // where the old bytes are kept, beside boot.ini

    friend void PrintTo(const PutBackCase& c, std::ostream* os) { *os << c.name; }
};

class PutBackTest : public testing::TestWithParam<PutBackCase> {};

// A rewrite in place fails at its flush; then putting the old bytes back goes as scripted. The
// old bytes are in the file again, or the message says the file is damaged and where they are.
TEST_P(PutBackTest, theOldBytesComeBackOrTheMessageSaysWhereTheyAre) {
    const PutBackCase& row = GetParam();
    TempDir dir;
    const std::string path = dir / "boot.ini";
    WriteBytes(path, kShortOld);
    SecondName(dir);
    row.arrange(dir);
    const bool usersOwnOld = Exists(dir / "boot.ini.old");
    std::vector<ScriptedFileSystem::Step> steps = {{Op::Sync, EIO}};
    steps.insert(steps.end(), row.steps.begin(), row.steps.end());
    ScriptedFileSystem fs(steps);
    try {
        WriteBootIni(path, DefaultBootConfiguration(), fs);
        FAIL() << "the save succeeded";
    } catch (const FileError& error) {
        EXPECT_EQ(error.code(), 1117);
        const FileFacts cause{.step = FileStep::Write, .osError = EIO, .file = path};
        const FileError expected =
            row.putBackError == 0 ? FileError(cause)
                                  : FileError({.problem = FileProblem::Damaged,
                                               .osError = row.putBackError,
                                               .file = path,
                                               .keptIn = row.keptIn ? dir / row.keptIn : "",
                                               .keepError = row.keepError,
                                               .cause = std::make_shared<const FileFacts>(cause)});
        EXPECT_EQ(words::Message(error), words::Message(expected));
    }
    EXPECT_TRUE(fs.played());
    if (row.putBackError == 0) {
        EXPECT_EQ(ReadBytes(path), kShortOld);
    }
    if (row.keptIn) {
        EXPECT_EQ(ReadBytes(dir / row.keptIn), kShortOld);
    }
    // A file the user had under the name is never touched, whatever failed.
    if (usersOwnOld) {
        EXPECT_EQ(ReadBytes(dir / "boot.ini.old"), "the user's own");
    }
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    PutBacks, PutBackTest,
    testing::Values(
        PutBackCase{"shortWriteIsRetried", {{Op::Write, 0, true}}},
        PutBackCase{
            "writeFails", {{Op::Write, ENOSPC}}, ENOSPC, 0, [](const TempDir&) {}, "boot.ini.old"},
        PutBackCase{"shortWriteThenFull",
                    {{Op::Write, 0, true}, {Op::Write, ENOSPC}},
                    ENOSPC,
                    0,
                    [](const TempDir&) {},
                    "boot.ini.old"},
        PutBackCase{"flushFails", {{Op::Sync, EIO}}, EIO, 0, [](const TempDir&) {}, "boot.ini.old"},
        PutBackCase{"keptUnderAFreeName",
                    {{Op::Write, EIO}},
                    EIO,
                    0,
                    [](const TempDir& d) { WriteBytes(d / "boot.ini.old", "the user's own"); },
                    "boot.ini.old-2"},
        PutBackCase{"nothingCanBeKept", {{Op::Write, EIO}, {Op::OpenAt, EACCES}}, EIO, EACCES},
        // The open fails before the name is looked at: the user's file of that name stays.
        PutBackCase{"noDescriptorLeft",
                    {{Op::Write, EIO}, {Op::OpenAt, EMFILE}},
                    EIO,
                    EMFILE,
                    [](const TempDir& d) { WriteBytes(d / "boot.ini.old", "the user's own"); }}),
    [](const auto& info) { return info.param.name; });

TEST(ReadFaultTest, everyCallOfAReadFailingInTurnIsAnIoErrorWithItsCode) {
    TempDir dir;
    WriteBytes(dir / "boot.ini", test::DefaultBootIni());
    bool completedUntouched = false;
    for (int k = 1; k < 50 && !completedUntouched; ++k) {
        SCOPED_TRACE("failing call " + std::to_string(k));
        FaultyFileSystem fs(k, EIO);
        try {
            const ParsedBootIni parsed = ReadBootIni(dir / "boot.ini", fs);
            completedUntouched = !fs.reachedFault();
            EXPECT_EQ(parsed.configuration, DefaultBootConfiguration());
        } catch (const FileError& error) {
            EXPECT_EQ(error.code(), 1117) << words::Message(error);
        }
    }
    EXPECT_TRUE(completedUntouched);
}

} // namespace
} // namespace veltrane
