// SPDX-License-Identifier: MIT
// One look at a save's target: the file the check of what a save replaces looked at is the file
// the save replaces. Whatever another program puts at the name between the check and the save,
// or just before the final rename, is left as it is, and the save fails in words. A hostile
// user racing root's save in her own folder gets nothing of root's written.
#include "child_process.h"
#include "errors/file_error.h"
#include "files/boot_ini_file.h"
#include "format/boot_ini_bytes.h"
#include "forwarding_file_system.h"
#include "test_files.h"
#include "words/error_words.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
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

constexpr int kWrongWords = -2;

const std::string& OldBootIni() {
    return test::DefaultBootIni();
}

// A configuration whose bytes differ from the old file's.
BootConfiguration NewValues() {
    BootConfiguration c = DefaultBootConfiguration();
    c.EntryNames[0] = "new";
    return c;
}

struct Saver {
    const char* name;
    bool unprivileged;
    uid_t uid() const { return unprivileged ? test::NobodyUser() : 0; }
    gid_t gid() const { return unprivileged ? test::NobodyGroup() : 0; }
    friend void PrintTo(const Saver& c, std::ostream* os) { *os << c.name; }
};

const Saver kSavers[] = {{"asRoot", false}, {"asNobody", true}};

// The folder of the save, `home`, belongs to the saver, as a user's own folder does; `elsewhere`
// holds files of the saver's and of another user's that a link may lead to.
struct Scene {
    std::string home, path, intruder, saversPrivate, anotherUsers;
};

void Own(const std::string& path, uid_t owner, gid_t group = static_cast<gid_t>(-1)) {
    ASSERT_EQ(::lchown(path.c_str(), owner, group), 0) << path;
}

Scene Arrange(const TempDir& dir, const Saver& saver) {
    Scene scene{dir / "home", dir / "home/boot.ini", dir / "home/intruder",
                dir / "elsewhere/private.ini", dir / "elsewhere/theirs.ini"};
    ::mkdir(scene.home.c_str(), 0755);
    ::mkdir((dir / "elsewhere").c_str(), 0755);
    Own(scene.home, saver.uid(), saver.gid());
    // Of the saver's own group too, so that a new file can take its place.
    WriteBytes(scene.path, OldBootIni(), 0644);
    Own(scene.path, saver.uid(), saver.gid());
    WriteBytes(scene.saversPrivate, "the saver's private notes\n", 0600);
    Own(scene.saversPrivate, saver.uid());
    // Anyone may write it, and yet it is not the file the save was asked about.
    WriteBytes(scene.anotherUsers, "another user's file\n", 0666);
    Own(scene.anotherUsers, 4321);
    return scene;
}

// What another program puts at the name, made at `intruder` to be exchanged with boot.ini.
struct Intruder {
    const char* name;
    std::function<void(const Scene&, const Saver&)> make;
    // Checks that boot.ini is still exactly what was put there.
    std::function<void(const Scene&)> stillThere;

    friend void PrintTo(const Intruder& c, std::ostream* os) { *os << c.name; }
};

bool IsLinkTo(const std::string& path, const std::string& target) {
    char buffer[4096];
    const ssize_t n = ::readlink(path.c_str(), buffer, sizeof buffer);
    return n > 0 && std::string(buffer, static_cast<std::size_t>(n)) == target;
}

