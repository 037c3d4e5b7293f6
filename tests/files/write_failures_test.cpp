// SPDX-License-Identifier: MIT
// Every way a save can go: the error a user sees, and that the file on disk is either the old
// one or the complete new one, still with its owner, group, mode and links, and with no
// temporary file left behind.
#include "child_process.h"
#include "errors/file_error.h"
#include "files/boot_ini_file.h"
#include "format/boot_configuration.h"
#include "test_files.h"

#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <optional>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::ChildOptions;
using test::Exists;
using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// At 53 bytes this fits under the 64-byte limit used by the file size rows, so the old content can
// still be written back in place there. Keep it shorter than that limit.
const std::string kOld = "a previous boot.ini that must survive a failed save\r\n";

const std::string& NewBytes() {
    return test::DefaultBootIni();
}

// Special: the path holds something else that `verify` checks.
enum class After { Old, New, Absent, Special };

// The two paths differ when the save goes through a link: in the symbolicLink row savePath is
// `boot.ini` and finalPath is `real/boot.ini`. In fileUsedAsFolder, finalPath is the file standing
// where a folder was expected.
struct Arranged {
    std::string savePath;  // what the user picked
    std::string finalPath; // the file that holds the result
};

// Owner, group, permission bits and number of names the file must have afterwards.
struct Meta {
    // A function, so the id is looked up while the row is being checked and not when the table is
    // built.
    std::function<uid_t()> owner;
    std::function<gid_t()> group;
    // Compared with all twelve mode bits, so set-ID and sticky bits count: a file arranged as
    // 06775 must not come back as 0775.
    mode_t mode;
    // A count of 2 proves that the save wrote into the shared file; replacing it by rename would
    // leave the new file with a count of 1.
    nlink_t links;
};

// Rows are filled in by position. A row that needs `verify` therefore has to spell out `meta` and
// `needsRoot` first, even when they keep their defaults.
struct SaveCase {
    const char* name;
    std::function<Arranged(const TempDir&)> arrange;
    ChildOptions saver;
    int code; // 0: the save completes
    After after;
    std::optional<Meta> meta = std::nullopt;
    bool needsRoot = false; // to arrange files of other users
    std::function<void(const TempDir&)> verify = [](const TempDir&) {};

    // GoogleTest finds this through argument-dependent lookup and prints the row's name in failure
    // messages instead of the raw bytes of the struct.
    friend void PrintTo(const SaveCase& c, std::ostream* os) { *os << c.name; }
};

class SaveTest : public testing::TestWithParam<SaveCase> {};

// Arranges the files, saves in a child process, then compares content, metadata and leftovers from
// the parent. The child keeps a row's dropped privileges or file size limit from sticking to the
// test process and the rows after it.
TEST_P(SaveTest, reportsTheCodeAndKeepsOldOrNewFileWithItsOwnerModeAndLinks) {
    const SaveCase& row = GetParam();
    if (row.needsRoot && !test::RunningAsRoot())
        GTEST_SKIP() << "arranging this needs root";
    TempDir dir;
    const Arranged arranged = row.arrange(dir);

    // An expectation and not an assertion, so the state of the file is still checked when the code
    // is wrong.
    EXPECT_EQ(test::SaveInChild(arranged.savePath, row.saver), row.code);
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
    // Rows that expect After::Absent leave `meta` unset, because the lstat below would fail for
    // them.
    if (row.meta) {
        struct stat status {};
        // Has to stop the test on failure: the zeroed `status` has user and group 0 and would pass
        // for a file of root's.
        ASSERT_EQ(::lstat(arranged.finalPath.c_str(), &status), 0);
        EXPECT_EQ(status.st_uid, row.meta->owner());
        EXPECT_EQ(status.st_gid, row.meta->group());
        // The mask drops the file type bits: a regular file reports 0100644, which becomes 0644.
        EXPECT_EQ(status.st_mode & 07777, row.meta->mode);
        EXPECT_EQ(status.st_nlink, row.meta->links);
    }
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
    row.verify(dir);
}

Arranged Plain(const TempDir& dir, const std::string& name) {
    return {dir / name, dir / name};
}

// With mode 0444 the save must fail with code 5 even for root. The kernel lets root write such a
// file, so the refusal has to come from the saving code looking at the mode.
Arranged OldFile(const TempDir& dir, unsigned mode = 0644) {
    WriteBytes(dir / "boot.ini", kOld, mode);
    return Plain(dir, "boot.ini");
}

