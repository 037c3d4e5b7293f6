// SPDX-License-Identifier: MIT
// Who may do what with the file veltrane-cli saves: a file it replaces keeps its owner, group,
// permission bits, access control list and attributes, whoever saves it; a new file gets what
// any program creating it would, the umask or the folder's default ACL, /proc or not, which
// never reaches a replacement. A folder that may be written but not read is saved to like any
// other.
#include "child_process.h"
#include "cli_runner.h"
#include "file_access.h"
#include "test_files.h"

#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::Access;
using test::TempDir;

// A boot.ini of empty texts: replaced without a question.
const std::string& kOld = test::EmptyBootIni();
constexpr char kDefaultAcl[] = "u::rwx,g::r-x,u:4321:rwx,m::rwx,o::r--";
constexpr mode_t kUmask = 027;

struct Saver {
    const char* name;
    bool unprivileged;

    uid_t uid() const { return unprivileged ? test::NobodyUser() : ::geteuid(); }
    gid_t gid() const { return unprivileged ? test::NobodyGroup() : ::getegid(); }
    // The program's environment: this user, with a umask that differs from the usual one.
    std::function<bool()> inChild() const {
        return [this] {
            ::umask(kUmask);
            return !unprivileged || test::BecomeNobody();
        };
    }
    friend void PrintTo(const Saver& s, std::ostream* os) { *os << s.name; }
};

// boot.ini as another program left it, owned by `owner`, with `acl` if any and an attribute.
Access OldFile(const TempDir& dir, uid_t owner, gid_t group, mode_t mode, const char* acl) {
    const std::string path = dir / "boot.ini";
    test::WriteBytes(path, kOld, mode);
    EXPECT_EQ(::chown(path.c_str(), owner, group), 0);
    EXPECT_EQ(::chmod(path.c_str(), mode), 0); // a change of owner clears set-ID bits
    if (acl) {
        EXPECT_TRUE(test::SetAcl(path, acl));
    }
    EXPECT_EQ(::setxattr(path.c_str(), "user.label", "card A", 6, 0), 0);
    return test::AccessOf(path);
}

Access NewFile(const TempDir& dir, const Saver& saver) {
    return test::AccessOfANewFile(dir.path(),
                                  {saver.unprivileged, std::nullopt, [] { ::umask(kUmask); }});
}

struct AccessCase {
    const char* name;
    bool rootOnly; // arranges a file that only root may save
    // Arranges the folder and says what boot.ini must have after the save.
    std::function<Access(const TempDir&, const Saver&)> arrange;

    friend void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }
};

const AccessCase kCases[] = {
    // The mask is not the group's bits: copying the mode alone would let the group read.
    {"aclAndAttributeKept", false,
     [](const TempDir& d, const Saver& s) {
         return OldFile(d, s.uid(), s.gid(), 0640, "u::rw-,g::---,u:4321:r--,m::r--,o::---");
     }},
    {"anotherUsersFileKeepsItsOwnerGroupAndSetIdBits", true,
     [](const TempDir& d, const Saver&) {
         return OldFile(d, test::NobodyUser(), test::NobodyGroup(), 06755, nullptr);
     }},
    {"folderDefaultAclNeverReachesAReplacement", false,
     [](const TempDir& d, const Saver& s) {
         const Access before = OldFile(d, s.uid(), s.gid(), 0640, nullptr);
         EXPECT_TRUE(test::SetAcl(d.path(), kDefaultAcl, ACL_TYPE_DEFAULT));
         return before;
     }},
    {"newFileUnderADefaultAcl", false,
     [](const TempDir& d, const Saver& s) {
         EXPECT_TRUE(test::SetAcl(d.path(), kDefaultAcl, ACL_TYPE_DEFAULT));
         return NewFile(d, s);
     }},
    {"newFileUnderTheUmask", false, [](const TempDir& d, const Saver& s) { return NewFile(d, s); }},
};

const Saver kSavers[] = {{"asRoot", false}, {"asNobody", true}};

class CliSaveAccessTest : public testing::TestWithParam<std::tuple<Saver, AccessCase>> {};

