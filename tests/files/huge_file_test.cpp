// SPDX-License-Identifier: MIT
// A huge file at the path: saving over it costs little memory, whichever way the save goes, and
// a rewrite in place that would have to keep it in memory is refused before anything changes.
#include "child_process.h"
#include "errors/file_error.h"
#include "files/boot_ini_file.h"
#include "test_files.h"
#include "words/error_words.h"

#include <cstdint>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::TempDir;

constexpr std::uint64_t kMiB = 1024 * 1024;
// Far above what a save of a few hundred bytes needs, far below any huge file's size.
constexpr long kMemoryCeilingKiB = 96 * 1024;

struct HugeCase {
    const char* name;
    std::uint64_t size;
    bool inPlace; // a second name of the file: the save could only rewrite it in place
    int code;

    friend void PrintTo(const HugeCase& c, std::ostream* os) { *os << c.name; }
};

class HugeFileTest : public testing::TestWithParam<HugeCase> {};

TEST_P(HugeFileTest, costsLittleMemoryAndIsRefusedInPlace) {
    const HugeCase& row = GetParam();
    TempDir dir;
    const std::string path = dir / "boot.ini";
    {
        // Sparse: the disk holds only the marker at the start.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, "marker", 6), 6);
        if (::ftruncate(fd, static_cast<off_t>(row.size)) != 0) {
            ::close(fd);
            GTEST_SKIP() << "this file system cannot hold a sparse file of this size";
        }
        ::close(fd);
    }
    if (row.inPlace) {
        ASSERT_EQ(::link(path.c_str(), (dir / "other.ini").c_str()), 0);
    }
    // The child reports its code and, through a file, its peak memory and the message.
    const std::string report = dir / "report";
    const int code = test::RunInChild({}, [&] {
        int result = 0;
        std::string message;
        try {
            WriteBootIni(path, DefaultBootConfiguration());
        } catch (const FileError& error) {
            result = error.code();
            message = words::Message(error);
        }
        rusage usage{};
        ::getrusage(RUSAGE_SELF, &usage);
        test::WriteBytes(report, std::to_string(usage.ru_maxrss) + "\n" + message);
        return result;
    });
    EXPECT_EQ(code, row.code);
    const std::string lines = test::ReadBytes(report);
    const long peakKiB = std::stol(lines.substr(0, lines.find('\n')));
    EXPECT_LT(peakKiB, kMemoryCeilingKiB);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    if (row.code == 0) {
        EXPECT_EQ(test::ReadBytes(path), test::DefaultBootIni());
        return;
    }
    EXPECT_EQ(lines.substr(lines.find('\n') + 1),
              words::Message(FileError(
                  {.problem = FileProblem::TooLargeToRewrite, .file = path, .size = row.size})));
    EXPECT_EQ(static_cast<std::uint64_t>(status.st_size), row.size);
    char start[6] = {};
    const int fd = ::open(path.c_str(), O_RDONLY);
    ASSERT_EQ(::read(fd, start, sizeof start), 6);
    ::close(fd);
    EXPECT_EQ(std::string(start, 6), "marker");
}

INSTANTIATE_TEST_SUITE_P(Sizes, HugeFileTest,
                         testing::Values(HugeCase{"justAboveTheLimitInPlace", 16 * kMiB + 1, true,
                                                  5},
                                         HugeCase{"600MiBInPlace", 600 * kMiB, true, 5},
                                         HugeCase{"4GiBInPlace", 4096 * kMiB, true, 5},
                                         HugeCase{"64GiBInPlace", 65536 * kMiB, true, 5},
                                         HugeCase{"600MiBByRename", 600 * kMiB, false, 0},
                                         HugeCase{"64GiBByRename", 65536 * kMiB, false, 0}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace veltrane