// Ownership goes first because changing it can clear the set-ID bits; in the other order 06775
// could end up as 0775. lchown acts on a link itself and not on its target. The function returns
// void because the ASSERT macros require it.
void Own(const std::string& path, uid_t owner, gid_t group, mode_t mode) {
    ASSERT_EQ(::lchown(path.c_str(), owner, group), 0);
    // Mode 0 means leave the mode alone. Links need that: chmod follows them, so it would change
    // the target or fail on a dangling link.
    if (mode) {
        ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    }
}

Arranged NobodysFile(const TempDir& dir, mode_t mode) {
    const Arranged arranged = OldFile(dir);
    Own(arranged.finalPath, test::NobodyUser(), test::NobodyGroup(), mode);
    return arranged;
}

Arranged ReadOnlyFolder(const TempDir& dir, bool withFile) {
    ::mkdir((dir / "card").c_str(), 0777);
    // The file has to exist before the folder becomes 0555, which stops an ordinary user from
    // adding it. Its mode 0666 lets the unprivileged saver write a file that belongs to the test's
    // user.
    if (withFile)
        WriteBytes(dir / "card/boot.ini", kOld, 0666);
    ::chmod((dir / "card").c_str(), 0555);
    return Plain(dir, "card/boot.ini");
}

// A folder `card` with `mode` that `owner` owns, holding nobody's boot.ini when `withFile`.
Arranged WriteOnlyFolder(const TempDir& dir, mode_t mode, uid_t owner, bool withFile) {
    ::mkdir((dir / "card").c_str(), 0777);
    if (withFile) {
        WriteBytes(dir / "card/boot.ini", kOld, 0644);
        Own(dir / "card/boot.ini", test::NobodyUser(), test::NobodyGroup(), 0644);
    }
    // Done last, once the file is in place. The same number serves as user and group. Mode 0733
    // gives others write and search but no read, so they can add and rename files yet cannot open
    // the folder for reading.
    Own(dir / "card", owner, owner, mode);
    return Plain(dir, "card/boot.ini");
}

// Both names lead to one inode. A save by rename would give `boot.ini` a new inode and leave
// `other.ini` with the old bytes, so the rows using this look at both names.
Arranged SecondName(const TempDir& dir) {
    const Arranged arranged = OldFile(dir);
    (void)!::link(arranged.finalPath.c_str(), (dir / "other.ini").c_str());
    return arranged;
}

// lstat looks at the link itself, so a dangling link counts as a link too.
bool IsLink(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISLNK(status.st_mode);
}

// A folder that anyone may write, like /tmp, holding a link `boot.ini` to `target`, made by
// `linkOwner`. The folder belongs to `folderOwner`.
Arranged LinkInSharedFolder(const TempDir& dir, uid_t folderOwner, uid_t linkOwner,
                            bool targetExists) {
    ::mkdir((dir / "shared").c_str(), 0777);
    // The mode mkdir was given is cut down by the umask, while the chmod in Own sets exactly
    // 01777, sticky bit included. Without that bit the link rule under test would not apply.
    Own(dir / "shared", folderOwner, folderOwner, 01777);
    if (targetExists)
        WriteBytes(dir / "private.ini", kOld, 0644);
    (void)!::symlink((dir / "private.ini").c_str(), (dir / "shared/boot.ini").c_str());
    // Gives the link its own owner, which is what the rule compares with the saver and with the
    // folder's owner.
    Own(dir / "shared/boot.ini", linkOwner, linkOwner, 0);
    return {dir / "shared/boot.ini", dir / "private.ini"};
}

// Catches a save that renames its new file over the link: the path would then be a regular file,
// and the target would be left as it was.
void StillALink(const TempDir& dir) {
    EXPECT_TRUE(IsLink(dir / "shared/boot.ini"));
}

// Evaluated in the test process and not in the saving child. For readOnlyFolderWritableFile this
// means the file must still belong to the test's user although an unprivileged child saved it.
uid_t Me() {
    return ::geteuid();
}
gid_t MyGroup() {
    return ::getegid();
}
uid_t Root() {
    return 0;
}
constexpr uid_t kStranger = 4321; // neither the saver, nor nobody, nor root

// No change of user and no size limit; when the tests run as root, the saver is root as well.
const ChildOptions kAsMe{};
const ChildOptions kUnprivileged{true, std::nullopt};

