// SPDX-License-Identifier: MIT
// Entry paths against a card's folders, as the device's FAT sees them: without regard to case,
// backslash between folders, only gp:\ paths.
#include "format/card_path.h"

#include <gtest/gtest.h>
#include <map>

namespace veltrane {
namespace {

// A card held in memory: each folder by the card's spelling of its path.
class MemoryCard final : public CardContents {
public:
    std::map<std::vector<std::string>, std::vector<CardEntry>> folders;
    int listings = 0;

    const std::vector<CardEntry>* Entries(const std::vector<std::string>& folder) override {
        ++listings;
        const auto found = folders.find(folder);
        return found == folders.end() ? nullptr : &found->second;
    }
};

// The same card answering lookups from an index of each folder, as a card on disk does.
class IndexedMemoryCard final : public CardContents {
public:
    explicit IndexedMemoryCard(const MemoryCard& plain) {
        for (const auto& [folder, entries] : plain.folders)
            folders.emplace(folder, IndexedFolder(entries));
    }

    const std::vector<CardEntry>* Entries(const std::vector<std::string>& folder) override {
        const auto found = folders.find(folder);
        return found == folders.end() ? nullptr : &found->second.Entries();
    }
    std::optional<const CardEntry*> Find(const std::vector<std::string>& folder,
                                         const std::string& name) override {
        const auto found = folders.find(folder);
        if (found == folders.end())
            return std::nullopt;
        return found->second.Find(name);
    }

private:
    std::map<std::vector<std::string>, IndexedFolder> folders;
};

MemoryCard SmallCard() {
    MemoryCard card;
    card.folders[{}] = {{"GPMM", true}, {"readme.txt", false}, {"Game.fxe", false}};
    card.folders[{"GPMM"}] = {{"PcLink.FXE", false}, {"gpfm.fxe", false}, {"Emu", true}};
    card.folders[{"GPMM", "Emu"}] = {{"Snes.fxe", false}};
    return card;
}

struct PathCase {
    const char* name;
    std::string path; // as a boot.ini holds it
    OnCard expected;

