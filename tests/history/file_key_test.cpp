// SPDX-License-Identifier: MIT
// Which file versions are of: one key however the path names the file, and for a volume that
// has a name, the same key wherever it is mounted.
#include "child_process.h"
#include "history/file_key.h"
#include "mounts.h"
#include "test_files.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::TempDir;

TEST(FileKeyTest, isTheSameHoweverThePathNamesTheFile) {
    TempDir dir;
    ::mkdir((dir / "gp32").c_str(), 0755);
    test::WriteBytes(dir / "gp32/boot.ini", test::DefaultBootIni());
    ASSERT_EQ(::symlink("gp32/boot.ini", (dir / "link.ini").c_str()), 0);
    const FileKey key = KeyOfFile(dir / "gp32/boot.ini");
    EXPECT_EQ(KeyOfFile(dir / "gp32/../gp32//boot.ini"), key);
    EXPECT_EQ(KeyOfFile(dir / "link.ini"), key);
    ASSERT_EQ(::chdir((dir / "gp32").c_str()), 0);
    EXPECT_EQ(KeyOfFile("boot.ini"), key);
    ASSERT_EQ(::chdir("/"), 0);
    EXPECT_EQ(key.path.front(), '/');
    // A file not there yet is named after its folder.
    EXPECT_EQ(KeyOfFile(dir / "gp32/../gp32/new.ini").path,
              key.path.substr(0, key.path.size() - 8) + "new.ini");
    EXPECT_NE(KeyOfFile(dir / "gp32/new.ini").Id(), key.Id());
}

TEST(FileKeyTest, aNamedVolumeIsFoundWhereverItIsMounted) {
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "mounting needs root";
    TempDir dir;
    ::mkdir((dir / "card").c_str(), 0755);
    ::mkdir((dir / "elsewhere").c_str(), 0755);
    const test::PrivateMount card("card", dir / "card", "tmpfs", 0, "size=64k");
    ASSERT_TRUE(card.mounted());
    ::mkdir((dir / "card/gp32").c_str(), 0755);
    const test::PrivateMount again((dir / "card").c_str(), dir / "elsewhere", nullptr, MS_BIND);
    ASSERT_TRUE(again.mounted());
    // As udev names it: a block device node for the volume, under its UUID.
    struct stat status {};
    ASSERT_EQ(::stat((dir / "card").c_str(), &status), 0);
    ::mkdir((dir / "disk").c_str(), 0755);
    ::mkdir((dir / "disk/by-uuid").c_str(), 0755);
    ASSERT_EQ(::mknod((dir / "disk/by-uuid/1234-ABCD").c_str(), S_IFBLK | 0600, status.st_dev), 0);
    const FileKey here = KeyOfFile(dir / "card/gp32/boot.ini", dir / "disk");
    const FileKey there = KeyOfFile(dir / "elsewhere/gp32/boot.ini", dir / "disk");
    EXPECT_EQ(here.volume, "UUID=1234-ABCD");
    EXPECT_EQ(here.inside, "/gp32/boot.ini");
    EXPECT_EQ(there.inside, "/gp32/boot.ini");
    EXPECT_NE(here.path, there.path);
    EXPECT_EQ(here.Id(), there.Id());
    // Without a name, each place is a file of its own.
    EXPECT_NE(KeyOfFile(dir / "card/gp32/boot.ini", dir / "none").Id(),
              KeyOfFile(dir / "elsewhere/gp32/boot.ini", dir / "none").Id());
}

} // namespace
} // namespace veltrane
