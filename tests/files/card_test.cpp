// SPDX-License-Identifier: MIT
// The card on disk: where its root is, and its files found as the device finds them, following
// no link out of it.
#include "child_process.h"
#include "files/card.h"
#include "forwarding_file_system.h"
#include "test_files.h"

#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::TempDir;

// A card tree, with a link that stays on it and one that leads off it.
void MakeCard(const TempDir& dir) {
    namespace fs = std::filesystem;
    // The folder "bind" stays empty, and no boot.ini is made anywhere in the tree, so the root
    // tests ask about files that do not exist yet.
    fs::create_directories(dir / "card/GPMM/Emu");
    fs::create_directories(dir / "outside");
    fs::create_directories(dir / "bind");
    // Caf\xE9.fxe: a name a system that keeps names in Windows-1252 bytes wrote.
    for (const char* file : {"card/GPMM/PcLink.FXE", "card/GPMM/gpfm.fxe", "card/readme.txt",
                             "card/GPMM/Emu/Snes.fxe", "card/Caf\xE9.fxe", "outside/secret.fxe"})
        test::WriteBytes(dir / file, "");
    // A relative target is read from the folder that holds the link, so this one leads to
    // card/GPMM/Emu, while "../outside" below climbs out of the card.
    fs::create_directory_symlink("GPMM/Emu", dir / "card/Games");
    fs::create_directory_symlink("../outside", dir / "card/Away");
    fs::create_symlink("/etc/passwd", dir / "card/passwd.fxe");
    // A boot.ini of the card's, opened through a link from elsewhere.
    fs::create_symlink("../card/GPMM/boot.ini", dir / "outside/card-boot.ini");
}

struct DiskCase {
    const char* name;
    std::string path;
    OnCard expected;

    // GoogleTest finds this by argument lookup and shows a failing case by its name instead of
    // dumping its fields.
    friend void PrintTo(const DiskCase& c, std::ostream* os) { *os << c.name; }
};

// The cases run as Paths/DiskCardTest. The plain TESTs below borrow the suite name but not this
// fixture, so they cannot call GetParam().
class DiskCardTest : public testing::TestWithParam<DiskCase> {};

TEST_P(DiskCardTest, findsFilesOnTheCardAlone) {
    TempDir dir;
    MakeCard(dir);
    PosixFileSystem fs;
    DiskCard card(fs, dir / "card");
    const auto names = CardPathNames(GetParam().path);
    // A path that yields no names never reaches the card and counts as Unknown;
    // "a:\gpmm\pclink.fxe" and the empty path are the cases that expect it.
    EXPECT_EQ(names ? LookUpOnCard(card, *names).answer : OnCard::Unknown, GetParam().expected);
}

// Both files behind the links that leave the card can be there, so their No must come from
// refusing the link, not from a missing file. "CAF\xC9.FXE" has to match "Caf\xE9.fxe" on disk: in
// Windows-1252 the capital and small accented letters are C9 and E9, so folding ASCII letters
// alone would miss it. Each name becomes part of a test name, so it may hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Paths, DiskCardTest,
    testing::Values(DiskCase{"exactCase", "gp:\\GPMM\\PcLink.FXE", OnCard::Yes},
                    DiskCase{"otherCaseOnACaseSensitiveDisk", "gp:\\gpmm\\pclink.fxe", OnCard::Yes},
                    DiskCase{"missingFile", "gp:\\gpmm\\comi.fxe", OnCard::No},
                    DiskCase{"missingFolder", "gp:\\games2\\snes.fxe", OnCard::No},
                    DiskCase{"fileWhereAFolderIsExpected", "gp:\\readme.txt\\a.fxe", OnCard::No},
                    DiskCase{"linkThatStaysOnTheCard", "gp:\\games\\snes.fxe", OnCard::Yes},
                    DiskCase{"linkOutOfTheCard", "gp:\\away\\secret.fxe", OnCard::No},
                    DiskCase{"absoluteLinkOffTheCard", "gp:\\passwd.fxe", OnCard::No},
                    DiskCase{"windows1252NameOnDisk", "gp:\\CAF\xC9.FXE", OnCard::Yes},
                    DiskCase{"notACardPath", "a:\\gpmm\\pclink.fxe", OnCard::Unknown},
                    DiskCase{"empty", "", OnCard::Unknown}),
    [](const auto& info) { return info.param.name; });

TEST(DiskCardTest, remembersWhatItListedUntilToldToForget) {
    TempDir dir;
    MakeCard(dir);
    PosixFileSystem fs;
    DiskCard card(fs, dir / "card");
    const auto names = *CardPathNames("gp:\\gpmm\\comi.fxe");
    EXPECT_EQ(LookUpOnCard(card, names).answer, OnCard::No);
    // Written behind the card's back, after the first look has listed GPMM; the No that follows
    // shows that the old listing still answers.
    test::WriteBytes(dir / "card/GPMM/COMI.FXE", "");
    EXPECT_EQ(LookUpOnCard(card, names).answer, OnCard::No);
    card.Forget();
    EXPECT_EQ(LookUpOnCard(card, names).answer, OnCard::Yes);
}

