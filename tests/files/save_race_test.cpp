// SPDX-License-Identifier: MIT
// Saves racing each other, a save killed at any moment, and what other users can see of a save
// in progress.
#include "child_process.h"
#include "errors/file_error.h"
#include "files/boot_ini_file.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_bytes.h"
#include "forwarding_file_system.h"
#include "test_files.h"

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Save n's values. With `varyingLength` each save has a length of its own, so that in place
// saves that interleaved their writes and cuts would show as a mix, never as one whole file.
BootConfiguration Numbered(int n, bool varyingLength = false) {
    BootConfiguration c = DefaultBootConfiguration();
    c.EntryNames[0] = "save " + std::to_string(1000 + n);
    if (varyingLength)
        c.EntryNames[1] = std::string(static_cast<std::size_t>(n * 37 % 101), 'a' + n % 26);
    return c;
}

struct RaceCase {
    const char* name;
    int rounds;
    int savesAtOnce;
    bool inPlace; // a second name of the file makes every save write in place

    friend void PrintTo(const RaceCase& c, std::ostream* os) { *os << c.name; }
};

class ConcurrentSaveTest : public testing::TestWithParam<RaceCase> {};

TEST_P(ConcurrentSaveTest, everySaveSucceedsAndTheFileIsOneOfThemWhole) {
    const RaceCase& row = GetParam();
    TempDir dir;
    const std::string path = dir / "boot.ini";
    WriteBytes(path, test::DefaultBootIni());
    if (row.inPlace) {
        ASSERT_EQ(::link(path.c_str(), (dir / "other.ini").c_str()), 0);
    }
    std::set<std::string> possible;
    for (int n = 0; n < row.savesAtOnce; ++n)
        possible.insert(BootIniBytes(Numbered(n, row.inPlace)));

    for (int round = 0; round < row.rounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        // Every child waits at the pipe until all are there, then all save at once.
        int gate[2];
        ASSERT_EQ(::pipe(gate), 0);
        std::vector<pid_t> children;
        for (int n = 0; n < row.savesAtOnce; ++n) {
            const pid_t pid = ::fork();
            if (pid == 0) {
                ::close(gate[1]);
                char ignored;
                (void)!::read(gate[0], &ignored, 1);
                try {
                    WriteBootIni(path, Numbered(n, row.inPlace));
                    ::_exit(0);
                } catch (const FileError& error) {
                    ::_exit(error.code() & 0xFF);
                }
            }
            children.push_back(pid);
        }
        ::close(gate[0]);
        ::close(gate[1]);
        for (pid_t pid : children) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
        }
        EXPECT_TRUE(possible.contains(ReadBytes(path)));
        if (row.inPlace) {
            EXPECT_EQ(ReadBytes(dir / "other.ini"), ReadBytes(path));
        }
        EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(Races, ConcurrentSaveTest,
                         testing::Values(RaceCase{"pairs", 50, 2, false},
                                         RaceCase{"eightAtOnce", 10, 8, false},
                                         RaceCase{"eightAtOnceInPlace", 10, 8, true}),
                         [](const auto& info) { return info.param.name; });

TEST(LeftoverTest, aLiveSavesFileStaysAndADeadSavesFileGoes) {
    TempDir dir;
    const std::string live = dir / ".veltrane-boot.ini-Live01.tmp";
    const std::string dead = dir / ".veltrane-boot.ini-Dead01.tmp";
    // What saves leave: nothing yet, or the start of a boot.ini.
    WriteBytes(live, test::DefaultBootIni().substr(0, 40), 0600);
    WriteBytes(dead, test::DefaultBootIni().substr(0, 40), 0600);
    // A save in progress holds the lock on its file for as long as the file exists.
    const int fd = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::flock(fd, LOCK_EX), 0);

    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    EXPECT_EQ(ReadBytes(live), test::DefaultBootIni().substr(0, 40));
    EXPECT_FALSE(test::Exists(dead));

    ::close(fd); // the save in progress died
    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    EXPECT_FALSE(test::Exists(live));
}

struct KillCase {
    const char* name;
    bool inPlace;

