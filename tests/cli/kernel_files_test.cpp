// SPDX-License-Identifier: MIT
// The kernel's own file systems hold settings and memory, not files: veltrane-cli refuses to
// save to them or read from them, in words that name the file system, also where the kernel
// keeps the user out, and changes nothing there.
#include "child_process.h"
#include "cli_runner.h"
#include "errors/file_error.h"
#include "mounts.h"
#include "test_files.h"
#include "words/error_words.h"

#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::TempDir;

struct KernelCase {
    const char* name;
    const char* command; // write, or check to read
    std::string path;    // below the folder `mount` when a file system is mounted there
    const char* named;   // as the words name the file system
    const char* type;    // a file system to mount privately at `mount`; none: the machine's
    const char* options; // its mount options
    bool asNobody = false;
    std::function<bool()> inChild = nullptr;

    friend void PrintTo(const KernelCase& c, std::ostream* os) { *os << c.name; }
};

// The domain name of a UTS namespace of the program's own: were it written, no other process
// would see it.
bool OwnNames() {
    return ::unshare(CLONE_NEWUTS) == 0;
}

const KernelCase kCases[] = {
    {"procSetting", "write", "/proc/sys/kernel/domainname", "procfs", nullptr, nullptr, false,
     OwnNames},
    {"newFileInProc", "write", "/proc/boot.ini", "procfs", nullptr, nullptr},
    {"readingProc", "check", "/proc/version", "procfs", nullptr, nullptr},
    {"readingSysfs", "check", "/sys/kernel/uevent_seqnum", "sysfs", nullptr, nullptr},
    // Another user's process keeps this user out: said as what it is all the same.
    {"readingProcAsAUserKeptOut", "check", "/proc/1/environ", "procfs", nullptr, nullptr, true},
    {"hugetlbfs", "write", "boot.ini", "hugetlbfs", "hugetlbfs", nullptr},
    {"debugfs", "write", "boot.ini", "debugfs", "debugfs", nullptr},
    {"cgroupfs", "write", "boot.ini", "cgroupfs", "cgroup2", nullptr},
    {"bpffsAsAUserKeptOut", "write", "boot.ini", "bpffs", "bpf", "mode=0700", true},
};

class KernelFileSystemTest : public testing::TestWithParam<KernelCase> {};

TEST_P(KernelFileSystemTest, isRefusedInWordsThatNameIt) {
    const KernelCase& row = GetParam();
    if ((row.type || row.asNobody) && !test::RunningAsRoot())
        GTEST_SKIP() << "mounting and running as nobody need root";
    TempDir dir;
    std::string path = row.path;
    std::optional<test::PrivateMount> mount;
    if (row.type) {
        ASSERT_EQ(::mkdir((dir / "mount").c_str(), 0755), 0);
        mount.emplace(row.type, dir / "mount", row.type, 0, row.options);
        if (!mount->mounted())
            GTEST_SKIP() << "this machine does not mount " << row.type;
        path = dir / ("mount/" + row.path);
    } else if (!test::Exists(path.substr(0, path.rfind('/')))) {
        GTEST_SKIP() << path << " is not on this machine";
    }
    std::function<bool()> inChild = row.inChild;
    if (row.asNobody)
        inChild = test::BecomeNobody;
    const test::Outcome outcome =
        test::RunCli(dir.path(), {row.command, path}, nullptr, std::nullopt, inChild);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(
        outcome.err,
        "veltrane-cli: " +
            words::ErrorBoxText(words::Message(FileError(
                {.problem = FileProblem::KernelFileSystem, .file = path, .detail = row.named}))) +
            "\n");
    if (row.type) {
        EXPECT_FALSE(test::Exists(path));
    }
}

INSTANTIATE_TEST_SUITE_P(FileSystems, KernelFileSystemTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace veltrane