const Intruder kIntruders[] = {
    {"textFile",
     [](const Scene& s, const Saver& saver) {
         WriteBytes(s.intruder, "another program's notes\n", 0644);
         Own(s.intruder, saver.uid());
     },
     [](const Scene& s) { EXPECT_EQ(ReadBytes(s.path), "another program's notes\n"); }},
    {"linkToTheSaversPrivateFile",
     [](const Scene& s, const Saver& saver) {
         ASSERT_EQ(::symlink(s.saversPrivate.c_str(), s.intruder.c_str()), 0);
         Own(s.intruder, saver.uid());
     },
     [](const Scene& s) { EXPECT_TRUE(IsLinkTo(s.path, s.saversPrivate)); }},
    {"linkToAnotherUsersFile",
     [](const Scene& s, const Saver& saver) {
         ASSERT_EQ(::symlink(s.anotherUsers.c_str(), s.intruder.c_str()), 0);
         Own(s.intruder, saver.uid());
     },
     [](const Scene& s) { EXPECT_TRUE(IsLinkTo(s.path, s.anotherUsers)); }},
    {"namedPipe",
     [](const Scene& s, const Saver& saver) {
         ASSERT_EQ(::mkfifo(s.intruder.c_str(), 0644), 0);
         Own(s.intruder, saver.uid());
     },
     [](const Scene& s) {
         struct stat status {};
         ASSERT_EQ(::lstat(s.path.c_str(), &status), 0);
         EXPECT_TRUE(S_ISFIFO(status.st_mode));
     }},
};

// Exchanges the two names at once, as the attacker's loop does.
bool Swap(const std::string& a, const std::string& b) {
    return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0;
}

// Runs `act` once, just before the save's first rename: after the new file is complete, before
// it takes the name.
class ActBeforeRename final : public test::ForwardingFileSystem {
public:
    explicit ActBeforeRename(std::function<void()> act) : act_(std::move(act)) {}

    int RenameAt(int dir, const std::string& from, const std::string& to,
                 RenameMode mode) override {
        if (act_)
            std::exchange(act_, nullptr)();
        return ForwardingFileSystem::RenameAt(dir, from, to, mode);
    }

private:
    std::function<void()> act_;
};

enum class Moment { BetweenCheckAndSave, JustBeforeTheRename };

// The check, then the save given what it found, with `act` run at `moment`. Returns the code
// of the failure, 0 for success, kWrongWords when the message is not `expected`'s.
int CheckThenSave(const std::string& path, Moment moment, const std::function<void()>& act,
                  const std::optional<FileFacts>& expected) {
    ActBeforeRename fs(moment == Moment::JustBeforeTheRename ? act : nullptr);
    const SaveCheck check = WhatSaveReplaces(path, fs);
    if (moment == Moment::BetweenCheckAndSave)
        act();
    try {
        WriteBootIni(path, NewValues(), check, fs);
        return 0;
    } catch (const FileError& error) {
        if (!expected || words::Message(error) != words::Message(FileError(*expected))) {
            std::fprintf(stderr, "said: %s\n", words::Message(error).c_str());
            return kWrongWords;
        }
        return error.code();
    }
}

struct MomentCase {
    const char* name;
    Moment moment;

    friend void PrintTo(const MomentCase& c, std::ostream* os) { *os << c.name; }
};

const MomentCase kMoments[] = {{"betweenCheckAndSave", Moment::BetweenCheckAndSave},
                               {"justBeforeTheRename", Moment::JustBeforeTheRename}};

class TargetSwapTest : public testing::TestWithParam<std::tuple<Saver, MomentCase, Intruder>> {};

TEST_P(TargetSwapTest, whatIsPutAtTheNameStaysAndTheSaveFailsInWords) {
    const auto& [saver, moment, intruder] = GetParam();
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "files of other users need root to arrange";
    TempDir dir;
    const Scene scene = Arrange(dir, saver);
    intruder.make(scene, saver);

    const FileFacts expected{.problem = FileProblem::ReplacedMeanwhile, .file = scene.path};
    const int code = test::RunInChild({saver.unprivileged, std::nullopt}, [&] {
        return CheckThenSave(
            scene.path, moment.moment, [&] { EXPECT_TRUE(Swap(scene.path, scene.intruder)); },
            expected);
    });
    EXPECT_EQ(code, 32) << "-2: other words";
    intruder.stillThere(scene);
    // The file looked at is whole, where the swap put it, and nothing else was written.
    EXPECT_EQ(ReadBytes(scene.intruder), OldBootIni());
    EXPECT_EQ(ReadBytes(scene.saversPrivate), "the saver's private notes\n");
    EXPECT_EQ(ReadBytes(scene.anotherUsers), "another user's file\n");
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Swaps, TargetSwapTest,
                         testing::Combine(testing::ValuesIn(kSavers), testing::ValuesIn(kMoments),
                                          testing::ValuesIn(kIntruders)),
                         [](const auto& info) {
                             return std::string(std::get<2>(info.param).name) + "_" +
                                    std::get<1>(info.param).name + "_" +
                                    std::get<0>(info.param).name;
                         });

