// SPDX-License-Identifier: MIT
// veltrane-cli rewriting a file in place where a rename would change it: another owner's file
// that cannot be given away, a second name, a group the saver is not in, an ACL or attribute
// that cannot be set again, a folder that takes no new file. The same file gets the new bytes. What
// a rewrite in place cannot do safely (a file too large to keep in memory, one that cannot be read)
// is refused before anything changes; a rewrite that fails puts the old bytes back or says where
// they are; and a full card fails the save before the old bytes are touched, by rename and in
// place.
#include "child_process.h"
#include "cli_runner.h"
#include "errors/file_error.h"
#include "file_access.h"
#include "mounts.h"
#include "test_files.h"
#include "words/error_words.h"

#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::Outcome;
using test::TempDir;
// A boot.ini of empty texts: replaced without a question.
const std::string& kOld = test::EmptyBootIni();

std::string Said(const FileFacts& facts) {
    return "veltrane-cli: " + words::ErrorBoxText(words::Message(FileError(facts))) + "\n";
}

void Chown(const std::string& path, uid_t owner, gid_t group) {
    ASSERT_EQ(::chown(path.c_str(), owner, group), 0);
}

struct InPlaceCase {
    const char* name;
    // Puts boot.ini (or card/boot.ini) there, as the row needs it.
    std::function<void(const TempDir&)> arrange;
    std::string file = "boot.ini";
    std::vector<std::pair<std::string, std::string>> seam = {};

    friend void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.name; }
};

// Nobody's own file, with what a replacement could not be given where the file system refuses
// to set it again.
void NobodysFileWith(const TempDir& d, const char* acl) {
    test::WriteBytes(d / "boot.ini", kOld, 0640);
    Chown(d / "boot.ini", test::NobodyUser(), test::NobodyGroup());
    if (acl) {
        ASSERT_TRUE(test::SetAcl(d / "boot.ini", acl));
    } else {
        ASSERT_EQ(::setxattr((d / "boot.ini").c_str(), "user.label", "card A", 6, 0), 0);
    }
}

const std::vector<std::pair<std::string, std::string>> kNoAttributes = {
    {"VELTRANE_FAIL_FSETXATTR", std::to_string(EPERM)}};

const InPlaceCase kInPlace[] = {
    {"secondName",
     [](const TempDir& d) {
         test::WriteBytes(d / "boot.ini", kOld, 0666);
         Chown(d / "boot.ini", test::NobodyUser(), test::NobodyGroup());
         ASSERT_EQ(::link((d / "boot.ini").c_str(), (d / "other.ini").c_str()), 0);
     }},
    // Nobody may not give a file to root.
    {"anotherUsersFile",
     [](const TempDir& d) {
         test::WriteBytes(d / "boot.ini", kOld, 0666);
         Chown(d / "boot.ini", 0, 0);
     }},
    {"aGroupTheSaverIsNotIn",
     [](const TempDir& d) {
         test::WriteBytes(d / "boot.ini", kOld, 0664);
         Chown(d / "boot.ini", test::NobodyUser(), 0);
     }},
    {"aFolderThatTakesNoNewFile",
     [](const TempDir& d) {
         ASSERT_EQ(::mkdir((d / "card").c_str(), 0755), 0);
         test::WriteBytes(d / "card/boot.ini", kOld, 0644);
         Chown(d / "card/boot.ini", test::NobodyUser(), test::NobodyGroup());
     },
     "card/boot.ini"},
    {"anAclThatCannotBeSetAgain",
     [](const TempDir& d) { NobodysFileWith(d, "u::rw-,g::---,u:4321:r--,m::r--,o::---"); },
     "boot.ini", kNoAttributes},
    {"anAttributeThatCannotBeSetAgain", [](const TempDir& d) { NobodysFileWith(d, nullptr); },
     "boot.ini", kNoAttributes},
};

class CliInPlaceTest : public testing::TestWithParam<InPlaceCase> {};