TEST(DiskCardTest, aRootThatIsGoneKnowsNothing) {
    PosixFileSystem fs;
    DiskCard card(fs, "/nonexistent/card");
    EXPECT_EQ(LookUpOnCard(card, *CardPathNames("gp:\\a.fxe")).answer, OnCard::Unknown);
    // The empty list of names means that the root itself could not be read, not a folder below it.
    EXPECT_EQ(card.ReadWarnings(),
              std::vector<Warning>{CardUnreadableWarning("/nonexistent/card", {}, ENOENT)});
}

// A folder that cannot be listed leaves what it holds unknown, and says so with the reason.
class FailingListing final : public test::ForwardingFileSystem {
protected:
    int Intercept(test::Op op) override { return op == test::Op::ListFolder ? failure : 0; }

public:
    // An errno value given to each listing while it is set; zero lets listings through, so one
    // object can work first and fail later.
    int failure = 0;
};

TEST(DiskCardTest, aFolderThatCannotBeListedIsWarnedOfOnceUntilForgotten) {
    TempDir dir;
    MakeCard(dir);
    FailingListing fs;
    DiskCard card(fs, dir / "card");
    const auto names = *CardPathNames("gp:\\gpmm\\pclink.fxe");
    EXPECT_EQ(LookUpOnCard(card, names).answer, OnCard::Yes);
    EXPECT_EQ(card.ReadWarnings(), std::vector<Warning>{});
    // Without this the listings remembered from the successful look would answer again and the
    // failure would never be met.
    card.Forget();
    fs.failure = EIO;
    EXPECT_EQ(LookUpOnCard(card, names).answer, OnCard::Unknown);
    // The second look must not add a second warning: the list compared below holds exactly one,
    // for the root, the first folder to be listed.
    EXPECT_EQ(LookUpOnCard(card, names).answer, OnCard::Unknown);
    EXPECT_EQ(card.ReadWarnings(),
              std::vector<Warning>{CardUnreadableWarning(dir / "card", {}, EIO)});
}

TEST(DiskCardTest, aCardTheUserMayNotReadIsWarnedOf) {
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "a look as nobody needs root to arrange";
    TempDir dir;
    MakeCard(dir);
    // Root made the folder, so mode 0700 shuts out the other user the child runs as. The card's
    // root is left as it was, which is why the warning names GPMM.
    ASSERT_EQ(::chmod((dir / "card/GPMM").c_str(), 0700), 0);
    const int result = test::RunInChild({true, std::nullopt}, [&] {
        PosixFileSystem fs;
        DiskCard card(fs, dir / "card");
        const bool unknown =
            LookUpOnCard(card, *CardPathNames("gp:\\gpmm\\pclink.fxe")).answer == OnCard::Unknown;
        const bool warned =
            card.ReadWarnings() ==
            std::vector<Warning>{CardUnreadableWarning(dir / "card", {"GPMM"}, EACCES)};
        // An EXPECT failing in the child would not be counted by the parent, so both findings are
        // folded into the exit code.
        return unknown && warned ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
}

struct RootCase {
    const char* name;
    unsigned long type;
    const char* file; // below the pretended mount point "card"
    bool onCard;
    bool bindShowsTheCard = false; // "bind" shows a folder of the card, as a bind mount does

    friend void PrintTo(const RootCase& c, std::ostream* os) { *os << c.name; }
};

class CardRootTest : public testing::TestWithParam<RootCase> {};

TEST_P(CardRootTest, isTheMountPointOfAFatFileSystem) {
    TempDir dir;
    MakeCard(dir);
    // The root is compared as text, so links in the temporary folder's own path are resolved
    // first.
    const std::string mount = std::filesystem::canonical(dir / "card");
    std::vector<std::string> binds;
    if (GetParam().bindShowsTheCard)
        binds.push_back(std::filesystem::canonical(dir / "bind"));
    test::PretendMountedCard fs(mount, GetParam().type, binds);
    const std::optional<std::string> root = CardRootOf(fs, dir / GetParam().file);
    if (GetParam().onCard) {
        EXPECT_EQ(root, mount);
    } else {
        EXPECT_EQ(root, std::nullopt);
    }
}

// Type and place must both fit: ext4 fails on the type alone, and a file beside the card fails
// although the type is FAT.
INSTANTIATE_TEST_SUITE_P(
    FileSystems, CardRootTest,
    testing::Values(
        RootCase{"fatAtTheTop", MSDOS_SUPER_MAGIC, "card/boot.ini", true},
        RootCase{"fatInAFolder", MSDOS_SUPER_MAGIC, "card/GPMM/Emu/boot.ini", true},
        RootCase{"exFat", EXFAT_SUPER_MAGIC, "card/GPMM/boot.ini", true},
        RootCase{"throughALinkOnTheCard", MSDOS_SUPER_MAGIC, "card/Games/boot.ini", true},
        // The file's own name a link to a boot.ini on the card.
        RootCase{"throughALinkToABootIniOnTheCard", MSDOS_SUPER_MAGIC, "outside/card-boot.ini",
                 true},
        // A bind mount's top is a folder of the card, not its root.
        RootCase{"inABindMountOfAFolderOfTheCard", MSDOS_SUPER_MAGIC, "bind/boot.ini", false, true},
        RootCase{"ext4", EXT4_SUPER_MAGIC, "card/boot.ini", false},
        RootCase{"besideTheCard", MSDOS_SUPER_MAGIC, "outside/boot.ini", false}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace veltrane
