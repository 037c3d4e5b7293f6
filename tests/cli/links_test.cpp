// SPDX-License-Identifier: MIT
// Symbolic links on the way to the file veltrane-cli saves are followed as the kernel follows
// them, and the link that names the file stays a link. The one exception is the kernel's own
// protected_symlinks rule, kept whatever the machine's setting: a link in a sticky folder anyone
// may write, made by neither the saver nor the folder's owner, is refused, and what it leads to
// is left as it is. Links to folders further up are the kernel's business.
#include "child_process.h"
#include "cli_runner.h"
#include "errors/file_error.h"
#include "test_files.h"
#include "words/error_words.h"

#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::TempDir;

const std::string& kOld = test::EmptyBootIni();

void Folder(const std::string& path, mode_t mode, uid_t owner) {
    ASSERT_EQ(::mkdir(path.c_str(), 0755), 0);
    ASSERT_EQ(::chown(path.c_str(), owner, static_cast<gid_t>(-1)), 0);
    ASSERT_EQ(::chmod(path.c_str(), mode), 0); // mkdir's mode passes the umask
}

void Link(const std::string& target, const std::string& at, uid_t owner) {
    ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0);
    ASSERT_EQ(::lchown(at.c_str(), owner, static_cast<gid_t>(-1)), 0);
}

const uid_t kRoot = 0;

struct LinkCase {
    const char* name;
    std::function<void(const TempDir&)> arrange;
    std::string saved;  // the path given to write
    std::string target; // where the link leads
    bool followed;

    friend void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }
};

const LinkCase kCases[] = {
    {"ownLink",
     [](const TempDir& d) {
         test::WriteBytes(d / "real.ini", kOld);
         Link("real.ini", d / "boot.ini", kRoot);
     },
     "boot.ini", "real.ini", true},
    {"chainOfRelativeLinks",
     [](const TempDir& d) {
         Folder(d / "card", 0755, kRoot);
         Folder(d / "card/gp32", 0755, kRoot);
         test::WriteBytes(d / "card/gp32/boot.ini", kOld);
         Link("card/gp32/boot.ini", d / "first", kRoot);
         Link("first", d / "second", kRoot);
     },
     "second", "card/gp32/boot.ini", true},
    {"danglingLinkMakesItsFile", [](const TempDir& d) { Link("made.ini", d / "boot.ini", kRoot); },
     "boot.ini", "made.ini", true},
    // As /tmp: what another user's link there leads to is not for this user to write.
    {"anotherUsersLinkInAStickyFolderAnyoneMayWrite",
     [](const TempDir& d) {
         Folder(d / "tmp", 01777, kRoot);
         test::WriteBytes(d / "settings.conf", "root's settings\n");
         Link("../settings.conf", d / "tmp/boot.ini", test::NobodyUser());
     },
     "tmp/boot.ini", "settings.conf", false},
    {"anotherUsersDanglingLinkInAStickyFolderAnyoneMayWrite",
     [](const TempDir& d) {
         Folder(d / "tmp", 01777, kRoot);
         Link("../planted.conf", d / "tmp/boot.ini", test::NobodyUser());
     },
     "tmp/boot.ini", "planted.conf", false},
    {"theStickyFoldersOwnersLink",
     [](const TempDir& d) {
         Folder(d / "tmp", 01777, test::NobodyUser());
         test::WriteBytes(d / "real.ini", kOld);
         Link("../real.ini", d / "tmp/boot.ini", test::NobodyUser());
     },
     "tmp/boot.ini", "real.ini", true},
    {"ownLinkInAnotherUsersStickyFolder",
     [](const TempDir& d) {
         Folder(d / "tmp", 01777, test::NobodyUser());
         test::WriteBytes(d / "real.ini", kOld);
         Link("../real.ini", d / "tmp/boot.ini", kRoot);
     },
     "tmp/boot.ini", "real.ini", true},
    {"anotherUsersLinkInAStickyFolderNotEveryoneMayWrite",
     [](const TempDir& d) {
         Folder(d / "tmp", 01775, kRoot);
         test::WriteBytes(d / "real.ini", kOld);
         Link("../real.ini", d / "tmp/boot.ini", test::NobodyUser());
     },
     "tmp/boot.ini", "real.ini", true},
    {"anotherUsersLinkToAFolderFurtherUp",
     [](const TempDir& d) {
         Folder(d / "tmp", 01777, kRoot);
         Folder(d / "real", 0755, kRoot);
         test::WriteBytes(d / "real/boot.ini", kOld);
         Link("../real", d / "tmp/card", test::NobodyUser());
     },
     "tmp/card/boot.ini", "real/boot.ini", true},
};

class CliLinkTest : public testing::TestWithParam<LinkCase> {};

TEST_P(CliLinkTest, isFollowedUnlessTheKernelWouldRefuseIt) {
    const LinkCase& row = GetParam();
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "links of other users need root to arrange";
    TempDir dir;
    row.arrange(dir);
    const std::string target = dir / row.target;
    const std::string before = test::Exists(target) ? test::ReadBytes(target) : "(no file)";
    struct stat named {};
    ASSERT_EQ(::lstat((dir / row.saved).c_str(), &named), 0);
    const test::Outcome outcome = test::RunCli(dir.path(), {"write", row.saved});
    // The link that names the file stays where it is, leading where it led.
    struct stat after {};
    ASSERT_EQ(::lstat((dir / row.saved).c_str(), &after), 0);
    if (S_ISLNK(named.st_mode)) {
        EXPECT_EQ(after.st_ino, named.st_ino);
    }
    if (row.followed) {
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(test::ReadBytes(target), test::DefaultBootIni());
    } else {
        EXPECT_EQ(outcome.status, 1);
        EXPECT_EQ(outcome.err,
                  "veltrane-cli: " +
                      words::ErrorBoxText(words::Message(
                          FileError({.problem = FileProblem::UntrustedLink, .file = row.saved}))) +
                      "\n");
        EXPECT_EQ(test::Exists(target) ? test::ReadBytes(target) : "(no file)", before);
    }
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(SymbolicLinks, CliLinkTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace veltrane
