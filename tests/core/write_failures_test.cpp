// SPDX-License-Identifier: MIT
// Every way a save can fail: the error a user sees, and that the file on disk is either the old
// one or the complete new one, with no temporary file left behind.
#include "core/boot_configuration.h"
#include "core/boot_ini_writer.h"
#include "core/in_out_error.h"
#include "test_files.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;

namespace veltrane {
namespace {

using test::Exists;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Tries saves that are meant to fail, or to succeed against an obstacle, and checks the code, the
// bytes left on disk and the lack of temporary files. The first suite arranges a folder, saves in
// a forked child that sends its code back through a pipe, and compares the result with kOld or
// NewBytes(). The second suite saves in the test process through a file system that breaks the
// k-th call, raising k until a save finishes before the fault is reached. Each attempt starts in a
// fresh folder.
const std::string kOld = "a previous boot.ini that must survive a failed save\r\n";

const std::string& NewBytes() {
    return test::kDefaultBootIni;
}

// Serves as both the user ID and the group ID that the child switches to.
constexpr uid_t kNobody = 65534;

struct ChildOptions {
    bool unprivileged = false;
    // In bytes; left empty, the child keeps the limit it inherited.
    std::optional<rlim_t> fileSizeLimit;
};

// Saves in a child process, so that dropping privileges or limiting file sizes touches nothing
// else. Returns the error code, 0 for a completed save, -1 for anything unexpected.
int SaveInChild(const std::string& path, const ChildOptions& options) {
    // The code travels through a pipe because an exit status keeps only 8 bits: -1 would come back
    // as 255.
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        // Stays -1 unless the save returns or throws InOutError, so a failed setup and any other
        // exception both reach the parent as -1.
        int code = -1;
        bool ready = true;
        if (options.fileSizeLimit) {
            // The default action of SIGXFSZ kills the process. Ignored, it lets the write past the
            // limit fail with EFBIG, which the save can then report.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
            ready = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
        // Groups go first and the user last, since setuid gives up the right to change the other
        // two. Without root there is nothing to drop, and the save runs as the current user.
        if (ready && options.unprivileged && ::geteuid() == 0)
            ready =
                ::setgroups(0, nullptr) == 0 && ::setgid(kNobody) == 0 && ::setuid(kNobody) == 0;
        if (ready) {
            try {
                WriteBootIni(path, DefaultBootConfiguration());
                code = 0;
            } catch (const InOutError& error) {
                code = error.code();
            } catch (...) {
            }
        }
        (void)!::write(pipeFds[1], &code, sizeof code);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    int code = -1;
    // The parent has closed its own write end, so a child that dies before writing makes read
    // return 0 instead of blocking, and the result is -1. After a failed fork the read is skipped.
    if (pid < 0 || ::read(pipeFds[0], &code, sizeof code) != sizeof code)
        code = -1;
    ::close(pipeFds[0]);
    // Only for a real child: waitpid with -1 would wait for any child of the test process.
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return code;
}

// Special: the path holds something else that `verify` checks.
enum class After { Old, New, Absent, Special };

// The two paths differ where a link leads elsewhere, or where a parent of the saved path is itself
// the file to check.
struct Arranged {
    std::string savePath;  // what the user picked
    std::string finalPath; // the file that holds the result
};

struct FailureCase {
    const char* name;
    std::function<Arranged(const TempDir&)> arrange;
    ChildOptions options;
    int code; // 0: the save completes
    After after;
    // Does nothing by default, so rows without an extra check can leave it out.
    std::function<void(const TempDir&)> verify = [](const TempDir&) {};

    // googletest finds this by argument-dependent lookup and prints the row's name instead of a
    // dump of its bytes.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class WriteFailureTest : public testing::TestWithParam<FailureCase> {};

// The folder is arranged by the parent with its full rights; only the save itself runs under the
// row's options.
TEST_P(WriteFailureTest, reportsTheCodeAndKeepsOldOrNewBytes) {
    const FailureCase& row = GetParam();
    TempDir dir;
    const Arranged arranged = row.arrange(dir);

    EXPECT_EQ(SaveInChild(arranged.savePath, row.options), row.code);
    switch (row.after) {
    case After::Old:
        EXPECT_EQ(ReadBytes(arranged.finalPath), kOld);
        break;
    case After::New:
        EXPECT_EQ(ReadBytes(arranged.finalPath), NewBytes());
        break;
    case After::Absent:
        EXPECT_FALSE(Exists(arranged.finalPath));
        break;
    case After::Special:
        break;
    }
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
    row.verify(dir);
}

Arranged Plain(const TempDir& dir, const std::string& name) {
    return {dir / name, dir / name};
}

// Root ignores permission bits, so when the tests run as root the code 5 expected under kAsMe
// cannot come from a refused open: the save has to heed the mode itself.
Arranged ReadOnlyFile(const TempDir& dir) {
    WriteBytes(dir / "boot.ini", kOld, 0444);
    return Plain(dir, "boot.ini");
}

// The file must be written before the chmod, because 0555 also stops an ordinary user running the
// tests from creating it. With that mode nobody can reach names in the folder but cannot add or
// rename any, so a save there can succeed only by writing into the existing file.
Arranged ReadOnlyFolder(const TempDir& dir, bool withFile) {
    ::mkdir((dir / "card").c_str(), 0777);
    if (withFile)
        WriteBytes(dir / "card/boot.ini", kOld, 0666);
    ::chmod((dir / "card").c_str(), 0555);
    return Plain(dir, "card/boot.ini");
}

// Uses lstat because stat would follow the link and describe its target. A missing path gives
// false.
bool IsLink(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

const ChildOptions kAsMe{};
const ChildOptions kUnprivileged{true, std::nullopt};

INSTANTIATE_TEST_SUITE_P(
    Targets, WriteFailureTest,
    testing::Values(
        FailureCase{"missingFolder", [](const TempDir& d) { return Plain(d, "nope/boot.ini"); },
                    kAsMe, 3, After::Absent},
        FailureCase{"fileUsedAsFolder",
                    [](const TempDir& d) {
                        WriteBytes(d / "card", kOld);
                        // Here the parent of the saved path is a regular file, and that file is
                        // the one that must keep its old bytes.
                        return Arranged{d / "card/boot.ini", d / "card"};
                    },
                    kAsMe, 3, After::Old},
        FailureCase{"readOnlyFile", ReadOnlyFile, kAsMe, 5, After::Old},
        FailureCase{"readOnlyFileUnprivileged", ReadOnlyFile, kUnprivileged, 5, After::Old},
        FailureCase{"folderAsTarget",
                    [](const TempDir& d) {
                        ::mkdir((d / "boot.ini").c_str(), 0777);
                        return Plain(d, "boot.ini");
                    },
                    kAsMe, 5, After::Special,
                    [](const TempDir& d) {
                        // The folder is still there, untouched.
                        struct stat status {};
                        ASSERT_EQ(::lstat((d / "boot.ini").c_str(), &status), 0);
                        EXPECT_TRUE(S_ISDIR(status.st_mode));
                    }},
        FailureCase{"readOnlyFolderWritableFile",
                    [](const TempDir& d) { return ReadOnlyFolder(d, true); }, kUnprivileged, 0,
                    After::New},
        FailureCase{"readOnlyFolderNewFile",
                    [](const TempDir& d) { return ReadOnlyFolder(d, false); }, kUnprivileged, 5,
                    After::Absent},
        FailureCase{"fullDisk",
                    [](const TempDir& d) {
                        // The parent writes these 53 bytes without a limit. In the child a write
                        // is accepted up to offset 64 and the next one fails, which must be
                        // reported as 101, like a full disk.
                        WriteBytes(d / "boot.ini", kOld);
                        return Plain(d, "boot.ini");
                    },
                    ChildOptions{false, 64}, 101, After::Old},
        FailureCase{"symbolicLink",
                    [](const TempDir& d) {
                        ::mkdir((d / "real").c_str(), 0777);
                        WriteBytes(d / "real/boot.ini", kOld);
                        (void)!::symlink("real/boot.ini", (d / "boot.ini").c_str());
                        // The new bytes must arrive in the link's target while the link stays a
                        // link. A save that renamed over the link would fail the IsLink check.
                        return Arranged{d / "boot.ini", d / "real/boot.ini"};
                    },
                    kAsMe, 0, After::New,
                    [](const TempDir& d) { EXPECT_TRUE(IsLink(d / "boot.ini")); }},
        FailureCase{"danglingLink",
                    [](const TempDir& d) {
                        (void)!::symlink((d / "later.ini").c_str(), (d / "boot.ini").c_str());
                        // The target does not exist yet, so the save has to create later.ini
                        // through the link.
                        return Arranged{d / "boot.ini", d / "later.ini"};
                    },
                    kAsMe, 0, After::New,
                    [](const TempDir& d) { EXPECT_TRUE(IsLink(d / "boot.ini")); }},
        FailureCase{"pipe",
                    [](const TempDir& d) {
                        ::mkfifo((d / "boot.ini").c_str(), 0666);
                        // Nothing reads this FIFO, so a plain blocking open for writing would hang
                        // the child, and the parent with it.
                        return Plain(d, "boot.ini");
                    },
                    kAsMe, 5, After::Special,
                    [](const TempDir& d) {
                        struct stat status {};
                        ASSERT_EQ(::lstat((d / "boot.ini").c_str(), &status), 0);
                        EXPECT_TRUE(S_ISFIFO(status.st_mode));
                    }}),
    [](const auto& info) { return info.param.name; });

// Fails the k-th system call of a save, either with an errno or by accepting one byte too few.
class FaultyFileSystem final : public FileSystem {
public:
    // Calls count from 1. An error of 0 selects the short write instead of an errno.
    FaultyFileSystem(int failAt, int error) : failAt_(failAt), error_(error) {}

    int Open(const std::string& path, int flags, mode_t mode, int& fd) override {
        fd = -1;
        return Fail() ? error_ : real_.Open(path, flags, mode, fd);
    }
    int Write(int fd, const void* data, std::size_t size, std::size_t& written) override {
        // Counts for itself instead of using Fail(), which is false whenever error_ is 0 and would
        // hide the short write.
        if (++calls_ != failAt_)
            return real_.Write(fd, data, size, written);
        if (error_ != 0) {
            written = 0;
            return error_;
        }
        // The bytes really are written, all but the last, and the call reports success; only
        // `written` tells the save that something is missing.
        return real_.Write(fd, data, size - 1, written);
    }
    int Seek(int fd, off_t offset) override { return Fail() ? error_ : real_.Seek(fd, offset); }
    int Status(int fd, struct stat& status) override {
        return Fail() ? error_ : real_.Status(fd, status);
    }
    int ChangeMode(int fd, mode_t mode) override {
        return Fail() ? error_ : real_.ChangeMode(fd, mode);
    }
    int Sync(int fd) override { return Fail() ? error_ : real_.Sync(fd); }
    int Close(int fd) override {
        // Like the real call, a failed close still releases the descriptor.
        const bool fail = Fail();
        const int error = real_.Close(fd);
        return fail ? error_ : error;
    }
    int Rename(const std::string& from, const std::string& to) override {
        return Fail() ? error_ : real_.Rename(from, to);
    }

    // Whether the save got as far as the call meant to fail.
    bool reachedFault() const { return calls_ >= failAt_; }

private:
    // Only writes can fall short; in that mode the other calls just count.
    bool Fail() { return ++calls_ == failAt_ && error_ != 0; }

    PosixFileSystem real_;
    int failAt_;
    int error_;
    // One counter for all operations, so k numbers the calls of a save in the order they happen,
    // whatever their kind.
    int calls_ = 0;
};

struct FaultCase {
    const char* name;
    int error; // 0: a write accepts one byte too few
    int code;
    bool existingTarget;

    friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

class WriteFaultTest : public testing::TestWithParam<FaultCase> {};

TEST_P(WriteFaultTest, everyOperationFailingInTurnLeavesOldOrNewBytes) {
    const FaultCase& row = GetParam();
    bool completedUntouched = false;
    int failures = 0;
    // If an undisturbed save made 12 calls, k = 1 to 12 would each hit one of them, and k = 13
    // would complete untouched and end the loop. The bound of 200 stops a save that never gets
    // that far.
    for (int k = 1; k < 200 && !completedUntouched; ++k) {
        SCOPED_TRACE("failing call " + std::to_string(k));
        TempDir dir;
        const std::string path = dir / "boot.ini";
        if (row.existingTarget)
            WriteBytes(path, kOld);
        FaultyFileSystem fs(k, row.error);
        bool completed = false;
        try {
            WriteBootIni(path, DefaultBootConfiguration(), fs);
            completed = true;
            // Completing is not enough to stop: a save may get over a failed call, or the k-th
            // call may not be a write in short-write mode. Only a save with fewer than k calls
            // ends the sweep.
            completedUntouched = !fs.reachedFault();
        } catch (const InOutError& error) {
            ++failures;
            // The code must be the row's whichever call failed, since the same errno is handed out
            // for each kind of call.
            EXPECT_EQ(error.code(), row.code);
        }
        if (Exists(path)) {
            const std::string bytes = ReadBytes(path);
            // Old bytes count only where an old file was written first; a partial or mixed file
            // matches neither string.
            EXPECT_TRUE(bytes == NewBytes() || (row.existingTarget && bytes == kOld)) << bytes;
        }
        if (completed) {
            EXPECT_EQ(ReadBytes(path), NewBytes());
        }
        EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
    }
    EXPECT_TRUE(completedUntouched);
    // Guards against a sweep that passes because no fault ever came through as an error.
    EXPECT_GT(failures, 0);
}

// A short write shares code 101 with ENOSPC: a write that takes fewer bytes than offered is
// reported as a full disk.
INSTANTIATE_TEST_SUITE_P(Faults, WriteFaultTest,
                         testing::Values(FaultCase{"diskFullOverOldFile", ENOSPC, 101, true},
                                         FaultCase{"deviceErrorOverOldFile", EIO, 1117, true},
                                         FaultCase{"shortWriteOverOldFile", 0, 101, true},
                                         FaultCase{"diskFullNewFile", ENOSPC, 101, false},
                                         FaultCase{"tooManyFilesNewFile", EMFILE, 4, false}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace veltrane