// Another program writes into the very file looked at. A boot.ini that stops being one is left
// as it is; a file the user agreed to replace is replaced whatever it holds now.
struct ChangeCase {
    const char* name;
    std::string before; // what the check finds
    bool secondName;    // the file has another name, so it is rewritten in place
    Moment moment;
    bool consented;       // the check needed the user's word, which was given
    std::string expected; // the file afterwards
    bool fails;

    friend void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.name; }
};

const std::string kNotes = "notes another program wrote\n";

class ContentChangeTest : public testing::TestWithParam<ChangeCase> {};

TEST_P(ContentChangeTest, aBootIniThatStopsBeingOneIsLeftAsItIs) {
    const ChangeCase& row = GetParam();
    TempDir dir;
    const std::string path = dir / "boot.ini";
    WriteBytes(path, row.before);
    if (row.secondName) {
        ASSERT_EQ(::link(path.c_str(), (dir / "other.ini").c_str()), 0);
    }
    const auto write = [&] {
        const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::write(fd, kNotes.data(), kNotes.size()), static_cast<ssize_t>(kNotes.size()));
        ::close(fd);
    };
    ActBeforeRename fs(row.moment == Moment::JustBeforeTheRename ? std::function<void()>(write)
                                                                 : nullptr);
    const SaveCheck check = WhatSaveReplaces(path, fs);
    EXPECT_EQ(check.NeedsConsent(), row.consented);
    if (row.moment == Moment::BetweenCheckAndSave)
        write();
    try {
        WriteBootIni(path, NewValues(), check, fs);
        EXPECT_FALSE(row.fails);
    } catch (const FileError& error) {
        EXPECT_TRUE(row.fails);
        EXPECT_EQ(
            words::Message(error),
            words::Message(FileError({.problem = FileProblem::ChangedMeanwhile, .file = path})));
    }
    EXPECT_EQ(ReadBytes(path), row.expected);
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

const std::string kNewBytes = BootIniBytes(NewValues());

INSTANTIATE_TEST_SUITE_P(
    Changes, ContentChangeTest,
    testing::Values(ChangeCase{"byRenameBetweenCheckAndSave", OldBootIni(), false,
                               Moment::BetweenCheckAndSave, false, kNotes, true},
                    ChangeCase{"byRenameJustBeforeTheRename", OldBootIni(), false,
                               Moment::JustBeforeTheRename, false, kNotes, true},
                    ChangeCase{"inPlaceBetweenCheckAndSave", OldBootIni(), true,
                               Moment::BetweenCheckAndSave, false, kNotes, true},
                    ChangeCase{"emptyFileWrittenMeanwhile", "", false, Moment::BetweenCheckAndSave,
                               false, kNotes, true},
                    ChangeCase{"agreedToReplaceAndChangedAgain", "my own notes\n", false,
                               Moment::JustBeforeTheRename, true, kNewBytes, false}),
    [](const auto& info) { return info.param.name; });