    friend void PrintTo(const KillCase& c, std::ostream* os) { *os << c.name; }
};

class KilledSaveTest : public testing::TestWithParam<KillCase> {};

TEST_P(KilledSaveTest, leavesOneWholeFileAndTheNextSaveClearsUp) {
    TempDir dir;
    const std::string path = dir / "boot.ini";
    const BootConfiguration first = Numbered(1), second = Numbered(2);
    WriteBootIni(path, first);
    if (GetParam().inPlace) {
        ASSERT_EQ(::link(path.c_str(), (dir / "other.ini").c_str()), 0);
    }
    const std::set<std::string> whole = {BootIniBytes(first), BootIniBytes(second)};
    std::mt19937 random(20261214);
    std::uniform_int_distribution<int> delay(0, 3000);
    for (int kill = 0; kill < 100; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                for (int n = 0;; ++n)
                    WriteBootIni(path, n % 2 ? first : second);
            } catch (...) {
                ::_exit(1);
            }
        }
        // Not a wait for anything: the point of the kill is to land anywhere in a save.
        ::usleep(static_cast<useconds_t>(delay(random)));
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        ASSERT_TRUE(whole.contains(ReadBytes(path)));
    }
    WriteBootIni(path, first);
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Kills, KilledSaveTest,
                         testing::Values(KillCase{"byRename", false}, KillCase{"inPlace", true}),
                         [](const auto& info) { return info.param.name; });

// Looks at the file being written each time a save writes: it must be private to its owner, and
// another user must not be able to open it.
class PrivacyWatch final : public test::ForwardingFileSystem {
public:
    explicit PrivacyWatch(std::string folder) : folder_(std::move(folder)) {}

    int Write(int fd, const void* data, std::size_t size, std::size_t& written) override {
        struct stat status {};
        EXPECT_EQ(::fstat(fd, &status), 0);
        EXPECT_EQ(status.st_mode & 077, 0u) << std::oct << status.st_mode;
        ++writes_;
        if (test::RunningAsRoot())
            ExpectOthersCannotOpenTemporaryFiles();
        return ForwardingFileSystem::Write(fd, data, size, written);
    }

    int writes() const { return writes_; }

private:
    void ExpectOthersCannotOpenTemporaryFiles() {
        for (const std::string& path : test::TemporaryFilesBelow(folder_)) {
            const int opened = test::RunInChild({true, std::nullopt}, [&] {
                const int fd = ::open(path.c_str(), O_RDONLY);
                return fd >= 0 ? 1 : 0;
            });
            EXPECT_EQ(opened, 0) << path;
        }
    }

    std::string folder_;
    int writes_ = 0;
};

struct PrivacyCase {
    const char* name;
    std::optional<mode_t> existing; // the old file's mode, none: a new file
    mode_t umask;
    mode_t finalMode;

    friend void PrintTo(const PrivacyCase& c, std::ostream* os) { *os << c.name; }
};

class PrivateWhileWrittenTest : public testing::TestWithParam<PrivacyCase> {};

TEST_P(PrivateWhileWrittenTest, othersCannotReadTheNewContentBeforeItIsInPlace) {
    const PrivacyCase& row = GetParam();
    TempDir dir;
    const std::string path = dir / "boot.ini";
    if (row.existing)
        WriteBytes(path, "old", *row.existing);
    PrivacyWatch fs(dir.path());
    const mode_t previous = ::umask(row.umask);
    WriteBootIni(path, DefaultBootConfiguration(), fs);
    ::umask(previous);
    EXPECT_GT(fs.writes(), 0);
    struct stat status {};
    ASSERT_EQ(::stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, row.finalMode);
}

INSTANTIATE_TEST_SUITE_P(Modes, PrivateWhileWrittenTest,
                         testing::Values(PrivacyCase{"privateFile", 0600, 022, 0600},
                                         PrivacyCase{"readableFile", 0644, 077, 0644},
                                         PrivacyCase{"newFileUmask022", std::nullopt, 022, 0644},
                                         PrivacyCase{"newFileUmask077", std::nullopt, 077, 0600}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace veltrane