// The last argument turns each row's name into part of a test name, so names must be unique and
// free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Targets, SaveTest,
    testing::Values(
        SaveCase{"missingFolder", [](const TempDir& d) { return Plain(d, "nope/boot.ini"); },
                 kAsMe, 3, After::Absent},
        SaveCase{"fileUsedAsFolder",
                 [](const TempDir& d) {
                     // A regular file in the middle of the path gets the same code 3 as a missing
                     // folder, and its own content must stay as it was.
                     WriteBytes(d / "card", kOld);
                     return Arranged{d / "card/boot.ini", d / "card"};
                 },
                 kAsMe, 3, After::Old},
        SaveCase{"readOnlyFile", [](const TempDir& d) { return OldFile(d, 0444); }, kAsMe, 5,
                 After::Old},
        SaveCase{"readOnlyFileUnprivileged", [](const TempDir& d) { return OldFile(d, 0444); },
                 kUnprivileged, 5, After::Old},
        SaveCase{"folderAsTarget",
                 [](const TempDir& d) {
                     ::mkdir((d / "boot.ini").c_str(), 0777);
                     return Plain(d, "boot.ini");
                 },
                 kAsMe, 5, After::Special, std::nullopt, false,
                 [](const TempDir& d) {
                     // The folder is still there, untouched.
                     struct stat status {};
                     ASSERT_EQ(::lstat((d / "boot.ini").c_str(), &status), 0);
                     EXPECT_TRUE(S_ISDIR(status.st_mode));
                 }},
        SaveCase{"pipe",
                 [](const TempDir& d) {
                     ::mkfifo((d / "boot.ini").c_str(), 0666);
                     // Opening a pipe normally waits for the other end, so a save that opened it
                     // without checking its type could hang. After::Special also keeps ReadBytes
                     // away from it.
                     return Plain(d, "boot.ini");
                 },
                 kAsMe, 5, After::Special, std::nullopt, false,
                 [](const TempDir& d) {
                     struct stat status {};
                     ASSERT_EQ(::lstat((d / "boot.ini").c_str(), &status), 0);
                     EXPECT_TRUE(S_ISFIFO(status.st_mode));
                 }},
        // Written in place: the folder takes no new file, but the file is writable.
        SaveCase{"readOnlyFolderWritableFile",
                 [](const TempDir& d) { return ReadOnlyFolder(d, true); }, kUnprivileged, 0,
                 After::New, Meta{Me, MyGroup, 0666, 1}},
        SaveCase{"readOnlyFolderNewFile",
                 [](const TempDir& d) { return ReadOnlyFolder(d, false); }, kUnprivileged, 5,
                 After::Absent},
        // A folder one may write but not read cannot be flushed: the save still succeeded.
        SaveCase{"writeOnlyFolderOfAnotherUser",
                 [](const TempDir& d) { return WriteOnlyFolder(d, 0733, Root(), true); },
                 kUnprivileged, 0, After::New,
                 Meta{test::NobodyUser, test::NobodyGroup, 0644, 1}, true},
        SaveCase{"writeOnlyFolderOfAnotherUserNewFile",
                 [](const TempDir& d) { return WriteOnlyFolder(d, 0733, Root(), false); },
                 kUnprivileged, 0, After::New, std::nullopt, true},
        SaveCase{"ownWriteOnlyFolder",
                 [](const TempDir& d) {
                     // Mode 0300 leaves even the owner without read permission, so owning the
                     // folder does not help the saver to open it for reading.
                     return WriteOnlyFolder(d, 0300, test::NobodyUser(), true);
                 },
                 kUnprivileged, 0, After::New,
                 Meta{test::NobodyUser, test::NobodyGroup, 0644, 1}, true},
        // A file-size limit is reported as what it is, not as a full disk.
        SaveCase{"fileSizeLimit64", [](const TempDir& d) { return OldFile(d); },
                 ChildOptions{false, 64}, 223, After::Old, Meta{Me, MyGroup, 0644, 1}},
        SaveCase{"fileSizeLimit0NewFile", [](const TempDir& d) { return Plain(d, "boot.ini"); },
                 ChildOptions{false, 0}, 223, After::Absent},
        SaveCase{"fileSizeLimitInPlace", SecondName, ChildOptions{false, 64}, 223, After::Old,
                 Meta{Me, MyGroup, 0644, 2},
                 false,
                 [](const TempDir& d) { EXPECT_EQ(ReadBytes(d / "other.ini"), kOld); }},
        SaveCase{"secondHardLinkKeepsSharingTheFile", SecondName, kAsMe, 0, After::New,
                 Meta{Me, MyGroup, 0644, 2},
                 false,
                 [](const TempDir& d) { EXPECT_EQ(ReadBytes(d / "other.ini"), NewBytes()); }},
        SaveCase{"symbolicLink",
                 [](const TempDir& d) {
                     ::mkdir((d / "real").c_str(), 0777);
                     WriteBytes(d / "real/boot.ini", kOld);
                     (void)!::symlink("real/boot.ini", (d / "boot.ini").c_str());
                     // The link's target is relative, so it has to be resolved from the folder
                     // that holds the link and not from the saver's working directory.
                     return Arranged{d / "boot.ini", d / "real/boot.ini"};
                 },
                 kAsMe, 0, After::New, std::nullopt, false,
                 [](const TempDir& d) { EXPECT_TRUE(IsLink(d / "boot.ini")); }},
        SaveCase{"danglingLink",
                 [](const TempDir& d) {
                     (void)!::symlink((d / "later.ini").c_str(), (d / "boot.ini").c_str());
                     // The target does not exist yet: the save must create `later.ini` through the
                     // link and not put a regular file in the link's place.
                     return Arranged{d / "boot.ini", d / "later.ini"};
                 },
                 kAsMe, 0, After::New, std::nullopt, false,
                 [](const TempDir& d) { EXPECT_TRUE(IsLink(d / "boot.ini")); }},
        // Root keeps another user's file theirs, private and without gaining set-ID rights.
        SaveCase{"rootSavesAnotherUsersPrivateFile",
                 [](const TempDir& d) { return NobodysFile(d, 0600); }, kAsMe, 0, After::New,
                 Meta{test::NobodyUser, test::NobodyGroup, 0600, 1}, true},
        SaveCase{"rootSavesAnotherUsersSetIdFile",
                 [](const TempDir& d) { return NobodysFile(d, 06775); }, kAsMe, 0, After::New,
                 Meta{test::NobodyUser, test::NobodyGroup, 06775, 1}, true},
        // A user who may write another user's file but not give a file away writes in place.
        SaveCase{"groupWritableFileOfAnotherUser",
                 [](const TempDir& d) {
                     const Arranged arranged = OldFile(d);
                     // Nobody gets write access here through the group alone, since root owns the
                     // file and 0664 lets others just read. A new file made by nobody could not be
                     // given to root.
                     Own(arranged.finalPath, Root(), test::NobodyGroup(), 0664);
                     return arranged;
                 },
                 kUnprivileged, 0, After::New, Meta{Root, test::NobodyGroup, 0664, 1}, true},
        // Links in a shared sticky folder are followed only as the kernel's protected_symlinks
        // rule allows, whatever the machine's setting.
        SaveCase{"strangersLinkInSharedFolder",
                 [](const TempDir& d) {
                     // Saver and folder owner are both root and the link is nobody's, so neither
                     // match that would permit following it exists. `private.ini` must keep its
                     // old bytes.
                     return LinkInSharedFolder(d, Root(), test::NobodyUser(), true);
                 },
                 kAsMe, 5, After::Old, Meta{Root, Root, 0644, 1}, true, StillALink},
        SaveCase{"strangersDanglingLinkInSharedFolder",
                 [](const TempDir& d) {
                     // Refusing the link must also mean that no `private.ini` is created at its
                     // target.
                     return LinkInSharedFolder(d, Root(), test::NobodyUser(), false);
                 },
                 kAsMe, 5, After::Absent, std::nullopt, true, StillALink},
        SaveCase{"strangersLinkInSharedFolderUnprivileged",
                 [](const TempDir& d) { return LinkInSharedFolder(d, Root(), kStranger, false); },
                 kUnprivileged, 5, After::Absent, std::nullopt, true, StillALink},
        SaveCase{"ownLinkInSharedFolder",
                 [](const TempDir& d) { return LinkInSharedFolder(d, Root(), Root(), true); },
                 kAsMe, 0, After::New, std::nullopt, true, StillALink},
        // The saver's own link is followed in a shared folder of whoever's.
        SaveCase{"ownLinkInAnotherUsersSharedFolder",
                 [](const TempDir& d) {
                     // The saver and the link's owner are both root, which is enough although the
                     // folder belongs to nobody.
                     return LinkInSharedFolder(d, test::NobodyUser(), Root(), true);
                 },
                 kAsMe, 0, After::New, std::nullopt, true, StillALink},
        SaveCase{"folderOwnersLinkInSharedFolder",
                 [](const TempDir& d) {
                     // Here the link's owner matches the folder's owner, the other case in which
                     // root may follow a link that is not its own.
                     return LinkInSharedFolder(d, test::NobodyUser(), test::NobodyUser(), true);
                 },
                 kAsMe, 0, After::New, std::nullopt, true, StillALink},
        SaveCase{"strangersLinkInFolderNotShared",
                 [](const TempDir& d) {
                     // Same owners as strangersLinkInSharedFolder, which is refused. Taking away
                     // the sticky bit afterwards is the one difference, so this row pins the
                     // refusal to that bit.
                     const Arranged arranged =
                         LinkInSharedFolder(d, Root(), test::NobodyUser(), true);
                     ::chmod((d / "shared").c_str(), 0777);
                     return arranged;
                 },
                 kAsMe, 0, After::New, std::nullopt, true, StillALink}),
    [](const auto& info) { return info.param.name; });

