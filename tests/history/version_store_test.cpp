// SPDX-License-Identifier: MIT
// The user's earlier versions: the last twenty of each file, newest first by number whatever the
// clock said, private to the user, and never kept where the folders are not the user's own. A
// damaged file is listed as damaged, not lost or read as another.
#include "child_process.h"
#include "errors/file_error.h"
#include "history/version_store.h"
#include "test_files.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace veltrane {
namespace {

using test::TempDir;

// Runs a VersionStore against real folders under a temporary directory: Keep adds a version and
// returns its number, List gives them back newest first, and Forget removes them. Some tests write
// version files by hand, using the layout the store itself uses, a folder named by the key's Id
// holding files called number.version. That lets them set up states Keep would not produce, such
// as a far-off time or thousands of files. The last group puts something unusable where a history
// folder belongs and expects Keep to throw.
const FileKey kKey{"/media/card/gp32/boot.ini", "", ""};

// Leaves the order as List gave it, so comparing the result checks sorting as well as content.
std::vector<std::uint64_t> Numbers(const std::vector<Version>& versions) {
    std::vector<std::uint64_t> numbers;
    for (const Version& v : versions)
        numbers.push_back(v.number);
    return numbers;
}

// Uses lstat so that a link would be reported itself, not its target. The mask drops the file type
// and keeps the permission bits, so a private folder gives exactly 0700. The status starts zeroed,
// so a path that is missing gives 0 and fails the comparison.
mode_t ModeOf(const std::string& path) {
    struct stat status {};
    ::lstat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(VersionStoreTest, keepsTheLastTwentyNewestFirstPrivateToTheUser) {
    TempDir dir;
    const VersionStore store(dir / "state/veltrane/history");
    // Numbers start at 1 and rise by one. After 25 keeps with a limit of twenty, versions 1 to 5
    // are gone and 6 is the oldest left.
    for (int i = 1; i <= 25; ++i)
        EXPECT_EQ(store.Keep(kKey, "v" + std::to_string(i)), static_cast<std::uint64_t>(i));
    const std::vector<Version> versions = store.List(kKey);
    ASSERT_EQ(versions.size(), kVersionsKept);
    EXPECT_EQ(versions.front().number, 25u);
    EXPECT_EQ(versions.front().bytes, "v25");
    EXPECT_EQ(versions.back().number, 6u);
    EXPECT_EQ(versions.front().key, kKey);
    for (const char* folder : {"state/veltrane", "state/veltrane/history"})
        EXPECT_EQ(ModeOf(dir / folder), 0700u) << folder;
    const std::string own = dir / ("state/veltrane/history/" + kKey.Id());
    // The store had to create these folders itself, as only the temporary directory existed
    // beforehand.
    EXPECT_EQ(ModeOf(own), 0700u);
    EXPECT_EQ(ModeOf(own + "/25.version"), 0600u);
    EXPECT_FALSE(test::Exists(own + "/5.version")) << "kept beyond the last twenty";
    // Another file's versions are its own.
    EXPECT_TRUE(store.List({"/media/card/gp32/other.ini", "", ""}).empty());
}

TEST(VersionStoreTest, ordersByNumberWhenTheClockWentBackwards) {
    TempDir dir;
    const VersionStore store(dir / "history");
    store.Keep(kKey, "first");
    // A version kept, by the look of it, far in the future.
    const std::string own = dir / ("history/" + kKey.Id());
    // Takes number 2, the next after "first", but carries a time later than the version kept after
    // it. Sorting by time would put it on top; sorting by number puts it second.
    Version future;
    future.number = 2;
    future.seconds = 4102444800; // 2100
    future.key = kKey;
    future.bytes = "from the future";
    test::WriteBytes(own + "/2.version", EncodeVersion(future), 0600);
    // The next number follows the highest one in the folder, here 2, even though that file was not
    // written by Keep.
    EXPECT_EQ(store.Keep(kKey, "now"), 3u);
    const std::vector<Version> versions = store.List(kKey);
    EXPECT_EQ(Numbers(versions), (std::vector<std::uint64_t>{3, 2, 1}));
    EXPECT_EQ(versions.front().bytes, "now");
}

TEST(VersionStoreTest, aStoreLeftWithTenThousandVersionsListsTwentyAndIsCutToThem) {
    TempDir dir;
    const VersionStore store(dir / "history");
    store.Keep(kKey, "seed");
    const std::string own = dir / ("history/" + kKey.Id());
    Version v;
    v.key = kKey;
    v.bytes = "old";
    // Starts at 2 because the seed, kept first so that the store makes the folder, already holds
    // number 1. The files are written directly since Keep would trim the folder as it went along.
    for (std::uint64_t n = 2; n <= 10000; ++n) {
        v.number = n;
        test::WriteBytes(own + "/" + std::to_string(n) + ".version", EncodeVersion(v), 0600);
    }
    EXPECT_EQ(Numbers(store.List(kKey)).front(), 10000u);
    EXPECT_EQ(store.List(kKey).size(), kVersionsKept);
    // One Keep must remove the whole backlog, not just one file: of the 10001 versions, only 9982
    // to 10001 may stay.
    EXPECT_EQ(store.Keep(kKey, "new"), 10001u);
    std::size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(own))
        files += entry.path().extension() == ".version";
    // Counts files on disk, because List returns at most twenty and would hide any left behind.
    EXPECT_EQ(files, kVersionsKept);
}

TEST(VersionStoreTest, damagedFilesAreListedAsDamaged) {
    TempDir dir;
    const VersionStore store(dir / "history");
    store.Keep(kKey, "one");
    store.Keep(kKey, "two");
    store.Keep(kKey, "three");
    const std::string own = dir / ("history/" + kKey.Id());
    // One cut short, one that is a pipe: neither read as a version, neither left out.
    const std::string two = test::ReadBytes(own + "/2.version");
    // Dropping the last two bytes leaves a readable file whose content no longer matches what was
    // encoded.
    test::WriteBytes(own + "/2.version", two.substr(0, two.size() - 2), 0600);
    ::unlink((own + "/3.version").c_str());
    // Opening a pipe for reading normally waits for a writer, and none ever comes. List has to
    // notice that this is no regular file, or the test would hang here.
    ASSERT_EQ(::mkfifo((own + "/3.version").c_str(), 0600), 0);
    const std::vector<Version> versions = store.List(kKey);
    // An ASSERT, because the lines below index the list and need all three entries to be there.
    ASSERT_EQ(Numbers(versions), (std::vector<std::uint64_t>{3, 2, 1}));
    EXPECT_TRUE(versions[0].damaged);
    EXPECT_TRUE(versions[1].damaged);
    EXPECT_FALSE(versions[2].damaged);
    EXPECT_EQ(versions[2].bytes, "one");
}

TEST(VersionStoreTest, forgetLetsEveryVersionGo) {
    TempDir dir;
    const VersionStore store(dir / "history");
    store.Keep(kKey, "one");
    store.Keep(kKey, "two");
    // Returns how many versions were removed. The file's folder goes too, a second call finds
    // nothing and returns 0, and numbering starts again at 1.
    EXPECT_EQ(store.Forget(kKey), 2u);
    EXPECT_TRUE(store.List(kKey).empty());
    EXPECT_FALSE(test::Exists(dir / ("history/" + kKey.Id())));
    EXPECT_EQ(store.Forget(kKey), 0u);
    EXPECT_EQ(store.Keep(kKey, "again"), 1u);
}

TEST(VersionStoreTest, aFolderOpenToOthersIsMadePrivate) {
    TempDir dir;
    ASSERT_EQ(::mkdir((dir / "veltrane").c_str(), 0777), 0);
    // The mode given to mkdir is narrowed by the umask, so chmod sets it again to make the folder
    // truly open to all.
    ASSERT_EQ(::chmod((dir / "veltrane").c_str(), 0777), 0);
    const VersionStore store(dir / "veltrane/history");
    store.Keep(kKey, "one");
    EXPECT_EQ(ModeOf(dir / "veltrane"), 0700u);
}

TEST(VersionStoreTest, savesKeepingAtTheSameTimeLoseNoVersion) {
    TempDir dir;
    const VersionStore store(dir / "history");
    // Stays below the limit of twenty, so trimming cannot remove a version and any one missing was
    // lost in the race.
    constexpr int kSavers = 12;
    std::vector<pid_t> savers;
    for (int i = 0; i < kSavers; ++i) {
        // Separate processes share no memory, so the savers can only coordinate through the file
        // system. Each child leaves by _exit, which skips destructors; otherwise it would delete
        // the shared temporary directory and carry on running the tests.
        const pid_t pid = ::fork();
        if (pid == 0) {
            try {
                store.Keep(kKey, "saver " + std::to_string(i));
                ::_exit(0);
            } catch (...) {
                ::_exit(1);
            }
        }
        savers.push_back(pid);
    }
    for (const pid_t pid : savers) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // Each saver writes its own text, so a set of twelve shows that no two took the same number
    // and overwrote each other.
    std::set<std::string> kept;
    for (const Version& v : store.List(kKey))
        kept.insert(v.bytes);
    EXPECT_EQ(kept.size(), static_cast<std::size_t>(kSavers));
}

// What stands where a folder of the history should be.
struct FolderCase {
    const char* name;
    // Giving a folder to another user takes root, so these rows are skipped for anyone else.
    bool rootOnly;
    void (*arrange)(const TempDir& dir); // the history is dir/veltrane/history
    FileProblem problem;
    // Zero means the row expects no particular system error, and the test then leaves it
    // unchecked.
    int osError;
};

class UnusableHistoryTest : public testing::TestWithParam<FolderCase> {};

TEST_P(UnusableHistoryTest, keepsNothingThereAndSaysWhy) {
    const FolderCase& row = GetParam();
    if (row.rootOnly && !test::RunningAsRoot())
        GTEST_SKIP() << "needs root to arrange";
    TempDir dir;
    row.arrange(dir);
    const VersionStore store(dir / "veltrane/history");
    try {
        store.Keep(kKey, "bytes");
        // Reached only if Keep returned without throwing. An exception of another type is not
        // caught here and fails the test as well.
        FAIL() << "kept";
    } catch (const FileError& error) {
        EXPECT_EQ(error.facts().problem, row.problem);
        if (row.osError) {
            EXPECT_EQ(error.facts().osError, row.osError);
        }
    }
    // Nothing is followed or made where it does not belong.
    EXPECT_FALSE(test::Exists(dir / "elsewhere/history"));
    // Following the first link would create elsewhere/history, and following the second would
    // create the key's folder straight inside elsewhere, so both places are checked.
    EXPECT_FALSE(test::Exists(dir / "elsewhere/" + kKey.Id()));
}

INSTANTIATE_TEST_SUITE_P(
    Folders, UnusableHistoryTest,
    testing::Values(FolderCase{"aLinkToAnotherFolder", false,
                               [](const TempDir& d) {
                                   ::mkdir((d / "elsewhere").c_str(), 0700);
                                   (void)!::symlink("elsewhere", (d / "veltrane").c_str());
                               },
                               FileProblem::LinkedFolder, 0},
                    FolderCase{"aLinkAsTheHistoryItself", false,
                               [](const TempDir& d) {
                                   ::mkdir((d / "elsewhere").c_str(), 0700);
                                   ::mkdir((d / "veltrane").c_str(), 0700);
                                   (void)!::symlink("../elsewhere",
                                                    (d / "veltrane/history").c_str());
                               },
                               FileProblem::LinkedFolder, 0},
                    FolderCase{"aFileWhereTheFolderShouldBe", false,
                               [](const TempDir& d) { test::WriteBytes(d / "veltrane", "notes"); },
                               FileProblem::SystemError, ENOTDIR},
                    FolderCase{"anotherUsersFolder", true,
                               [](const TempDir& d) {
                                   ::mkdir((d / "veltrane").c_str(), 0700);
                                   (void)!::chown((d / "veltrane").c_str(), test::NobodyUser(),
                                                  test::NobodyGroup());
                               },
                               FileProblem::OtherUsersFolder, 0},
                    FolderCase{"anotherUsersFileFolder", true,
                               [](const TempDir& d) {
                                   // Here the two upper folders belong to the user and only the
                                   // innermost one does not, so checking ownership at the top
                                   // alone would miss it.
                                   const std::string own = d / ("veltrane/history/" + kKey.Id());
                                   ::mkdir((d / "veltrane").c_str(), 0700);
                                   ::mkdir((d / "veltrane/history").c_str(), 0700);
                                   ::mkdir(own.c_str(), 0700);
                                   (void)!::chown(own.c_str(), test::NobodyUser(),
                                                  test::NobodyGroup());
                               },
                               FileProblem::OtherUsersFolder, 0}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace veltrane
