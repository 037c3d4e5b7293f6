// SPDX-License-Identifier: MIT
// A lock that someone else holds and does not let go: the save waits a bounded time, then fails
// with "in use" and changes nothing. The only timing measured anywhere in the tests.
#include "child_process.h"
#include "errors/file_error.h"
#include "files/boot_ini_file.h"
#include "files/file_system.h"
#include "forwarding_file_system.h"
#include "test_files.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::TempDir;
using test::WriteBytes;

const std::string kOld = "an older boot.ini, kept while the file is in use\r\n";

// Opens `name` in `folder`, as the other user when `asOtherUser`, and locks it.
bool TakeLock(test::Holder& holder, int folder, const std::string& name, int operation,
              bool asOtherUser) {
    return holder.Start([=] {
        if (asOtherUser) {
            const bool root = ::geteuid() == 0;
            if (::setgid(root ? test::NobodyGroup() : 0) != 0 ||
                ::setuid(root ? test::NobodyUser() : 0) != 0)
                return false;
        }
        const int fd = ::openat(folder, name.c_str(), O_RDONLY | O_CLOEXEC);
        return fd >= 0 && ::flock(fd, operation) == 0;
    });
}

// A save of our own, stopped by SIGSTOP while it holds the lock on the file it rewrites.
bool StartStoppedSave(test::Holder& holder, const std::string& path) {
    class StopWhenLocked final : public test::ForwardingFileSystem {
    public:
        int Lock(int fd, std::chrono::milliseconds patience) override {
            const int error = ForwardingFileSystem::Lock(fd, patience);
            // The file's lock, not the folder's turn taken before it.
            struct stat status {};
            if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
                ::raise(SIGSTOP);
            return error;
        }
    };
    const pid_t pid = ::fork();
    if (pid == 0) {
        StopWhenLocked fs;
        try {
            WriteBootIni(path, DefaultBootConfiguration(), fs);
        } catch (...) {
        }
        ::_exit(0);
    }
    holder.Adopt(pid);
    int status = 0;
    return pid > 0 && ::waitpid(pid, &status, WUNTRACED) == pid && WIFSTOPPED(status);
}

enum class Hold {
    SharedLock,
    ExclusiveLock,
    StoppedSave,
    NewFilesLock,
    PosixReadLock,
    OfdWriteLock,
    Nothing
};

struct LockCase {
    const char* name;
    bool inPlace; // a second name of the file makes the save rewrite it in place
    Hold hold;
    bool unprivileged;
    int code;

    friend void PrintTo(const LockCase& c, std::ostream* os) { *os << c.name; }
};

// Locks each new file as soon as the save has made it, from another process of the same user
// (no other may open it), as a stalled sweep of another save would.
class LockNewFiles final : public test::ForwardingFileSystem {
public:
    explicit LockNewFiles(test::Holder& holder) : holder_(holder) {}

    int OpenAt(int dir, const std::string& name, int flags, mode_t mode, int& fd) override {
        const int error = ForwardingFileSystem::OpenAt(dir, name, flags, mode, fd);
        if (!error && (flags & O_CREAT)) {
            EXPECT_TRUE(TakeLock(holder_, dir, name, LOCK_SH, false));
        }
        return error;
    }

private:
    test::Holder& holder_;
};

class LockWaitTest : public testing::TestWithParam<LockCase> {};

TEST_P(LockWaitTest, aLockHeldByAnotherFailsTheSaveAfterABoundedWait) {
    const LockCase& row = GetParam();
    if (row.unprivileged && !test::RunningAsRoot())
        GTEST_SKIP() << "a save as nobody needs root to arrange";
    TempDir dir;
    const std::string path = dir / "boot.ini";
    WriteBytes(path, kOld, 0666);
    if (row.inPlace) {
        ASSERT_EQ(::link(path.c_str(), (dir / "other.ini").c_str()), 0);
    }
    const bool otherUser = test::RunningAsRoot();
    test::Holder holder;
    switch (row.hold) {
    case Hold::SharedLock:
    case Hold::ExclusiveLock: {
        const int folder = ::open(dir.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_TRUE(TakeLock(holder, folder, "boot.ini",
                             row.hold == Hold::SharedLock ? LOCK_SH : LOCK_EX, otherUser));
        ::close(folder);
        break;
    }
    case Hold::StoppedSave:
        ASSERT_TRUE(StartStoppedSave(holder, path));
        break;
    case Hold::PosixReadLock:
        ASSERT_TRUE(test::HoldFile(holder, path, test::FileHold::PosixReadLock));
        break;
    case Hold::OfdWriteLock:
        ASSERT_TRUE(test::HoldFile(holder, path, test::FileHold::OfdWriteLock));
        break;
    case Hold::NewFilesLock:
    case Hold::Nothing:
        break;
    }

    const auto start = std::chrono::steady_clock::now();
    const int code = test::RunInChild({row.unprivileged, std::nullopt}, [&] {
        test::Holder ofNewFiles; // stopped when the save's child returns
        LockNewFiles locking(ofNewFiles);
        test::ForwardingFileSystem plain;
        FileSystem& fs = row.hold == Hold::NewFilesLock ? static_cast<FileSystem&>(locking)
                                                        : static_cast<FileSystem&>(plain);
        try {
            WriteBootIni(path, DefaultBootConfiguration(), fs);
            return 0;
        } catch (const FileError& error) {
            return error.code();
        }
    });
    const auto waited = std::chrono::steady_clock::now() - start;
    holder.Stop();

    EXPECT_EQ(code, row.code);
    if (row.code == 0) {
        EXPECT_EQ(test::ReadBytes(path), test::DefaultBootIni());
        return;
    }
    // It waited as long as another save might need, and no longer than that by much.
    EXPECT_GE(waited, kLockPatience);
    EXPECT_LT(waited, kLockPatience + std::chrono::seconds(15));
    EXPECT_EQ(test::ReadBytes(path), kOld);
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Holders, LockWaitTest,
    testing::Values(
        LockCase{"sharedLockInPlace", true, Hold::SharedLock, false, 32},
        LockCase{"sharedLockInPlaceAsNobody", true, Hold::SharedLock, true, 32},
        LockCase{"exclusiveLockInPlace", true, Hold::ExclusiveLock, false, 32},
        LockCase{"stoppedSaveInPlace", true, Hold::StoppedSave, false, 32},
        // Record locks are not flocks, yet they are another program's hold on the file too.
        LockCase{"posixReadLockInPlace", true, Hold::PosixReadLock, false, 32},
        LockCase{"ofdWriteLockInPlace", true, Hold::OfdWriteLock, false, 32},
        LockCase{"ofdWriteLockInPlaceAsNobody", true, Hold::OfdWriteLock, true, 32},
        LockCase{"newFilesLockByRename", false, Hold::NewFilesLock, false, 32},
        LockCase{"newFilesLockByRenameAsNobody", false, Hold::NewFilesLock, true, 32},
        // A rename replaces the name: a reader's lock on the old file does not hold it up.
        LockCase{"sharedLockByRename", false, Hold::SharedLock, false, 0},
        LockCase{"exclusiveLockByRename", false, Hold::ExclusiveLock, false, 0}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace veltrane