TEST_P(CliInPlaceTest, keepsTheFileItselfWithItsOwnerAndLinks) {
    const InPlaceCase& row = GetParam();
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "a save as nobody needs root to arrange";
    TempDir dir;
    row.arrange(dir);
    const std::string path = dir / row.file;
    const ino_t inode = test::InodeOf(path);
    const test::Access before = test::AccessOf(path);
    const auto seam = test::WithSaveSeam(row.seam);
    const Outcome outcome =
        test::RunCli(dir.path(), {"write", row.file}, nullptr, std::nullopt,
                     [&] { return (row.seam.empty() || seam()) && test::BecomeNobody(); });
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(test::ReadBytes(path), test::DefaultBootIni());
    EXPECT_EQ(test::InodeOf(path), inode);
    EXPECT_EQ(test::AccessOf(path), before);
    if (test::Exists(dir / "other.ini")) {
        EXPECT_EQ(test::ReadBytes(dir / "other.ini"), test::DefaultBootIni());
    }
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(RenameWouldChangeIt, CliInPlaceTest, testing::ValuesIn(kInPlace),
                         [](const auto& info) { return std::string(info.param.name); });

constexpr std::uint64_t kOverTheLimit = 16 * 1024 * 1024 + 1;

struct RefusedCase {
    const char* name;
    std::function<void(const TempDir&)> arrange;
    bool asNobody;
    FileFacts said;

    friend void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.name; }
};

class CliInPlaceRefusedTest : public testing::TestWithParam<RefusedCase> {};

