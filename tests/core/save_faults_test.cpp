// SPDX-License-Identifier: MIT
// Each system call of a save or a read failing in turn: the user gets the error of that call,
// and the file is old or new, never anything between, on every path a save can take.
#include "core/boot_configuration.h"
#include "core/boot_ini_reader.h"
#include "core/boot_ini_writer.h"
#include "core/in_out_error.h"
#include "forwarding_file_system.h"
#include "test_files.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::Exists;
using test::Op;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

const std::string kShortOld = "a previous boot.ini that must survive a failed save\r\n";
const std::string kLongOld(4096, 'x'); // longer than the new file: in place it is cut

// Fails the k-th call, either with an errno or, for writes, by accepting one byte too few.
class FaultyFileSystem final : public test::ForwardingFileSystem {
public:
    FaultyFileSystem(int failAt, int error) : failAt_(failAt), error_(error) {}

    int Write(int fd, const void* data, std::size_t size, std::size_t& written) override {
        if (error_ == 0 && calls_ + 1 == failAt_ && size > 0) {
            ++calls_;
            return real_.Write(fd, data, size - 1, written);
        }
        return ForwardingFileSystem::Write(fd, data, size, written);
    }

    // Whether the run got as far as the call meant to fail.
    bool reachedFault() const { return calls_ >= failAt_; }
    Op failedOp() const { return failedOp_; }

protected:
    int Intercept(Op op) override {
        if (++calls_ != failAt_ || error_ == 0)
            return 0;
        failedOp_ = op;
        return error_;
    }

private:
    int failAt_;
    int error_;
    int calls_ = 0;
    Op failedOp_ = Op::OpenAt;
};

struct FaultCase {
    const char* name;
    std::function<void(const TempDir&)> arrange; // the folder before the save
    std::string old;                             // boot.ini's bytes before, empty: no file
    int error;                                   // 0: a write accepts one byte too few
    int code;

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
        FaultyFileSystem fs(k, row.error);
        SCOPED_TRACE("failing call " + std::to_string(k));
        try {
            WriteBootIni(path, DefaultBootConfiguration(), fs);
            completedUntouched = !fs.reachedFault();
            EXPECT_EQ(ReadBytes(path), test::DefaultBootIni());
        } catch (const InOutError& error) {
            ++failures;
            SCOPED_TRACE(test::OpName(fs.failedOp()));
            EXPECT_EQ(error.code(), row.code) << error.what();
            if (Exists(path)) {
                const std::string bytes = ReadBytes(path);
                EXPECT_TRUE(bytes == test::DefaultBootIni() || bytes == row.old) << bytes;
            } else {
                EXPECT_TRUE(row.old.empty());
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
    testing::Values(FaultCase{"diskFullOverOldFile", Nothing, kShortOld, ENOSPC, 101},
                    FaultCase{"deviceErrorOverOldFile", Nothing, kShortOld, EIO, 1117},
                    FaultCase{"shortWriteOverOldFile", Nothing, kShortOld, 0, 101},
                    FaultCase{"diskFullNewFile", Nothing, "", ENOSPC, 101},
                    FaultCase{"tooManyFilesNewFile", Nothing, "", EMFILE, 4},
                    FaultCase{"diskFullInPlaceGrowing", SecondName, kShortOld, ENOSPC, 101},
                    FaultCase{"deviceErrorInPlaceShrinking", SecondName, kLongOld, EIO, 1117},
                    FaultCase{"shortWriteInPlace", SecondName, kLongOld, 0, 101}),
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
        } catch (const InOutError& error) {
            EXPECT_EQ(error.code(), 1117) << error.what();
        }
    }
    EXPECT_TRUE(completedUntouched);
}

} // namespace
} // namespace veltrane