    friend void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }
};

class CardLookupTest : public testing::TestWithParam<PathCase> {};

OnCard LookUp(CardContents& card, const std::string& path) {
    const auto names = CardPathNames(path);
    return names ? LookUpOnCard(card, *names).answer : OnCard::Unknown;
}

TEST_P(CardLookupTest, findsFilesAsTheCardDoes) {
    MemoryCard card = SmallCard();
    IndexedMemoryCard indexed(card);
    EXPECT_EQ(LookUp(card, GetParam().path), GetParam().expected);
    EXPECT_EQ(LookUp(indexed, GetParam().path), GetParam().expected) << "indexed";
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CardLookupTest,
    testing::Values(PathCase{"exactCase", "gp:\\GPMM\\PcLink.FXE", OnCard::Yes},
                    PathCase{"otherCase", "gp:\\gpmm\\pclink.fxe", OnCard::Yes},
                    PathCase{"prefixInAnyCase", "GP:\\gpmm\\gpfm.fxe", OnCard::Yes},
                    PathCase{"atTheRoot", "gp:\\game.FXE", OnCard::Yes},
                    PathCase{"twoFoldersDown", "gp:\\gpmm\\emu\\snes.fxe", OnCard::Yes},
                    PathCase{"missingFile", "gp:\\gpmm\\comi.fxe", OnCard::No},
                    // A name matches whole: neither a start of it nor more than it is found.
                    PathCase{"startOfANameOnTheCard", "gp:\\gpmm\\pclink", OnCard::No},
                    PathCase{"startInTheCardsSpelling", "gp:\\GPMM\\PcLink", OnCard::No},
                    PathCase{"aNameOnTheCardAndMore", "gp:\\gpmm\\pclink.fxe.old", OnCard::No},
                    PathCase{"theCardsSpellingAndMore", "gp:\\GPMM\\PcLink.FXEx", OnCard::No},
                    PathCase{"missingFolder", "gp:\\games\\snes.fxe", OnCard::No},
                    PathCase{"fileWhereAFolderIsExpected", "gp:\\readme.txt\\x.fxe", OnCard::No},
                    PathCase{"folderWhereAFileIsExpected", "gp:\\gpmm\\emu", OnCard::No},
                    PathCase{"slashesAreNoSeparators", "gp:\\gpmm/pclink.fxe", OnCard::No},
                    PathCase{"notACardPath", "c:\\gpmm\\pclink.fxe", OnCard::Unknown},
                    PathCase{"empty", "", OnCard::Unknown},
                    PathCase{"theRootAlone", "gp:\\", OnCard::Unknown}),
    [](const auto& info) { return info.param.name; });

// A copy of a card on a case-sensitive disk may hold names differing in case alone: the one
// spelled as the path wins, and among the others the first listed.
TEST(CardLookupTest, theSameSpellingComesBeforeAnyCase) {
    MemoryCard card;
    card.folders[{}] = {{"GAME.FXE", true}, {"Game.fxe", false}, {"game.fxe", true}};
    IndexedMemoryCard indexed(card);
    for (CardContents* each : std::initializer_list<CardContents*>{&card, &indexed}) {
        EXPECT_EQ(LookUp(*each, "gp:\\Game.fxe"), OnCard::Yes);
        EXPECT_EQ(LookUp(*each, "gp:\\GAME.FXE"), OnCard::No);
        EXPECT_EQ(LookUp(*each, "gp:\\gAME.fXE"), OnCard::No);
    }
}

TEST(CardLookupTest, anUnlistedFolderIsUnknownAndNamed) {
    MemoryCard card = SmallCard();
    card.folders.erase({"GPMM", "Emu"});
    const CardLookup lookup = LookUpOnCard(card, *CardPathNames("gp:\\gpmm\\EMU\\snes.fxe"));
    EXPECT_EQ(lookup.answer, OnCard::Unknown);
    EXPECT_EQ(lookup.toList, (std::vector<std::string>{"GPMM", "Emu"}));
}

struct FoldCase {
    const char* name;
    std::string text, folded;

