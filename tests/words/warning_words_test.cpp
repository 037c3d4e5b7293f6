// SPDX-License-Identifier: MIT
// The words of each warning, in each face's form: a clause, a sentence, the command line's line,
// the window's notice on opening, and the refusals and questions about what a save replaces.
#include "words/warning_words.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

namespace veltrane {
namespace {

// Feeds hand-built warnings and file facts straight to the words functions and compares what comes
// back with full literal texts. The warnings declared here are shared: the parameterised table
// runs them through all three forms, and the tests on the notice and the refusals use some of them
// again, so changing one changes several expectations. The last test replaces literals with a
// comparison against snprintf over many ratios.
const Warning kGreys{
    .kind = WarningKind::UnreadableColors, .field = {.kind = Field::Kind::Colors}, .ratio = 1.1134};
// The problem is filled by position, unlike the named members around it, so reordering that
// struct's members would shift these values. 0x1B is spelled U+001B in the expected texts.
const Warning kEscapeInName1{.kind = WarningKind::TextBreaksRule,
                             .field = NameOf(1),
                             .problem = {TextFault::ControlCharacter, 0, 0x1B, 0x1B, true}};
// Here the value is spelled as a byte, 0x81, not as a U+ code. The 3 shows up in no expected text.
const Warning kUndefinedInPath4{.kind = WarningKind::TextBreaksRule,
                                .field = PathOf(4),
                                .problem = {TextFault::NotInCodePage, 3, 0x81, 0x81, true}};

const Warning kMissingOnCard{.kind = WarningKind::NotOnCard,
                             .field = PathOf(2),
                             .path = "gp:\\gpmm\\pclink.fxe",
                             .root = "/media/card"};

// The empty list gives the wording about the card itself; the one below, with folders, names the
// folder. EACCES and EIO appear as the system's own messages, so those expectations rest on the C
// library's wording.
const Warning kCardUnreadable = CardUnreadableWarning("/media/card", {}, EACCES);
// A folder whose name the card holds in Windows-1252 bytes, not UTF-8: named as the device reads.
const Warning kCardFolderUnreadable = CardUnreadableWarning("/media/card", {"GPMM", "\xC9mu"}, EIO);

struct WordsCase {
    // Also becomes the test's suffix, so it must be unique in the table and hold only letters,
    // digits and underscores.
    const char* name;
    Warning warning;
    // Each form is written out in full in the table, none derived from another, so a slip in a
    // capital, a full stop or the command line's extra tail fails on its own.
    std::string clause, sentence, checkLine;

