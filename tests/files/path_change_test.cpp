// SPDX-License-Identifier: MIT
// A path that another program changes between the look before a save and the save itself: a
// link swapped in for the file or for a folder on the way, a file or folder gone. Whatever the
// system then says (too many links, an invalid argument, no such file), the save fails with the
// sentence that says the file changed after it was checked, and writes nothing anywhere. A
// look that could not follow the path fails the save: it never follows a path nobody looked at.
#include "errors/file_error.h"
#include "files/boot_ini_file.h"
#include "forwarding_file_system.h"
#include "test_files.h"
#include "words/error_words.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace veltrane {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

// Runs `act` once, just before the first call of `op` that names `name` (any name when empty).
class ActBefore final : public test::ForwardingFileSystem {
public:
    ActBefore(test::Op op, std::string name, std::function<void()> act)
        : op_(op), name_(std::move(name)), act_(std::move(act)) {}

    int OpenAt(int dir, const std::string& name, int flags, mode_t mode, int& fd) override {
        Maybe(test::Op::OpenAt, name);
        return ForwardingFileSystem::OpenAt(dir, name, flags, mode, fd);
    }
    int ReadLinkAt(int dir, const std::string& name, std::string& target) override {
        Maybe(test::Op::ReadLinkAt, name);
        return ForwardingFileSystem::ReadLinkAt(dir, name, target);
    }

private:
    void Maybe(test::Op op, const std::string& name) {
        if (act_ && op == op_ && (name_.empty() || name == name_))
            std::exchange(act_, nullptr)();
    }

    test::Op op_;
    std::string name_;
    std::function<void()> act_;
};

// dir/real holds boot.ini, reached through the link dir/via; dir/elsewhere holds a file of the
// user's that no save of boot.ini may touch.
struct Scene {
    std::string path, real, via, privateFile;
};

Scene Arrange(const TempDir& dir) {
    Scene s{dir / "via/boot.ini", dir / "real", dir / "via", dir / "elsewhere/private.ini"};
    ::mkdir(s.real.c_str(), 0755);
    ::mkdir((dir / "elsewhere").c_str(), 0755);
    EXPECT_EQ(::symlink("real", s.via.c_str()), 0);
    WriteBytes(s.real + "/boot.ini", test::DefaultBootIni());
    WriteBytes(s.privateFile, "the user's private notes\n");
    return s;
}

void Replace(const std::string& path, const std::function<void(const std::string&)>& make) {
    const std::string made = path + ".new";
    make(made);
    ASSERT_EQ(::rename(made.c_str(), path.c_str()), 0) << path;
}

void LinkTo(const std::string& target, const std::string& at) {
    Replace(at, [&](const std::string& made) {
        ASSERT_EQ(::symlink(target.c_str(), made.c_str()), 0);
    });
}

struct ChangeCase {
    const char* name;
    // Before the look: anything the row needs beyond the scene, if anything.
    std::function<void(const Scene&)> before;
    test::Op op; // the save's call the change comes just before
    std::string callName;
    std::function<void(const Scene&)> change;

    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

class PathChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(PathChangeTest, failsWithTheSentenceThatSaysSoAndWritesNothing) {
    const ChangeCase& row = GetParam();
    TempDir dir;
    const Scene scene = Arrange(dir);
    if (row.before)
        row.before(scene);
    const SaveCheck check = WhatSaveReplaces(scene.path);
    ActBefore fs(row.op, row.callName, [&] { row.change(scene); });
    BootConfiguration values = DefaultBootConfiguration();
    values.EntryNames[0] = "new";
    try {
        WriteBootIni(scene.path, values, check, fs);
        ADD_FAILURE() << "saved through a path nobody looked at";
    } catch (const FileError& error) {
        EXPECT_EQ(words::Message(error),
                  words::Message(
                      FileError({.problem = FileProblem::ReplacedMeanwhile, .file = scene.path})));
    }
    EXPECT_EQ(ReadBytes(scene.privateFile), "the user's private notes\n");
    EXPECT_FALSE(test::Exists(dir / "elsewhere/boot.ini"));
    EXPECT_FALSE(test::Exists(dir / "elsewhere/new.ini"));
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Changes, PathChangeTest,
    testing::Values(
        // The name found a file; opened, it is a link (ELOOP).
        ChangeCase{"linkSwappedInForTheFile",
                   {},
                   test::Op::OpenAt,
                   "boot.ini",
                   [](const Scene& s) { LinkTo(s.privateFile, s.real + "/boot.ini"); }},
        // The file went between finding it and opening it (ENOENT).
        ChangeCase{"fileRemoved",
                   {},
                   test::Op::OpenAt,
                   "boot.ini",
                   [](const Scene& s) { ::unlink((s.real + "/boot.ini").c_str()); }},
        // The folder on the way became a loop of links (ELOOP), went (ENOENT), or became a
        // file (ENOTDIR).
        ChangeCase{"folderLinkMadeALoop",
                   {},
                   test::Op::OpenAt,
                   "",
                   [](const Scene& s) { LinkTo("via", s.via); }},
        ChangeCase{"folderLinkRemoved",
                   {},
                   test::Op::OpenAt,
                   "",
                   [](const Scene& s) { ::unlink(s.via.c_str()); }},
        ChangeCase{"folderLinkMadeAFile",
                   {},
                   test::Op::OpenAt,
                   "",
                   [](const Scene& s) {
                       Replace(s.via, [](const std::string& made) { WriteBytes(made, "x"); });
                   }},
        // boot.ini is a link; between seeing the link and reading it, it became a file
        // (EINVAL).
        ChangeCase{"linkMadeAFileBeforeItWasRead",
                   [](const Scene& s) {
                       ::rename((s.real + "/boot.ini").c_str(), (s.real + "/target.ini").c_str());
                       ASSERT_EQ(::symlink("target.ini", (s.real + "/boot.ini").c_str()), 0);
                   },
                   test::Op::ReadLinkAt, "boot.ini",
                   [](const Scene& s) {
                       Replace(s.real + "/boot.ini",
                               [](const std::string& made) { WriteBytes(made, "x"); });
                   }},
        // The look could not follow boot.ini, a link to a folder that is not there; then the
        // link led to a file of the user's, or to a new name in another folder.
        ChangeCase{"unfollowedLinkLedToAFile",
                   [](const Scene& s) { LinkTo("nodir/x", s.real + "/boot.ini"); },
                   test::Op::OpenAt, "",
                   [](const Scene& s) { LinkTo(s.privateFile, s.real + "/boot.ini"); }},
        ChangeCase{"unfollowedLinkLedToANewName",
                   [](const Scene& s) { LinkTo("nodir/x", s.real + "/boot.ini"); },
                   test::Op::OpenAt, "",
                   [](const Scene& s) {
                       LinkTo(s.privateFile.substr(0, s.privateFile.rfind('/')) + "/new.ini",
                              s.real + "/boot.ini");
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// The look itself meets the change: a link swapped in between finding the file and opening it.
// It looks again, and tells what is there now, not that the file could not be read.
TEST(PathChangeTest, aLookThatMeetsAChangeLooksAgain) {
    TempDir dir;
    const Scene scene = Arrange(dir);
    ActBefore fs(test::Op::OpenAt, "boot.ini",
                 [&] { LinkTo(scene.privateFile, scene.real + "/boot.ini"); });
    const SaveCheck check = WhatSaveReplaces(scene.path, fs);
    EXPECT_EQ(check.what, Replaced::OtherFile);
    ASSERT_TRUE(check.target);
    EXPECT_EQ(check.target->name, "private.ini");
}

} // namespace
} // namespace veltrane
