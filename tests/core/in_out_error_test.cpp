// SPDX-License-Identifier: MIT
#include "core/in_out_error.h"
#include "core/platform_file.h"

#include <cerrno>
#include <gtest/gtest.h>

namespace veltrane {
namespace {

struct TextCase {
    int code;
    const char* text;
};

class InOutErrorTextTest : public testing::TestWithParam<TextCase> {};

TEST_P(InOutErrorTextTest, eachCodeHasItsText) {
    const InOutError error(GetParam().code);
    EXPECT_EQ(error.code(), GetParam().code);
    EXPECT_STREQ(error.what(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, InOutErrorTextTest,
    testing::Values(TextCase{2, "File not found"}, TextCase{3, "Invalid file name"},
                    TextCase{4, "Too many open files"}, TextCase{5, "File access denied"},
                    TextCase{100, "Read beyond end of file"}, TextCase{101, "Disk full"},
                    TextCase{106, "Invalid numeric input"}, TextCase{32, "I/O error 32"},
                    TextCase{131, "I/O error 131"}));

TEST(InOutErrorTest, systemWordingFollowsInBrackets) {
    const InOutError error(5, "Permission denied");
    EXPECT_STREQ(error.what(), "File access denied (Permission denied)");
    EXPECT_EQ(error.detail(), "Permission denied");
}

struct ErrnoCase {
    int error;
    bool creating;
    int code;
};

class ErrnoMappingTest : public testing::TestWithParam<ErrnoCase> {};

TEST_P(ErrnoMappingTest, mapsAsAUserExpects) {
    const IoResult result = ErrnoResult(GetParam().error, GetParam().creating);
    EXPECT_EQ(result.code, GetParam().code);
    EXPECT_FALSE(result.detail.empty());
}

INSTANTIATE_TEST_SUITE_P(Errnos, ErrnoMappingTest,
                         testing::Values(ErrnoCase{ENOENT, false, 2}, ErrnoCase{ENOENT, true, 3},
                                         ErrnoCase{ENOTDIR, true, 3}, ErrnoCase{EMFILE, false, 4},
                                         ErrnoCase{ENFILE, true, 4}, ErrnoCase{EACCES, true, 5},
                                         ErrnoCase{EPERM, false, 5}, ErrnoCase{EROFS, true, 5},
                                         ErrnoCase{EISDIR, true, 5}, ErrnoCase{ENOSPC, false, 101},
                                         ErrnoCase{EFBIG, false, 101},
                                         ErrnoCase{EDQUOT, false, 101},
                                         ErrnoCase{ETXTBSY, true, 32},
                                         ErrnoCase{EIO, false, 1117}));

TEST(ErrnoMappingTest, successIsNoFailure) {
    EXPECT_FALSE(ErrnoResult(0).failed());
}

} // namespace
} // namespace veltrane
