// SPDX-License-Identifier: MIT
// What a save through veltrane-cli sweeps from the folder: a file a save that died left, empty
// or holding the start of a boot.ini as we write them, and nothing else that has such a name:
// another user's file, one with another name, one a save in progress holds, one holding anything
// else. A pipe is never opened, so a writer waiting on it keeps waiting; a device or a socket
// stays as it is.
#include "child_process.h"
#include "cli_runner.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_bytes.h"
#include "test_files.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace veltrane {
namespace {

using test::TempDir;

// A name a save of boot.ini gives its hidden file.
constexpr char kLeftoverName[] = ".veltrane-boot.ini-Q7xK2m.tmp";

struct SweepCase {
    const char* name;
    bool needsRoot;
    // Puts the thing at `path`; returns a process that must be left as it is, or 0.
    std::function<pid_t(const std::string& path)> make;
    bool removed;
    // Holds what was made there, as another program would, while the save runs.
    std::function<bool(const std::string& path, test::Holder& holder)> hold = nullptr;

    friend void PrintTo(const SweepCase& c, std::ostream* os) { *os << c.name; }
};

// A regular file at the name of `owner`'s, as a user, another program or a dead save leaves one.
std::function<pid_t(const std::string&)> File(const std::string& bytes, uid_t owner = ::geteuid()) {
    return [bytes, owner](const std::string& path) {
        test::WriteBytes(path, bytes, 0600);
        EXPECT_EQ(::chown(path.c_str(), owner, static_cast<gid_t>(-1)), 0);
        return pid_t{0};
    };
}

// A boot.ini as no save of ours writes one: entry 1's name would clear a terminal.
std::string BreakingTheRule() {
    BootConfiguration c = DefaultBootConfiguration();
    c.EntryNames[0] = "\x1B[2J";
    return BootIniBytes(c);
}

const SweepCase kCases[] = {
    {"pipeWithAWriterWaiting", false, test::WriterWaitingAt, false},
    {"device", true,
     [](const std::string& path) {
         EXPECT_EQ(::mknod(path.c_str(), S_IFCHR | 0600, ::makedev(1, 3)), 0); // as /dev/null
         return pid_t{0};
     },
     false},
    {"socket", false,
     [](const std::string& path) {
         const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
         EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
         return pid_t{0};
     },
     false},
    {"leftoverOfASaveThatDied", false, File(""), true},
    {"startOfABootIniOfASaveThatDied", false, File(test::DefaultBootIni().substr(0, 60)), true},
    // The old file, when a save died between exchanging the names and removing it.
    {"wholeBootIniOfASaveThatDied", false, File(test::DefaultBootIni()), true},
    {"anotherUsersFile", true, File("", test::NobodyUser()), false},
    {"usersNotes", false, File("my notes\n"), false},
    {"bootIniWhoseTextsBreakTheRule", false, File(BreakingTheRule()), false},
    {"bootIniWithMoreAfterIt", false, File(test::DefaultBootIni() + "notes"), false},
    {"oneNameOfAFileLinkedElsewhere", false,
     [](const std::string& path) {
         test::WriteBytes(path, "", 0600);
         EXPECT_EQ(::link(path.c_str(), (path + "-elsewhere").c_str()), 0);
         return pid_t{0};
     },
     false},
    {"symbolicLinkToAnEmptyFile", false,
     [](const std::string& path) {
         test::WriteBytes(path + "-target", "", 0600);
         EXPECT_EQ(::symlink((path + "-target").c_str(), path.c_str()), 0);
         return pid_t{0};
     },
     false},
    // A save in progress holds its file's lock for the file's whole life.
    {"fileOfASaveInProgress", false, File(""), false,
     [](const std::string& path, test::Holder& holder) {
         return test::HoldFile(holder, path, test::FileHold::ExclusiveFlock);
     }},
};

class CliLeftoverSweepTest : public testing::TestWithParam<SweepCase> {};

TEST_P(CliLeftoverSweepTest, takesOnlyWhatADeadSaveLeft) {
    const SweepCase& row = GetParam();
    if (row.needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "making a device needs root";
    TempDir dir;
    // Short enough for a socket's address.
    const std::string path = dir / kLeftoverName;
    const pid_t waiting = row.make(path);
    test::Holder holder;
    if (row.hold) {
        ASSERT_TRUE(row.hold(path, holder));
    }

    const test::Outcome outcome = test::RunCli(dir.path(), {"write", "boot.ini"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(test::ReadBytes(dir / "boot.ini"), test::DefaultBootIni());
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status) != 0, row.removed);
    if (waiting == 0)
        return;
    EXPECT_EQ(test::BlockedIn(waiting), SYS_openat) << "the save released the writer";
    // Its reader comes at last, and gets what was written.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    int exited = 0;
    ASSERT_EQ(::waitpid(waiting, &exited, 0), waiting);
    EXPECT_TRUE(WIFEXITED(exited) && WEXITSTATUS(exited) == 0);
    char byte = 0;
    EXPECT_EQ(::read(reader, &byte, 1), 1);
    ::close(reader);
}

INSTANTIATE_TEST_SUITE_P(AtALeftoversName, CliLeftoverSweepTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace veltrane