TEST_P(CliSaveAccessTest, theFileEndsWithTheAccessItShouldHave) {
    const auto& [saver, row] = GetParam();
    if ((saver.unprivileged || row.rootOnly) && !test::RunningAsRoot())
        GTEST_SKIP() << "other users' files need root to arrange";
    TempDir dir;
    if (!test::AclsSupported(dir.path()))
        GTEST_SKIP() << "this file system has no ACLs or no user attributes";
    const Access expected = row.arrange(dir, saver);
    ASSERT_NE(expected.mode, 0u);

    const test::Outcome outcome =
        test::RunCli(dir.path(), {"write", "boot.ini"}, nullptr, std::nullopt, saver.inChild());
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(test::ReadBytes(dir / "boot.ini"), test::DefaultBootIni());
    EXPECT_EQ(test::AccessOf(dir / "boot.ini"), expected);
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

// Every case for each saver, but for what only root may save.
std::vector<std::tuple<Saver, AccessCase>> SaversAndCases() {
    std::vector<std::tuple<Saver, AccessCase>> rows;
    for (const Saver& saver : kSavers)
        for (const AccessCase& row : kCases)
            if (!(saver.unprivileged && row.rootOnly))
                rows.emplace_back(saver, row);
    return rows;
}

INSTANTIATE_TEST_SUITE_P(Files, CliSaveAccessTest, testing::ValuesIn(SaversAndCases()),
                         [](const auto& info) {
                             return std::string(std::get<1>(info.param).name) + "_" +
                                    std::get<0>(info.param).name;
                         });

class NewFileWithoutProcTest : public testing::TestWithParam<const char*> {};

// Where /proc is not mounted (containers, chroots), a new file gets what the kernel gives it
// all the same: the umask, or the folder's default ACL where it has one.
TEST_P(NewFileWithoutProcTest, getsWhatAnyProgramCreatingItWould) {
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "unmounting /proc needs root";
#if defined(__SANITIZE_ADDRESS__)
    // The sanitizers' runtime reads its settings and the program's threads from /proc.
    GTEST_SKIP() << "the sanitizers need /proc";
#endif
    TempDir dir;
    if (!test::AclsSupported(dir.path()))
        GTEST_SKIP() << "this file system has no ACLs or no user attributes";
    if (*GetParam()) {
        ASSERT_TRUE(test::SetAcl(dir.path(), GetParam(), ACL_TYPE_DEFAULT));
    }
    const Access expected = NewFile(dir, kSavers[0]);
    const test::Outcome outcome =
        test::RunCli(dir.path(), {"write", "boot.ini"}, nullptr, std::nullopt, [] {
            ::umask(kUmask);
            return ::unshare(CLONE_NEWNS) == 0 &&
                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::umount2("/proc", MNT_DETACH) == 0;
        });
    if (outcome.status == 127)
        GTEST_SKIP() << "this machine does not let /proc be unmounted";
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(test::AccessOf(dir / "boot.ini"), expected);
}

INSTANTIATE_TEST_SUITE_P(Folders, NewFileWithoutProcTest,
                         testing::Values("", kDefaultAcl, "u::rwx,g::---,o::---"),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.index == 0   ? "umask"
                                                : info.index == 1 ? "namedUsersDefaultAcl"
                                                                  : "ownersOnlyDefaultAcl");
                         });

struct FolderCase {
    const char* name;
    mode_t mode;
    bool nobodysFolder;
    bool existing; // nobody's boot.ini is there before the save

    friend void PrintTo(const FolderCase& c, std::ostream* os) { *os << c.name; }
};

class WriteOnlyFolderTest : public testing::TestWithParam<FolderCase> {};

// Names can be made there but not listed, and the folder cannot be opened to be flushed.
TEST_P(WriteOnlyFolderTest, isSavedToLikeAnyOther) {
    const FolderCase& row = GetParam();
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "a save as nobody needs root to arrange";
    TempDir dir;
    const std::string folder = dir / "drop";
    ASSERT_EQ(::mkdir(folder.c_str(), 0755), 0);
    if (row.existing) {
        test::WriteBytes(folder + "/boot.ini", kOld);
        ASSERT_EQ(::chown((folder + "/boot.ini").c_str(), test::NobodyUser(), test::NobodyGroup()),
                  0);
    }
    if (row.nobodysFolder) {
        ASSERT_EQ(::chown(folder.c_str(), test::NobodyUser(), test::NobodyGroup()), 0);
    }
    ASSERT_EQ(::chmod(folder.c_str(), row.mode), 0);
    const test::Outcome outcome = test::RunCli(dir.path(), {"write", "drop/boot.ini"}, nullptr,
                                               std::nullopt, test::BecomeNobody);
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(test::ReadBytes(folder + "/boot.ini"), test::DefaultBootIni());
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Folders, WriteOnlyFolderTest,
                         testing::Values(FolderCase{"anyonesDropFolderNewFile", 0733, false, false},
                                         FolderCase{"anyonesDropFolderSavedAgain", 0733, false,
                                                    true},
                                         FolderCase{"ownFolderNewFile", 0300, true, false},
                                         FolderCase{"ownFolderSavedAgain", 0300, true, true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace veltrane
