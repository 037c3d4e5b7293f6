// SPDX-License-Identifier: MIT
// What a save removes beside its file: only what a save of ours that died left there, never a
// file someone else made under a name that looks like ours.
#include "child_process.h"
#include "files/boot_ini_file.h"
#include "test_files.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace veltrane {
namespace {

using test::TempDir;
using test::WriteBytes;

// Has the shape of a leftover's name for a save to boot.ini in the same folder, with "backup" in
// the middle. Every test here depends on the sweep taking this name for a candidate: if it no
// longer did, the rows that expect the file to stay would prove nothing, and only the rows that
// expect removal would fail.
constexpr char kLookAlike[] = ".veltrane-boot.ini-backup.tmp"; // our pattern, a user's name

// The user the save runs as, and so the user whose leftovers it may remove.
struct Saver {
    const char* name;
    bool unprivileged;
    // Asked in the test process, which is root whenever the rows run, so the privileged saver
    // gives 0.
    uid_t uid() const { return unprivileged ? test::NobodyUser() : ::geteuid(); }
    // Differs from uid() for both savers: nobody's user when root saves, 0 when nobody saves.
    uid_t someoneElse() const { return unprivileged ? 0 : test::NobodyUser(); }
};

struct LookAlikeCase {
    const char* name;
    // Makes the file at `path` the way a user, another program or a dead save would.
    std::function<void(const std::string& path, const Saver& saver)> make;
    // True only in rows whose file is regular, belongs to the saver, has one name and holds a
    // boot.ini text from its start up to some point, possibly none of it.
    bool removed;

