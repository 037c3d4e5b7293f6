// SPDX-License-Identifier: MIT
// veltrane-cli saving where names are held in place: a folder marked append-only or immutable
// (chattr) is saved to in place, and a new file made there only where the mark allows, leaving
// nothing else; a file so marked, or a name another file is mounted on, is refused in words,
// whatever the links of that file.
#include "cli_runner.h"
#include "errors/file_error.h"
#include "format/boot_ini_bytes.h"
#include "test_files.h"
#include "words/error_words.h"

#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::TempDir;

const std::string kOld(300, 'o'); // no boot.ini, and longer than the new one

std::vector<std::string> NamesIn(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Said(const FileFacts& facts) {
    return "veltrane-cli: " + words::ErrorBoxText(words::Message(FileError(facts))) + "\n";
}

struct MarkCase {
    const char* name;
    int flag;      // the folder's mark
    bool existing; // boot.ini is there before the save
    int status;
    std::function<std::string()> err;

    friend void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.name; }
};

class MarkedFolderTest : public testing::TestWithParam<MarkCase> {};

TEST_P(MarkedFolderTest, isSavedInPlaceOrRefusedInWordsLeavingNothing) {
    const MarkCase& row = GetParam();
    TempDir dir;
    const std::string card = dir / "card";
    ::mkdir(card.c_str(), 0755);
    if (row.existing)
        test::WriteBytes(card + "/boot.ini", kOld);
    if (!test::SetFlags(card, row.flag))
        GTEST_SKIP() << "marking a folder needs root and a file system with chattr's marks";
    const test::Outcome outcome =
        test::RunCli(dir.path(), {"write", "card/boot.ini", "--name1", "new", "--force"});
    const std::vector<std::string> names = NamesIn(card);
    test::SetFlags(card, 0);
    EXPECT_EQ(outcome.status, row.status);
    EXPECT_EQ(outcome.err, row.err());
    if (row.status == 0) {
        BootConfiguration c = DefaultBootConfiguration();
        c.EntryNames[0] = "new";
        EXPECT_EQ(test::ReadBytes(card + "/boot.ini"), BootIniBytes(c));
        EXPECT_EQ(names, std::vector<std::string>{"boot.ini"});
    } else {
        EXPECT_EQ(names, std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Marks, MarkedFolderTest,
    testing::Values(MarkCase{"existingFileInAnAppendOnlyFolder", FS_APPEND_FL, true, 0,
                             [] { return std::string(); }},
                    MarkCase{"newFileInAnAppendOnlyFolder", FS_APPEND_FL, false, 0,
                             [] { return std::string(); }},
                    MarkCase{"existingFileInAnImmutableFolder", FS_IMMUTABLE_FL, true, 0,
                             [] { return std::string(); }},
                    MarkCase{"newFileInAnImmutableFolder", FS_IMMUTABLE_FL, false, 1,
                             [] {
                                 return Said({.problem = FileProblem::Unchangeable,
                                              .file = "card/boot.ini",
                                              .mark = FileMark::Immutable,
                                              .ofFolder = true});
                             }}),
    [](const auto& info) { return std::string(info.param.name); });

class MarkedFileTest : public testing::TestWithParam<std::pair<const char*, int>> {};

// Marked unchangeable, the file is said to be, to root as to anyone, and stays as it is.
TEST_P(MarkedFileTest, isRefusedInWordsThatNameTheMark) {
    const int flag = GetParam().second;
    TempDir dir;
    const std::string path = dir / "boot.ini";
    test::WriteBytes(path, kOld);
    if (!test::SetFlags(path, flag))
        GTEST_SKIP() << "marking a file needs root and a file system with chattr's marks";
    const test::Outcome outcome =
        test::RunCli(dir.path(), {"write", "boot.ini", "--name1", "new", "--force"});
    test::SetFlags(path, 0);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              Said({.problem = FileProblem::Unchangeable,
                    .file = "boot.ini",
                    .mark = flag == FS_IMMUTABLE_FL ? FileMark::Immutable : FileMark::AppendOnly}));
    EXPECT_EQ(test::ReadBytes(path), kOld);
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"boot.ini"});
}

INSTANTIATE_TEST_SUITE_P(Marks, MarkedFileTest,
                         testing::Values(std::pair("immutable", FS_IMMUTABLE_FL),
                                         std::pair("appendOnly", FS_APPEND_FL)),
                         [](const auto& info) { return std::string(info.param.first); });

// Another file mounted on boot.ini, in the program's own view of the mounts: no file can take
// its name, and writing it would change a file that lies elsewhere. Its links change nothing.
class MountedFileTest : public testing::TestWithParam<bool> {};

TEST_P(MountedFileTest, isRefusedInWordsWhateverItsLinks) {
    const bool secondName = GetParam();
    if (::geteuid() != 0)
        GTEST_SKIP() << "mounting needs root";
    TempDir dir;
    test::WriteBytes(dir / "boot.ini", kOld);
    test::WriteBytes(dir / "shown.ini", test::DefaultBootIni());
    if (secondName) {
        ASSERT_EQ(::link((dir / "shown.ini").c_str(), (dir / "again.ini").c_str()), 0);
    }
    const test::Outcome outcome = test::RunCli(
        dir.path(), {"write", "boot.ini", "--name1", "new"}, nullptr, std::nullopt, [&dir] {
            return ::unshare(CLONE_NEWNS) == 0 &&
                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount((dir / "shown.ini").c_str(), (dir / "boot.ini").c_str(), nullptr,
                           MS_BIND, nullptr) == 0;
        });
    if (outcome.status == 127)
        GTEST_SKIP() << "this machine does not allow the mount";
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, Said({.problem = FileProblem::MountPoint, .file = "boot.ini"}));
    EXPECT_EQ(test::ReadBytes(dir / "boot.ini"), kOld);
    EXPECT_EQ(test::ReadBytes(dir / "shown.ini"), test::DefaultBootIni());
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Links, MountedFileTest, testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "secondName" : "onlyName");
});

} // namespace
} // namespace veltrane
