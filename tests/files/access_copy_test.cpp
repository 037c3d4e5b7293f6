// SPDX-License-Identifier: MIT
// Access control lists and extended attributes: a replaced file keeps exactly those it had, a
// folder's default ACL never widens or narrows it, and a new file gets what any program that
// creates it would give it.
#include "child_process.h"
#include "errors/file_error.h"
#include "file_access.h"
#include "files/boot_ini_file.h"
#include "forwarding_file_system.h"
#include "test_files.h"

#include <acl/libacl.h>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdexcept>
#include <sys/acl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::AclText;
using test::Attribute;
using test::InodeOf;
using test::ModeOf;
using test::SetAcl;
using test::TempDir;
using test::WriteBytes;

const std::string kOld = "an older boot.ini with its own access\r\n";
constexpr uid_t kNamedUser = 4321; // a user the ACLs name, neither saver nor owner

struct Expected {
    std::string acl;
    mode_t mode;
    std::string label;
};

struct AccessCase {
    const char* name;
    // Arranges the folder for a save by `saver` and says what boot.ini must have afterwards.
    std::function<Expected(const TempDir&, uid_t saver)> arrange;

    friend void PrintTo(const AccessCase& c, std::ostream* os) { *os << c.name; }
};

struct Saver {
    const char* name;
    bool unprivileged;

    friend void PrintTo(const Saver& c, std::ostream* os) { *os << c.name; }
};

class AccessCopyTest : public testing::TestWithParam<std::tuple<Saver, AccessCase>> {};