// Its old bytes could not be kept to be put back: the file is left as it is, and the message
// says why.
TEST_P(CliInPlaceRefusedTest, leavesTheFileAsItIs) {
    const RefusedCase& row = GetParam();
    if (row.asNobody && !test::RunningAsRoot())
        GTEST_SKIP() << "a save as nobody needs root to arrange";
    TempDir dir;
    row.arrange(dir);
    const std::string path = dir / row.said.file;
    const std::string before = test::ReadBytes(path);
    const Outcome outcome =
        test::RunCli(dir.path(), {"write", row.said.file, "--force"}, nullptr, std::nullopt,
                     row.asNobody ? std::function<bool()>(test::BecomeNobody) : nullptr);
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, Said(row.said));
    EXPECT_TRUE(test::ReadBytes(path) == before);
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, CliInPlaceRefusedTest,
    testing::Values(
        RefusedCase{
            "largerThan16MiB",
            [](const TempDir& d) {
                test::WriteBytes(d / "boot.ini", "not a boot.ini");
                ASSERT_EQ(::truncate((d / "boot.ini").c_str(), kOverTheLimit), 0);
                ASSERT_EQ(::link((d / "boot.ini").c_str(), (d / "other.ini").c_str()), 0);
            },
            false,
            {.problem = FileProblem::TooLargeToRewrite, .file = "boot.ini", .size = kOverTheLimit}},
        // Written by nobody, read by nobody but root: there are no old bytes to keep.
        RefusedCase{"writeOnlyFileInAFolderThatTakesNoNewFile",
                    [](const TempDir& d) {
                        ASSERT_EQ(::mkdir((d / "card").c_str(), 0755), 0);
                        test::WriteBytes(d / "card/boot.ini", kOld, 0222);
                    },
                    true,
                    {.problem = FileProblem::UnreadableForRewrite, .file = "card/boot.ini"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct PutBackCase {
    const char* name;
    int failedFlushes; // of the file, the first ones
    std::optional<FileFacts> said;

    friend void PrintTo(const PutBackCase& c, std::ostream* os) { *os << c.name; }
};

class PutBackTest : public testing::TestWithParam<PutBackCase> {};

// A rewrite in place that fails once bytes have reached the file: its old bytes are put back,
// or the message says that the file is damaged and where they are kept.
TEST_P(PutBackTest, givesTheOldBytesBackOrSaysWhereTheyAre) {
    const PutBackCase& row = GetParam();
    TempDir dir;
    const std::string old(300, 'o');
    test::WriteBytes(dir / "boot.ini", old);
    ASSERT_EQ(::link((dir / "boot.ini").c_str(), (dir / "other.ini").c_str()), 0);
    const Outcome outcome = test::RunCli(
        dir.path(), {"write", "boot.ini", "--force"}, nullptr, std::nullopt,
        test::WithSaveSeam({{"VELTRANE_FAIL_FILE_FSYNC",
                             std::to_string(EIO) + ":" + std::to_string(row.failedFlushes)}}));
    const FileFacts flush{.step = FileStep::Write, .osError = EIO, .file = "boot.ini"};
    EXPECT_EQ(outcome.status, 1);
    if (!row.said) {
        EXPECT_EQ(outcome.err, Said(flush));
        EXPECT_EQ(test::ReadBytes(dir / "boot.ini"), old);
    } else {
        FileFacts damaged = *row.said;
        damaged.cause = std::make_shared<const FileFacts>(flush);
        EXPECT_EQ(outcome.err, Said(damaged));
        if (!damaged.keptIn.empty()) {
            EXPECT_EQ(test::ReadBytes(dir / damaged.keptIn), old);
        }
    }
    if (!row.said || row.said->keptIn.empty()) {
        EXPECT_FALSE(test::Exists(dir / "boot.ini.old"));
    }
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Flushes, PutBackTest,
                         testing::Values(PutBackCase{"oldBytesBack", 1, std::nullopt},
                                         PutBackCase{"keptBeside", 2,
                                                     FileFacts{.problem = FileProblem::Damaged,
                                                               .osError = EIO,
                                                               .file = "boot.ini",
                                                               .keptIn = "boot.ini.old"}},
                                         PutBackCase{"nothingCouldBeKept", 3,
                                                     FileFacts{.problem = FileProblem::Damaged,
                                                               .osError = EIO,
                                                               .file = "boot.ini",
                                                               .keepError = EIO}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct FullCardCase {
    const char* name;
    std::optional<std::string> old; // card/boot.ini before; none: a new file
    bool secondName;

    friend void PrintTo(const FullCardCase& c, std::ostream* os) { *os << c.name; }
};

class FullCardTest : public testing::TestWithParam<FullCardCase> {};

TEST_P(FullCardTest, failsTheSaveAndLeavesThePreviousFileAsItWas) {
    const FullCardCase& row = GetParam();
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "mounting a small card needs root";
    TempDir dir;
    const std::string card = dir / "card";
    ASSERT_EQ(::mkdir(card.c_str(), 0755), 0);
    const test::PrivateMount small("card", card, "tmpfs", 0, "size=64k");
    if (!small.mounted())
        GTEST_SKIP() << "this machine does not allow the mount";
    if (row.old) {
        test::WriteBytes(card + "/boot.ini", *row.old);
        if (row.secondName) {
            ASSERT_EQ(::link((card + "/boot.ini").c_str(), (card + "/other.ini").c_str()), 0);
        }
    }
    ASSERT_TRUE(test::FillUp(card));
    std::vector<std::string> args = {"write", "card/boot.ini", "--force"};
    for (int entry = 1; entry <= 4; ++entry)
        args.insert(args.end(), {"--name" + std::to_string(entry), std::string(1500, 'n')});
    const std::string steps = dir / "steps";
    const Outcome outcome = test::RunCli(dir.path(), args, nullptr, std::nullopt,
                                         test::WithSaveSeam({{"VELTRANE_STEPS", steps}}));
    EXPECT_EQ(outcome.status, 1);
    if (row.secondName) {
        // In place, the room is found before the file is touched.
        const std::string taken = test::Exists(steps) ? test::ReadBytes(steps) : "";
        EXPECT_EQ(taken.find("write"), std::string::npos) << taken;
    }
    EXPECT_EQ(outcome.err,
              Said({.step = FileStep::Write, .osError = ENOSPC, .file = "card/boot.ini"}));
    if (row.old) {
        EXPECT_TRUE(test::ReadBytes(card + "/boot.ini") == *row.old);
    } else {
        EXPECT_FALSE(test::Exists(card + "/boot.ini"));
    }
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Cards, FullCardTest,
                         testing::Values(FullCardCase{"newFile", std::nullopt, false},
                                         FullCardCase{"byRename", test::DefaultBootIni(), false},
                                         // Exactly one block: growing needs another.
                                         FullCardCase{"inPlace", std::string(4096, 'o'), true}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace veltrane