    // GoogleTest finds this by argument-dependent lookup and shows the row's name in its output;
    // without it, the row would be dumped as raw bytes.
    friend void PrintTo(const WordsCase& c, std::ostream* os) { *os << c.name; }
};

class WarningWordsTest : public testing::TestWithParam<WordsCase> {};

// EXPECT rather than ASSERT, so one wrong form does not hide the other two of the same row.
TEST_P(WarningWordsTest, eachFaceSaysTheSameWarningInItsForm) {
    const WordsCase& row = GetParam();
    EXPECT_EQ(words::Describe(row.warning), row.clause);
    EXPECT_EQ(words::Sentence(row.warning), row.sentence);
    EXPECT_EQ(words::CheckLine(row.warning), row.checkLine);
}

// GoogleTest evaluates these values when it registers the tests, after main has started, so the
// namespace-scope warnings copied here are already initialised.
INSTANTIATE_TEST_SUITE_P(
    Warnings, WarningWordsTest,
    testing::Values(
        WordsCase{"unreadableColors", kGreys,
                  "text and background colours are too close to read: contrast 1.11:1, below "
                  "3.00:1 (WCAG 2 contrast ratio of the colours as the device shows them)",
                  "Text and background colours are too close to read: contrast 1.11:1, below "
                  "3.00:1 (WCAG 2 contrast ratio of the colours as the device shows them).",
                  "warning: text and background colours are too close to read: contrast "
                  "1.11:1, below 3.00:1 (WCAG 2 contrast ratio of the colours as the device "
                  "shows them)"},
        WordsCase{"controlCharacterInAName", kEscapeInName1,
                  "the name of entry 1: the control character U+001B is not allowed",
                  "The name of entry 1: the control character U+001B is not allowed.",
                  "warning: the name of entry 1: the control character U+001B is not allowed; "
                  "the window shows it changed, and veltrane-cli writes it back only with a new "
                  "value"},
        WordsCase{"undefinedByteInAPath", kUndefinedInPath4,
                  "the path of entry 4: the byte 0x81 is undefined in Windows-1252",
                  "The path of entry 4: the byte 0x81 is undefined in Windows-1252.",
                  "warning: the path of entry 4: the byte 0x81 is undefined in Windows-1252; the "
                  "window shows it changed, and veltrane-cli writes it back only with a new "
                  "value"},
        WordsCase{"fileNotOnTheCard", kMissingOnCard,
                  "Entry 2's file gp:\\gpmm\\pclink.fxe is not on the card in /media/card",
                  "Entry 2's file gp:\\gpmm\\pclink.fxe is not on the card in /media/card.",
                  "warning: Entry 2's file gp:\\gpmm\\pclink.fxe is not on the card in "
                  "/media/card"},
        WordsCase{"cardUnreadable", kCardUnreadable,
                  "the card in /media/card could not be read: Permission denied",
                  "The card in /media/card could not be read: Permission denied.",
                  "warning: the card in /media/card could not be read: Permission denied"},
        WordsCase{"cardFolderUnreadable", kCardFolderUnreadable,
                  "the folder gp:\\GPMM\\\u00c9mu on the card in /media/card could not be read: "
                  "Input/output error",
                  "The folder gp:\\GPMM\\\u00c9mu on the card in /media/card could not be read: "
                  "Input/output error.",
                  "warning: the folder gp:\\GPMM\\\u00c9mu on the card in /media/card could not be "
                  "read: Input/output error"}),
    [](const auto& info) { return info.param.name; });

// The colour warning sits between two text warnings, so the expected text shows both that it is
// skipped and that the others keep their order.
TEST(WarningWordsTest, theNoticeOnOpeningListsTheTextsAndNothingElse) {
    EXPECT_EQ(
        words::BrokenTextsNotice("/card/boot.ini", {kEscapeInName1, kGreys, kUndefinedInPath4}),
        "/card/boot.ini holds texts that a boot.ini made here cannot hold:\n"
        "the name of entry 1: the control character U+001B is not allowed.\n"
        "the path of entry 4: the byte 0x81 is undefined in Windows-1252.\n"
        "The window shows them as its edits can hold them, and \u201cMake boot.ini\u201d "
        "writes what it shows.");
    // With no text to list, the result is an empty string, not a heading and closing sentence
    // around nothing.
    EXPECT_EQ(words::BrokenTextsNotice("/card/boot.ini", {kGreys}), "");
}

TEST(WarningWordsTest, refusalsAndQuestionsNameTheFileAndTheWayOut) {
    // The clause is embedded as it stands, without a full stop, and the option to give is the
    // caller's third argument.
    EXPECT_EQ(words::FromFileRefusal("old.ini", kEscapeInName1, "--name1"),
              "--from old.ini: the name of entry 1: the control character U+001B is not "
              "allowed; give --name1 a new value to write this file");
    EXPECT_EQ(words::NotABootIniQuestion("/home/u/notes.txt"),
              "/home/u/notes.txt is not a boot.ini. Replace it?");
    EXPECT_EQ(words::NotABootIniRefusal("notes.txt", "--force"),
              "notes.txt is not a boot.ini; give --force to replace it anyway");
}

// A file that could not be read may be anything: the question and the refusal say why it was
// not told, rather than that it is no boot.ini.
TEST(WarningWordsTest, aFileThatCouldNotBeReadIsSaidSo) {
    const FileFacts unread{.problem = FileProblem::SystemError,
                           .step = FileStep::OpenForReading,
                           .osError = EACCES,
                           .file = "/card/boot.ini"};
    // EACCES is worded for the user here, unlike the system message in the card warnings. The path
    // appears twice: once from the argument, once from the facts.
    EXPECT_EQ(words::NotABootIniQuestion("/card/boot.ini", unread),
              "/card/boot.ini could not be read (you have no permission to read "
              "/card/boot.ini). Replace it?");
    // Only the error number differs from the facts above, and it alone turns the reason into "in
    // use by another program".
    EXPECT_EQ(words::NotABootIniRefusal("/card/boot.ini", "--force",
                                        FileFacts{.problem = FileProblem::SystemError,
                                                  .step = FileStep::OpenForReading,
                                                  .osError = EWOULDBLOCK,
                                                  .file = "/card/boot.ini"}),
              "/card/boot.ini could not be read (/card/boot.ini is in use by another program); "
              "give --force to replace it anyway");
}

// The ratio is written with two decimals as printf's "%.2f" writes it: halfway cases of the exact
// binary value (1.125 to the even 1.12), values just either side of one, and the whole range a
// contrast ratio takes.
TEST(WarningWordsTest, theRatioIsRoundedAsPrintfRoundsIt) {
    // 1.375 is an exact tie and goes up to the even 1.38, while 1.005 is stored slightly below its
    // decimal value and prints as 1.00.
    std::vector<double> ratios = {1.0,
                                  1.005,
                                  1.015,
                                  1.125,
                                  1.135,
                                  1.375,
                                  2.995,
                                  2.999,
                                  2.9951,
                                  20.995,
                                  21.0,
                                  1.1134,
                                  9.994999999999999};
    // 2.625 is exact in binary: it and its lower neighbour give 2.62, the upper one 2.63. For
    // 14.875 the lower gives 14.87, the other two 14.88. The 0.0 and 99.0 only set the direction
    // of the step.
    for (const double ratio : {1.115, 2.625, 14.875})
        ratios.insert(ratios.end(),
                      {std::nextafter(ratio, 0.0), ratio, std::nextafter(ratio, 99.0)});
    // The fixed seed repeats the same ratios on each run with a given standard library, so a
    // failure can be reproduced.
    std::mt19937_64 random(20270104);
    // The upper bound is excluded, which is why 21.0 is listed by hand above.
    std::uniform_real_distribution<double> contrast(1.0, 21.0);
    for (int i = 0; i < 20000; ++i)
        ratios.push_back(contrast(random));
    for (const double ratio : ratios) {
        char printed[32];
        std::snprintf(printed, sizeof printed, "%.2f", ratio);
        // Ratios above the 3.00 limit are described too: the warning is built directly, so no
        // threshold is applied first.
        const Warning warning{.kind = WarningKind::UnreadableColors,
                              .field = {.kind = Field::Kind::Colors},
                              .ratio = ratio};
        const std::string clause = words::Describe(warning);
        // The text around the number keeps 1.11 from matching inside 21.11, and keeps the limit
        // "below 3.00:1" from passing for a ratio such as 2.999, which prints as 3.00. ASSERT
        // stops at the first mismatch instead of reporting thousands.
        ASSERT_NE(clause.find(std::string("contrast ") + printed + ":1"), std::string::npos)
            << ratio << " is " << printed << " in: " << clause;
    }
}

} // namespace
} // namespace veltrane