    friend void PrintTo(const FoldCase& c, std::ostream* os) { *os << c.name; }
};

class NameFoldingTest : public testing::TestWithParam<FoldCase> {};

TEST_P(NameFoldingTest, foldsTheLettersOfWindows1252Only) {
    EXPECT_EQ(FoldedName(GetParam().text), GetParam().folded);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NameFoldingTest,
    testing::Values(FoldCase{"ascii", "GPMM X.fxe", "gpmm x.fxe"},
                    FoldCase{"accentedCapitals", "\u00c0\u00c9\u00d6\u00d8\u00de",
                             "\u00e0\u00e9\u00f6\u00f8\u00fe"},
                    FoldCase{"outsideLatin1", "\u0160\u0152\u017d\u0178",
                             "\u0161\u0153\u017e\u00ff"},
                    // Among the capitals of Latin-1 stands a sign, not a letter.
                    FoldCase{"multiplicationSign", "2\u00d73", "2\u00d73"},
                    FoldCase{"smallLettersStay", "\u00e9\u00f7\u00ff", "\u00e9\u00f7\u00ff"},
                    FoldCase{"windows1252Bytes", "\xC9MU\xD7", "\u00e9mu\u00d7"}),
    [](const auto& info) { return info.param.name; });

TEST(CardLookupTest, namesFoldAsWindows1252LettersDo) {
    EXPECT_EQ(FoldedName("\u00c9MU \u0160\u0152\u017d\u0178 X"),
              "\u00e9mu \u0161\u0153\u017e\u00ff x");
    // × is no capital of ÷: a file named with one is not found by a path with the other.
    MemoryCard signs;
    signs.folders[{}] = {{"2\u00f73.fxe", false}};
    EXPECT_EQ(LookUpOnCard(signs, *CardPathNames("gp:\\2\xD7"
                                                 "3.fxe"))
                  .answer,
              OnCard::No);
    // Windows-1252 bytes in the path meet UTF-8 names on the card.
    MemoryCard card;
    card.folders[{}] = {{"\u00c9mu.fxe", false}};
    EXPECT_EQ(LookUpOnCard(card, *CardPathNames("gp:\\\xE9MU.FXE")).answer, OnCard::Yes);
}

// A card written by a system that stores names in its own code page holds bytes that are no
// UTF-8: the device reads them as Windows-1252, and so are they matched and proposed.
TEST(CardLookupTest, namesThatAreNotUtf8AreReadAsWindows1252) {
    EXPECT_EQ(DeviceName("\xC9mu"), "\u00c9mu");
    EXPECT_EQ(DeviceName("\u00c9mu"), "\u00c9mu");
    // One byte that is no UTF-8 makes the whole name Windows-1252.
    EXPECT_EQ(DeviceName("\xC3\xA9\xE9"), "\u00c3\u00a9\u00e9");
    MemoryCard card;
    card.folders[{}] = {{"\xC9mu", true}};
    card.folders[{"\xC9mu"}] = {{"Caf\xE9.fxe", false}};
    IndexedMemoryCard indexed(card);
    for (CardContents* each : std::initializer_list<CardContents*>{&card, &indexed}) {
        EXPECT_EQ(LookUp(*each, "gp:\\\xC9MU\\caf\xE9.fxe"), OnCard::Yes);
        EXPECT_EQ(LookUp(*each, "gp:\\\xC9MU\\cafe.fxe"), OnCard::No);
    }
    // Proposed as the device shows them, and found again once taken.
    const CardCompletion completion = CompleteOnCard(card, "gp:\\\u00e9mu\\c");
    EXPECT_EQ(completion.proposals, std::vector<std::string>{"gp:\\\u00c9mu\\Caf\u00e9.fxe"});
}

struct CompletionCase {
    const char* name;
    std::string typed;
    std::vector<std::string> proposals;

    friend void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }
};

class CardCompletionTest : public testing::TestWithParam<CompletionCase> {};

TEST_P(CardCompletionTest, proposesTheFolderBeingTypedInTheCardsSpelling) {
    MemoryCard card = SmallCard();
    const CardCompletion completion = CompleteOnCard(card, GetParam().typed);
    EXPECT_EQ(completion.proposals, GetParam().proposals);
    EXPECT_FALSE(completion.toList);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, CardCompletionTest,
    testing::Values(
        CompletionCase{"oneLetter", "gp:\\g", {"gp:\\Game.fxe", "gp:\\GPMM\\"}},
        CompletionCase{"theRoot", "gp:\\", {"gp:\\Game.fxe", "gp:\\GPMM\\", "gp:\\readme.txt"}},
        CompletionCase{
            "onTheWayToThePrefix", "GP", {"gp:\\Game.fxe", "gp:\\GPMM\\", "gp:\\readme.txt"}},
        CompletionCase{"inAFolderTypedInAnotherCase", "gp:\\gpmm\\p", {"gp:\\GPMM\\PcLink.FXE"}},
        CompletionCase{"aFolderAndItsFiles",
                       "gp:\\GPMM\\",
                       {"gp:\\GPMM\\Emu\\", "gp:\\GPMM\\gpfm.fxe", "gp:\\GPMM\\PcLink.FXE"}},
        CompletionCase{"nothingMatches", "gp:\\x", {}},
        CompletionCase{"throughAFile", "gp:\\readme.txt\\", {}},
        CompletionCase{"notACardPath", "c:\\", {}}),
    [](const auto& info) { return info.param.name; });

TEST(CardCompletionTest, namesThatNoBootIniCanHoldAreNotProposed) {
    MemoryCard card;
    card.folders[{}] = {{"ok.fxe", false}, {"\u03a9.fxe", false}, {"tab\there", false}};
    EXPECT_EQ(CompleteOnCard(card, "gp:\\").proposals, (std::vector<std::string>{"gp:\\ok.fxe"}));
}

} // namespace
} // namespace veltrane