    friend void PrintTo(const LookAlikeCase& c, std::ostream* os) { *os << c.name; }
};

// Writes the file as the test's user, then gives it to `owner`; a group of -1 leaves the group as
// it is. A failed ASSERT leaves only this function, though the test still counts as failed.
void Make(const std::string& path, const std::string& bytes, mode_t mode, uid_t owner) {
    WriteBytes(path, bytes, mode);
    ASSERT_EQ(::lchown(path.c_str(), owner, static_cast<gid_t>(-1)), 0);
}

// The full text a finished save writes, as the check of boot.ini after the save confirms. Rows
// take it whole, cut it short or add to it.
const std::string& Whole() {
    return test::DefaultBootIni();
}

// Each look-alike is tried with both savers, so 14 rows make 28 tests.
class LeftoverSweepTest : public testing::TestWithParam<std::tuple<Saver, LookAlikeCase>> {};

TEST_P(LeftoverSweepTest, removesOnlyWhatADeadSaveLeft) {
    const auto& [saver, row] = GetParam();
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "files of other users need root to arrange";
    TempDir dir;
    const std::string path = dir / kLookAlike;
    row.make(path, saver);
    // lstat, not stat: in the symbolic link row the link itself must survive, not just its target.
    struct stat before {};
    ASSERT_EQ(::lstat(path.c_str(), &before), 0);

    // Runs in a child so that the save can be nobody's while this process stays root. A look-alike
    // that stays must not make the save fail either.
    EXPECT_EQ(test::SaveInChild(dir / "boot.ini", {saver.unprivileged, std::nullopt}), 0);
    EXPECT_EQ(test::ReadBytes(dir / "boot.ini"), Whole());
    struct stat after {};
    if (row.removed) {
        EXPECT_NE(::lstat(path.c_str(), &after), 0);
    } else {
        ASSERT_EQ(::lstat(path.c_str(), &after), 0);
        // A name that still exists is not enough. The inode number shows a different file put in
        // its place, and size and time stamp show a rewrite.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_size, before.st_size);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }
}

const Saver kSavers[] = {{"asRoot", false}, {"asNobody", true}};

INSTANTIATE_TEST_SUITE_P(LookAlikes, LeftoverSweepTest,
                         testing::Combine(
                             testing::ValuesIn(kSavers),
                             testing::Values(
                                 // What users and other programs make under such a name stays.
                                 LookAlikeCase{"usersNotes",
                                               [](const std::string& p, const Saver& s) {
                                                   // The saver owns it, and a mode of 0644 also occurs
                                                   // in a row that is removed, so only the text can
                                                   // spare this file.
                                                   Make(p, "my notes\n", 0644, s.uid());
                                               },
                                               false},
                                 LookAlikeCase{"readOnlyNotes",
                                               [](const std::string& p, const Saver& s) {
                                                   Make(p, "my notes\n", 0400, s.uid());
                                               },
                                               false},
                                 LookAlikeCase{"privateUnrelatedText",
                                               [](const std::string& p, const Saver& s) {
                                                   // Owner and mode match a leftover's; the text alone
                                                   // differs.
                                                   Make(p, "unrelated text\r\n", 0600, s.uid());
                                               },
                                               false},
                                 LookAlikeCase{"anotherUsersBootIni",
                                               [](const std::string& p, const Saver& s) {
                                                   // Matches a leftover in everything but its owner.
                                                   // Root would have the power to remove nobody's file,
                                                   // so the sweep has to compare owners and not rely on
                                                   // a refusal by the system.
                                                   Make(p, Whole(), 0600, s.someoneElse());
                                               },
                                               false},
                                 LookAlikeCase{"oneNameOfAFileLinkedElsewhere",
                                               [](const std::string& p, const Saver& s) {
                                                   Make(p, "", 0600, s.uid());
                                                   // Without this second name the file would equal the
                                                   // killedBeforeWriting row, which is removed. The
                                                   // link count of 2 is the only difference.
                                                   ASSERT_EQ(::link(p.c_str(),
                                                                    (p + "-elsewhere").c_str()),
                                                             0);
                                               },
                                               false},
                                 LookAlikeCase{"aBootIniWithMoreAfterIt",
                                               [](const std::string& p, const Saver& s) {
                                                   // Comparing only as many bytes as a boot.ini has
                                                   // would miss the five extra ones, so the length
                                                   // matters too.
                                                   Make(p, Whole() + "notes", 0600, s.uid());
                                               },
                                               false},
                                 LookAlikeCase{"symbolicLink",
                                               [](const std::string& p, const Saver& s) {
                                                   // The target looks just like an empty leftover, so a
                                                   // sweep that followed the link would judge wrongly.
                                                   Make(p + "-target", "", 0600, s.uid());
                                                   ASSERT_EQ(::symlink((p + "-target").c_str(),
                                                                       p.c_str()),
                                                             0);
                                                   // The test made the link as root; lchown gives the
                                                   // link itself to the saver, where chown would change
                                                   // the target.
                                                   ASSERT_EQ(::lchown(p.c_str(), s.uid(),
                                                                      static_cast<gid_t>(-1)),
                                                             0);
                                               },
                                               false},
                                 LookAlikeCase{"folder",
                                               [](const std::string& p, const Saver& s) {
                                                   ASSERT_EQ(::mkdir(p.c_str(), 0700), 0);
                                                   ASSERT_EQ(::chown(p.c_str(), s.uid(),
                                                                     static_cast<gid_t>(-1)),
                                                             0);
                                               },
                                               false},
                                 // Starts as a boot.ini does, then holds bytes no text of the
                                 // window's may hold.
                                 LookAlikeCase{"binaryThatStartsLikeABootIni",
                                               [](const std::string& p, const Saver& s) {
                                                   std::string bytes = Whole().substr(0, 8);
                                                   // Appends byte values 0 to 255 over and over without
                                                   // 10 and 13, thus 254 bytes a round, until the file
                                                   // holds 102400 bytes. The first byte after the 8
                                                   // genuine ones is a NUL, and no line end follows
                                                   // them.
                                                   for (int i = 0; bytes.size() < 100 * 1024; ++i)
                                                       if (const char b = static_cast<char>(i);
                                                           b != '\r' && b != '\n')
                                                           bytes += b;
                                                   Make(p, bytes, 0600, s.uid());
                                               },
                                               false},
                                 LookAlikeCase{"namedPipe",
                                               [](const std::string& p, const Saver& s) {
                                                   // A plain open for reading would block here, as no
                                                   // writer ever comes, and the save would hang.
                                                   ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0);
                                                   ASSERT_EQ(::chown(p.c_str(), s.uid(),
                                                                     static_cast<gid_t>(-1)),
                                                             0);
                                               },
                                               false},
                                 // What a killed save of ours leaves goes.
                                 LookAlikeCase{"killedBeforeWriting",
                                               [](const std::string& p, const Saver& s) {
                                                   Make(p, "", 0600, s.uid());
                                               },
                                               true},
                                 LookAlikeCase{"killedWhileWriting",
                                               [](const std::string& p, const Saver& s) {
                                                   // An interrupted write leaves the beginning of the
                                                   // text, here its first 57 bytes.
                                                   Make(p, Whole().substr(0, 57), 0600, s.uid());
                                               },
                                               true},
                                 LookAlikeCase{"killedWithinAColourWord",
                                               [](const std::string& p, const Saver& s) {
                                                   // Cut from OddDefaultBootIni() and not from Whole():
                                                   // the dead save may have been writing other values
                                                   // than the save that now sweeps.
                                                   Make(p, test::OddDefaultBootIni().substr(0, 123),
                                                        0600, s.uid());
                                               },
                                               true},
                                 LookAlikeCase{"killedBeforeTheRename",
                                               [](const std::string& p, const Saver& s) {
                                                   // Complete, and with mode 0644 where the other
                                                   // leftovers have 0600, so neither a finished text
                                                   // nor a wider mode may keep it.
                                                   Make(p, Whole(), 0644, s.uid());
                                               },
                                               true})),
                         [](const auto& info) {
                             // Gives names such as usersNotes_asRoot; the saver's part keeps them
                             // unique, which the test library demands.
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    std::get<0>(info.param).name;
                         });

// The system call a process is blocked in, from /proc/PID/syscall; -1 when it runs or is gone.
// A writer waits at a pipe that has a leftover's name, for a reader to come. The sweep must not
// be that reader: it would release the writer, whose bytes then go nowhere.
TEST(LeftoverSweepTest, aPipeWithALeftoversNameIsNeverOpened) {
    TempDir dir;
    const std::string path = dir / kLookAlike;
    const pid_t writer = test::WriterWaitingAt(path);
    ASSERT_GT(writer, 0);

    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    // Still blocked in its open, so no reader has appeared at the pipe during the save.
    EXPECT_EQ(test::BlockedIn(writer), SYS_openat) << "the sweep released the writer";

    // Now the test becomes the reader. This must come before waitpid, or the writer would never
    // finish; O_NONBLOCK keeps this open from hanging if the writer is already gone.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(writer, &status, 0), writer);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    char byte = 0;
    // The byte waits in the pipe after the writer's exit because `reader` is still open. Getting
    // it here shows that nobody else consumed it.
    EXPECT_EQ(::read(reader, &byte, 1), 1);
    EXPECT_EQ(byte, 'x');
    ::close(reader);
}

// A save in progress holds its file's lock: even a file that looks like a leftover stays then.
TEST(LeftoverSweepTest, aFileSomeoneHoldsTheLockOfStays) {
    TempDir dir;
    const std::string path = dir / kLookAlike;
    // Empty and 0600 like a leftover that goes, so the lock is all that can keep it.
    WriteBytes(path, "", 0600);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // A flock belongs to this open of the file, so it also stands against another open in the same
    // process, and the save needs no child. A shared lock conflicts only with a request for an
    // exclusive one.
    ASSERT_EQ(::flock(fd, LOCK_SH), 0);
    WriteBootIni(dir / "boot.ini", DefaultBootConfiguration());
    // Checked while `fd` is still open, since closing it gives up the lock.
    EXPECT_TRUE(test::Exists(path));
    ::close(fd);
}

} // namespace
} // namespace veltrane