TEST_P(AccessCopyTest, theFileEndsWithExactlyTheAccessItShouldHave) {
    const auto& [saver, row] = GetParam();
    if (saver.unprivileged && !test::RunningAsRoot())
        GTEST_SKIP() << "a save as nobody needs root to arrange";
    TempDir dir;
    if (!test::AclsSupported(dir.path()))
        GTEST_SKIP() << "this file system has no ACLs or no user attributes";
    const uid_t uid = saver.unprivileged ? test::NobodyUser() : ::geteuid();
    const Expected expected = row.arrange(dir, uid);
    const std::string path = dir / "boot.ini";

    EXPECT_EQ(test::SaveInChild(path, {saver.unprivileged, std::nullopt, [] { ::umask(027); }}), 0);
    EXPECT_EQ(test::ReadBytes(path), test::DefaultBootIni());
    EXPECT_EQ(AclText(path), expected.acl);
    EXPECT_EQ(ModeOf(path), expected.mode);
    EXPECT_EQ(Attribute(path, "user.label"), expected.label);
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

Expected OldFileOf(const TempDir& dir, uid_t owner, const char* acl) {
    const std::string path = dir / "boot.ini";
    WriteBytes(path, kOld, 0640);
    EXPECT_EQ(::chown(path.c_str(), owner, static_cast<gid_t>(-1)), 0);
    if (acl) {
        EXPECT_TRUE(SetAcl(path, acl));
    }
    EXPECT_EQ(::setxattr(path.c_str(), "user.label", "card A", 6, 0), 0);
    return {AclText(path), ModeOf(path), "card A"};
}

// What open(path, O_CREAT, 0666) gives a new file in `dir` under the saver's umask.
Expected AsANewFile(const TempDir& dir, uid_t saver) {
    const test::Access made = test::AccessOfANewFile(
        dir.path(), {saver != ::geteuid(), std::nullopt, [] { ::umask(027); }});
    EXPECT_NE(made.mode, 0u);
    return {made.acl, made.mode, "(none)"};
}

constexpr char kDefaultAcl[] = "u::rwx,g::r-x,u:4321:rwx,m::rwx,o::r--";

const Saver kSavers[] = {{"asRoot", false}, {"asNobody", true}};

INSTANTIATE_TEST_SUITE_P(
    Files, AccessCopyTest,
    testing::Combine(
        testing::ValuesIn(kSavers),
        testing::Values(
            // The mask is not the group's bits: copying the mode alone would let the group read.
            AccessCase{"aclAndAttributeKept",
                       [](const TempDir& d, uid_t saver) {
                           return OldFileOf(d, saver, "u::rw-,g::---,u:4321:r--,m::r--,o::---");
                       }},
            AccessCase{"folderDefaultAclNeverReachesAReplacement",
                       [](const TempDir& d, uid_t saver) {
                           const Expected before = OldFileOf(d, saver, nullptr);
                           EXPECT_TRUE(SetAcl(d.path(), kDefaultAcl, ACL_TYPE_DEFAULT));
                           return before;
                       }},
            AccessCase{"newFileUnderADefaultAcl",
                       [](const TempDir& d, uid_t saver) {
                           EXPECT_TRUE(SetAcl(d.path(), kDefaultAcl, ACL_TYPE_DEFAULT));
                           return AsANewFile(d, saver);
                       }},
            AccessCase{"newFileUnderTheUmask",
                       [](const TempDir& d, uid_t saver) { return AsANewFile(d, saver); }})),
    [](const auto& info) {
        return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
    });

// Without /proc (containers, chroots, early boot) a new file gets what the kernel gives it all
// the same: the folder's default ACL is never read through /proc while it can be had otherwise.
class WithoutProc final : public test::ForwardingFileSystem {
public:
    WithoutProc(bool seamLookupFails, bool unnamedFilesRefused)
        : seamLookupFails_(seamLookupFails), unnamedFilesRefused_(unnamedFilesRefused) {}

    int OpenAt(int dir, const std::string& name, int flags, mode_t mode, int& fd) override {
        // As on file systems that cannot make a file without a name.
        if (unnamedFilesRefused_ && (flags & O_TMPFILE) == O_TMPFILE) {
            fd = -1;
            return EOPNOTSUPP;
        }
        return ForwardingFileSystem::OpenAt(dir, name, flags, mode, fd);
    }
    int SetNewFileAccess(int folder, int fd, mode_t mode) override {
        // The lookup through /proc/self/fd, as where /proc is not mounted.
        if (seamLookupFails_)
            return ENOENT;
        return ForwardingFileSystem::SetNewFileAccess(folder, fd, mode);
    }

private:
    bool seamLookupFails_;
    bool unnamedFilesRefused_;
};

struct ProcCase {
    const char* name;
    bool procMounted;
    bool seamLookupFails;
    bool unnamedFilesRefused;
    const char* defaultAcl;

    friend void PrintTo(const ProcCase& c, std::ostream* os) { *os << c.name; }
};

class NewFileWithoutProcTest : public testing::TestWithParam<std::tuple<Saver, ProcCase>> {};

TEST_P(NewFileWithoutProcTest, getsWhatTheKernelGivesANewFile) {
    const auto& [saver, row] = GetParam();
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "unmounting /proc and saving as nobody need root";
    TempDir dir;
    if (!test::AclsSupported(dir.path()))
        GTEST_SKIP() << "this file system has no ACLs or no user attributes";
    ASSERT_TRUE(SetAcl(dir.path(), row.defaultAcl, ACL_TYPE_DEFAULT));
    const uid_t uid = saver.unprivileged ? test::NobodyUser() : ::geteuid();
    const Expected expected = AsANewFile(dir, uid);
    const std::string path = dir / "boot.ini";
    constexpr int kNoNamespace = -3;
    const int result = test::RunInChild(
        {saver.unprivileged, std::nullopt,
         [&] {
             ::umask(027);
             if (!row.procMounted &&
                 (::unshare(CLONE_NEWNS) != 0 ||
                  ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                  ::umount2("/proc", MNT_DETACH) != 0))
                 throw std::runtime_error("no private mount namespace");
         }},
        [&] {
            WithoutProc fs(row.seamLookupFails, row.unnamedFilesRefused);
            try {
                WriteBootIni(path, DefaultBootConfiguration(), fs);
            } catch (const FileError& error) {
                return error.code();
            }
            // Shows that /proc was really gone.
            return row.procMounted || ::access("/proc/self/fd", F_OK) != 0 ? 0 : kNoNamespace;
        });
    if (result == -1 && !row.procMounted)
        GTEST_SKIP() << "no private mount namespace here; the seam's rows decide it";
    ASSERT_EQ(result, 0);
    EXPECT_EQ(AclText(path), expected.acl);
    EXPECT_EQ(ModeOf(path), expected.mode);
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

// The folder's owner alone may use it: the kernel gives a new file 0600 whatever the umask.
constexpr char kOwnerOnly[] = "u::rwx,g::---,o::---";

INSTANTIATE_TEST_SUITE_P(
    Folders, NewFileWithoutProcTest,
    testing::Combine(
        testing::ValuesIn(kSavers),
        testing::Values(ProcCase{"seamLookupFails", true, true, false, kOwnerOnly},
                        ProcCase{"procUnmounted", false, false, false, kOwnerOnly},
                        ProcCase{"procUnmountedNamedUser", false, false, false, kDefaultAcl},
                        // Where no unnamed file can be made, the ACL is read from the folder.
                        ProcCase{"procUnmountedNoUnnamedFiles", false, false, true, kOwnerOnly},
                        ProcCase{"procUnmountedNoUnnamedFilesNamedUser", false, false, true,
                                 kDefaultAcl})),
    [](const auto& info) {
        return std::string(std::get<1>(info.param).name) + "_" + std::get<0>(info.param).name;
    });

// Fails one of the calls that carry access over to the replacement.
class Refusing final : public test::ForwardingFileSystem {
public:
    Refusing(test::Op op, int error) : op_(op), error_(error) {}

protected:
    int Intercept(test::Op op) override { return op == op_ ? error_ : 0; }

private:
    test::Op op_;
    int error_;
};

struct RefusalCase {
    const char* name;
    test::Op op;
    int error;
    friend void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }
};

class AccessNotCopiableTest : public testing::TestWithParam<RefusalCase> {};

// What cannot be carried over to a replacement stays where it is: the file is rewritten in place.
TEST_P(AccessNotCopiableTest, theFileIsRewrittenInPlace) {
    TempDir dir;
    if (!test::AclsSupported(dir.path()))
        GTEST_SKIP() << "this file system has no ACLs or no user attributes";
    const Expected before = OldFileOf(dir, ::geteuid(), "u::rw-,g::---,u:4321:r--,m::r--,o::---");
    const std::string path = dir / "boot.ini";
    const ino_t inode = InodeOf(path);
    Refusing fs(GetParam().op, GetParam().error);
    WriteBootIni(path, DefaultBootConfiguration(), fs);
    EXPECT_EQ(test::ReadBytes(path), test::DefaultBootIni());
    EXPECT_EQ(InodeOf(path), inode);
    EXPECT_EQ(AclText(path), before.acl);
    EXPECT_EQ(Attribute(path, "user.label"), "card A");
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, AccessNotCopiableTest,
    testing::Values(RefusalCase{"aclRefused", test::Op::CopyAccess, EPERM},
                    RefusalCase{"aclUnsupported", test::Op::CopyAccess, ENOTSUP},
                    RefusalCase{"attributeRefused", test::Op::CopyAttributes, EPERM}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace veltrane