// In place, the descriptor looked at is the one written: a swap at the name meanwhile changes
// nothing of what is written, and what was put at the name stays.
TEST(TargetSwapTest, inPlaceTheFileLookedAtIsWrittenWhateverIsAtTheName) {
    TempDir dir;
    const Saver root{"asRoot", false};
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "the scene gives files to their owners";
    const Scene scene = Arrange(dir, root);
    ASSERT_EQ(::link(scene.path.c_str(), (dir / "home/other.ini").c_str()), 0);
    kIntruders[0].make(scene, root);
    class SwapAtFirstWrite final : public test::ForwardingFileSystem {
    public:
        explicit SwapAtFirstWrite(const Scene& scene) : scene_(scene) {}
        int Write(int fd, const void* data, std::size_t size, std::size_t& written) override {
            if (!swapped_)
                swapped_ = Swap(scene_.path, scene_.intruder);
            return ForwardingFileSystem::Write(fd, data, size, written);
        }
        bool swapped_ = false;

    private:
        const Scene& scene_;
    } fs(scene);
    const SaveCheck check = WhatSaveReplaces(scene.path, fs);
    WriteBootIni(scene.path, NewValues(), check, fs);
    EXPECT_TRUE(fs.swapped_);
    kIntruders[0].stillThere(scene);
    EXPECT_EQ(ReadBytes(scene.intruder), kNewBytes);
    EXPECT_EQ(ReadBytes(dir / "home/other.ini"), kNewBytes);
}

// File systems that cannot exchange names (some FUSE ones, older FAT drivers) still save; the
// look before the plain rename still catches what was put there before it.
class NoExchange final : public test::ForwardingFileSystem {
public:
    explicit NoExchange(int error, std::function<void()> beforeRename = nullptr)
        : error_(error), beforeRename_(std::move(beforeRename)) {}

    int RenameAt(int dir, const std::string& from, const std::string& to,
                 RenameMode mode) override {
        if (mode == RenameMode::Replace)
            return ForwardingFileSystem::RenameAt(dir, from, to, mode);
        if (beforeRename_)
            std::exchange(beforeRename_, nullptr)();
        return error_;
    }

private:
    int error_;
    std::function<void()> beforeRename_;
};

struct UnsupportedCase {
    const char* name;
    int error;
    bool existing;

    friend void PrintTo(const UnsupportedCase& c, std::ostream* os) { *os << c.name; }
};

class NoExchangeTest : public testing::TestWithParam<UnsupportedCase> {};

TEST_P(NoExchangeTest, savesWithAPlainRename) {
    TempDir dir;
    const std::string path = dir / "boot.ini";
    if (GetParam().existing)
        WriteBytes(path, OldBootIni());
    NoExchange fs(GetParam().error);
    const SaveCheck check = WhatSaveReplaces(path, fs);
    WriteBootIni(path, NewValues(), check, fs);
    EXPECT_EQ(ReadBytes(path), kNewBytes);
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(FileSystems, NoExchangeTest,
                         testing::Values(UnsupportedCase{"invalidOverAFile", EINVAL, true},
                                         UnsupportedCase{"invalidNewFile", EINVAL, false},
                                         UnsupportedCase{"notImplemented", ENOSYS, true},
                                         UnsupportedCase{"notSupported", EOPNOTSUPP, true}),
                         [](const auto& info) { return info.param.name; });

TEST(NoExchangeTest, aFileSwappedInBeforeTheLastLookStays) {
    TempDir dir;
    const std::string path = dir / "boot.ini";
    WriteBytes(path, OldBootIni());
    WriteBytes(dir / "intruder", "another program's notes\n");
    NoExchange fs(EINVAL, [&] { EXPECT_TRUE(Swap(path, dir / "intruder")); });
    const SaveCheck check = WhatSaveReplaces(path, fs);
    try {
        WriteBootIni(path, NewValues(), check, fs);
        ADD_FAILURE() << "saved over the file put in its place";
    } catch (const FileError& error) {
        EXPECT_EQ(
            words::Message(error),
            words::Message(FileError({.problem = FileProblem::ReplacedMeanwhile, .file = path})));
    }
    EXPECT_EQ(ReadBytes(path), "another program's notes\n");
    EXPECT_EQ(ReadBytes(dir / "intruder"), OldBootIni());
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

} // namespace
} // namespace veltrane