// With both flags false the file has one name and root saves it in a folder it can write to, which
// is the rename case.
struct FullDiskCase {
    const char* name;
    bool secondName;   // in place, because the file has another name
    bool unprivileged; // in place, because nobody may not add files to the folder

    friend void PrintTo(const FullDiskCase& c, std::ostream* os) { *os << c.name; }
};

class FullDiskTest : public testing::TestWithParam<FullDiskCase> {};

// A real full disk: a 64 KiB file system of its own, filled up before the save, which would
// make the file some 6,000 bytes long.
TEST_P(FullDiskTest, keepsTheOldFileWhole) {
    const FullDiskCase& row = GetParam();
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "mounting a small disk needs root; the file size limit rows cover this";
    TempDir dir;
    const std::string card = dir / "card";
    const std::string path = card + "/boot.ini";
    // Negative, so they cannot be mistaken for a completed save (0) or for the code expected at
    // the end.
    constexpr int kCannotMount = -2, kOldChanged = -3;
    BootConfiguration big = DefaultBootConfiguration();
    // The size matters for the in-place rows. With 4 KiB pages the old 53 bytes already occupy one
    // page, so a new file of up to 4,096 bytes could fit into it and succeed on a full disk; 6,000
    // bytes need a second page.
    big.EntryNames[0] = std::string(6000, 'n');
    const int result = test::RunInChild({}, [&] {
        // The mount lives only in this child's view of the file systems.
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mkdir(card.c_str(), 0777) != 0 ||
            ::mount("tmpfs", card.c_str(), "tmpfs", 0, "size=64k,mode=0777") != 0)
            return kCannotMount;
        // Must come before the filler, while there is still room for the old file.
        WriteBytes(path, kOld, 0666);
        if (row.secondName)
            (void)!::link(path.c_str(), (card + "/other.ini").c_str());
        const int filler = ::open((card + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
        const std::string block(4096, 'f');
        // A full file system makes write return -1, which ends the loop. A failed open ends it
        // too, because writing to descriptor -1 is an error.
        while (::write(filler, block.data(), block.size()) > 0) {
        }
        ::close(filler);
        // Follows the mounting and filling, which are done as root. Nobody then owns `boot.ini`
        // and can write it, but 0755 on root's folder keeps nobody from adding a temporary file.
        if (row.unprivileged) {
            (void)!::chown(path.c_str(), test::NobodyUser(), test::NobodyGroup());
            ::chmod(card.c_str(), 0755);
            // The order is fixed: once setuid has given up root, the process may no longer change
            // its groups.
            if (::setgroups(0, nullptr) != 0 || ::setgid(test::NobodyGroup()) != 0 ||
                ::setuid(test::NobodyUser()) != 0)
                return kCannotMount;
        }
        int code = 0;
        try {
            WriteBootIni(path, big);
        } catch (const FileError& error) {
            code = error.code();
        }
        // Checked inside the child because the parent does not see this mount; in its view `card`
        // is an empty folder. The outcome travels back as the child's result.
        if (ReadBytes(path) != kOld || !test::TemporaryFilesBelow(card).empty())
            return kOldChanged;
        return code;
    });
    // Skipped from the parent, since a skip raised in the child would not reach this test's
    // result. Failing to drop privileges ends up here as well.
    if (result == kCannotMount)
        GTEST_SKIP() << "no mount namespace on this machine";
    // A full disk has its own code, distinct from the 223 of the file size limit. A save that
    // wrongly succeeds yields 0, and a damaged old file or a leftover yields kOldChanged, so both
    // fail here.
    EXPECT_EQ(result, 101);
}

// The two in-place rows get there for different reasons, a second name and a folder closed to the
// saver, and both overwrite the only copy of the old bytes on the disk.
INSTANTIATE_TEST_SUITE_P(Disks, FullDiskTest,
                         testing::Values(FullDiskCase{"byRename", false, false},
                                         FullDiskCase{"inPlaceSecondName", true, false},
                                         FullDiskCase{"inPlaceUnprivileged", false, true}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace veltrane
