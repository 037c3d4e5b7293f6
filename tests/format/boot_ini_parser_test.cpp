// SPDX-License-Identifier: MIT
#include "format/boot_ini_parser.h"
#include "format/text_rule.h"
#include "layout_cases.h"
#include "test_files.h"
#include "words/error_words.h"

#include <functional>
#include <gtest/gtest.h>

using namespace std::string_literals;

namespace veltrane {
namespace {

// Built when first used: the test files' bytes may not exist yet while globals are made.
std::string TextPart() {
    // The 124 bytes taken here are the whole text, last line feed included, so the even rows
    // expect 124 in their layout too.
    return test::TextPartOf(test::DefaultBootIni(), 124);
}
std::string Words() {
    return test::ColourWordsOf(test::DefaultBootIni());
}
// One byte less than the 123 the odd rows expect: with an odd text the colour words start where
// the last line feed would stand, so that byte is counted in the layout but is not in the file.
std::string OddTextPart() {
    return test::TextPartOf(test::OddDefaultBootIni(), 122);
}

struct GoodCase {
    const char* name;
    std::string bytes;
    // Called in the test body, so a row can name a function such as DefaultBootConfiguration or
    // hold a lambda.
    std::function<BootConfiguration()> expected;
    // In order: the text's length counting its last line feed, whether that length is odd, and
    // whether a closing carriage return follows the colour words.
    BootIniLayout layout;

    // GoogleTest finds this by argument-dependent lookup and prints a row by its name instead of
    // its contents.
    friend void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }
};

// This name makes the text one byte shorter than the default, 123 against 124, which turns the
// even layout into the odd one.
BootConfiguration OddDefaults() {
    BootConfiguration c = DefaultBootConfiguration();
    c.EntryNames[0] = "GPFM 1.5";
    return c;
}

// The names and paths stay as default construction leaves them, to match eight empty lines. The
// letters h and a give 8 and 1; the bytes 01 F8 are the word 0xF801, red 31, and C1 07 are 0x07C1,
// green 31.
BootConfiguration EmptyLastEntries() {
    BootConfiguration c;
    c.BootDefault = 8;
    c.SelectionDefault = 1;
    c.TextColor = {31, 0, 0};
    c.BackgroundColor = {0, 31, 0};
    return c;
}

class ParseBootIniTest : public testing::TestWithParam<GoodCase> {};

TEST_P(ParseBootIniTest, readsWhatTheWriterMakes) {
    const ParsedBootIni parsed = ParseBootIni(GetParam().bytes);
    EXPECT_EQ(parsed.configuration, GetParam().expected());
    EXPECT_EQ(parsed.layout, GetParam().layout);
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ParseBootIniTest,
    testing::Values(
        GoodCase{"evenWithClosingByte",
                 TextPart() + Words() + "\r",
                 DefaultBootConfiguration,
                 {124, false, true}},
        GoodCase{"evenWithoutClosingByte",
                 TextPart() + Words(),
                 DefaultBootConfiguration,
                 {124, false, false}},
        GoodCase{
            "oddWithClosingByte", OddTextPart() + Words() + "\r", OddDefaults, {123, true, true}},
        GoodCase{"oddWithoutClosingByte", OddTextPart() + Words(), OddDefaults, {123, true, false}},
        GoodCase{"emptyTextsOtherLetters",
                 "ha\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x01\xF8\xC1\x07\r"s,
                 EmptyLastEntries,
                 {20, false, true}},
        // A text colour word whose low byte is 13 must not pass for a line end.
        GoodCase{"colourLowByteIsCarriageReturn",
                 "ah\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\nx\r\r\x00\x01\x00\r"s,
                 [] {
                     // The text is 2 letters, 8 line ends, x and a carriage return, 20 bytes, or
                     // 21 with the line feed that is left out. The next bytes, 0D 00, are the word
                     // 13: its low bit is set and the blue bits above it hold 6.
                     BootConfiguration c;
                     c.BootDefault = 1;
                     c.SelectionDefault = 8;
                     c.EntryPaths[3] = "x";
                     c.TextColor = {0, 0, 6};
                     c.BackgroundColor = {0, 0, 0};
                     return c;
                 },
                 {21, true, true}}),
    [](const auto& info) { return info.param.name; });

struct BadCase {
    const char* name;
    std::string bytes;
    std::size_t offset;
    Expected expected;
    Found found;
    unsigned char byte = 0; // with Found::Byte

    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class RejectBootIniTest : public testing::TestWithParam<BadCase> {};

// The facts every face turns into its sentence: where, what was expected, what was there.
TEST_P(RejectBootIniTest, namesTheOffsetAndWhatWasExpected) {
    // The offset is that of the first byte that cannot be accepted, or of the start of a colour
    // word that is cut short.
    const BadCase& row = GetParam();
    try {
        ParseBootIni(row.bytes);
        FAIL() << "accepted";
    } catch (const BootIniFormatError& error) {
        EXPECT_EQ(error.offset(), row.offset);
        EXPECT_EQ(error.facts().expected, row.expected) << words::Message(error);
        EXPECT_EQ(error.facts().found, row.found) << words::Message(error);
        // At the end of the file there is no byte to name, so the row's default of 0 is not
        // compared.
        if (row.found == Found::Byte) {
            EXPECT_EQ(error.facts().byte, row.byte);
        }
    }
}

// Two letters and nine line ends. The length is even, so the text colour word belongs at offset 20
// and the background word at 22. A plain literal may be a global, unlike what Words() returns.
const std::string kNineLines = "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"; // 20 bytes

using E = Expected;
using F = Found;

// Parity decides what must follow the last carriage return. In evenTextWithoutLastLineFeed it
// stands at 18, so a line feed would complete 20 bytes and is required at 19. In
// oddTextKeepsLastLineFeed the x moves it to 19, and a line feed at 20 would make 21, so the
// colour word must start there instead.
INSTANTIATE_TEST_SUITE_P(
    Malformed, RejectBootIniTest,
    testing::Values(
        BadCase{"emptyFile", "", 0, E::BootDefaultLetter, F::EndOfFile},
        BadCase{"letterNamingNoEntry", "ie\r\n", 0, E::BootDefaultLetter, F::Byte, 'i'},
        BadCase{"upperCaseLetter", "Ze\r\n", 0, E::BootDefaultLetter, F::Byte, 'Z'},
        BadCase{"zAsSelectionDefault", "zz\r\n", 1, E::SelectionDefaultLetter, F::Byte, 'z'},
        BadCase{"lineOneTooLong", "zea\r\n", 2, E::LineEnd, F::Byte, 'a'},
        BadCase{"spaceWhereALetterGoes", " e\r\n", 0, E::BootDefaultLetter, F::Byte, ' '},
        BadCase{"bytePastAscii",
                "\xE9"
                "e\r\n",
                0, E::BootDefaultLetter, F::Byte, 0xE9},
        BadCase{"carriageReturnAlone", "ze\rX", 3, E::LineFeed, F::Byte, 'X'},
        BadCase{"lineFeedAloneInText", "ze\r\nab\ncd\r\n", 6, E::TextOrCarriageReturn, F::Byte,
                '\n'},
        BadCase{"fewerThanNineLines", "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n", 18, E::LineEnd,
                F::EndOfFile},
        BadCase{"missingColourWords", kNineLines, 20, E::WholeTextColorWord, F::EndOfFile},
        BadCase{"cutTextColourWord", kNineLines + "\x01", 20, E::WholeTextColorWord, F::Byte, 0x01},
        BadCase{"cutBackgroundWord", kNineLines + "\x01\x00\xFF"s, 22, E::WholeBackgroundColorWord,
                F::Byte, 0xFF},
        BadCase{"lowBitClear", kNineLines + "\x02\x00\xFF\xFF"s, 20, E::TextColorWordLowBit,
                F::Byte, 0x02},
        BadCase{"evenTextWithoutLastLineFeed", "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\x01\x00"s, 19,
                E::LineFeed, F::Byte, 0x01},
        BadCase{"oddTextKeepsLastLineFeed", "ze\r\nx\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x01\x00"s, 20,
                E::TextColorWordInPlaceOfLastLineFeed, F::Byte, '\n'},
        BadCase{"strangeByteAfterWords", kNineLines + Words() + "X", 24,
                E::ClosingCarriageReturnOrEnd, F::Byte, 'X'},
        BadCase{"bytesAfterClosingByte", kNineLines + Words() + "\r\r", 25,
                E::EndAfterClosingCarriageReturn, F::Byte, '\r'}),
    [](const auto& info) { return info.param.name; });

// What a save that died may have left: nothing, or the first bytes of what it wrote.
TEST(StartOfBootIniTest, everyStartOfWhatTheWriterMakesAndNothingElse) {
    for (const test::LayoutCase& row : test::LayoutCases()) {
        SCOPED_TRACE(row.name);
        // The bounds take in both the empty start and the whole file.
        for (std::size_t length = 0; length <= row.bytes.size(); ++length)
            ASSERT_TRUE(IsStartOfBootIni(std::string_view(row.bytes).substr(0, length))) << length;
        EXPECT_FALSE(IsStartOfBootIni(row.bytes + "x"));
    }
    // Each of these goes wrong at a byte already present. The lone 0x02 shows that a colour word's
    // first byte is judged before its second arrives, since its low bit is clear.
    for (const std::string& other :
         {"my notes\n"s, "zz\r\n"s, "ze\n"s, "ze\r\nok\r\n\nx"s, kNineLines + "\x02"s, "\0\0\0\0"s})
        EXPECT_FALSE(IsStartOfBootIni(other)) << other;
}

// What a save of the window or veltrane-cli may have left: their texts keep the rule, so a file
// that merely starts like a boot.ini and goes on with other bytes is none of theirs.
TEST(StartOfBootIniTest, aSavedOnesStartKeepsTheTextRule) {
    for (const test::LayoutCase& row : test::LayoutCases()) {
        SCOPED_TRACE(row.name);
        const bool keepsRule = BrokenTexts(row.configuration).empty();
        for (std::size_t length = 0; length <= row.bytes.size(); ++length) {
            const std::string_view start = std::string_view(row.bytes).substr(0, length);
            // A row that breaks the rule may still have short starts that pass, because the
            // offending byte is not reached yet; such rows are judged only by their whole bytes
            // below.
            if (keepsRule) {
                ASSERT_TRUE(IsStartOfSavedBootIni(start)) << length;
            }
        }
        EXPECT_EQ(IsStartOfSavedBootIni(row.bytes), keepsRule);
    }
    // A binary file whose first bytes are a boot.ini's: cut in its first name, it goes on with
    // bytes no text of the window's may hold.
    std::string binary = test::DefaultBootIni().substr(0, 8);
    // Carriage returns and line feeds are skipped because either would end or break the line;
    // without them the first name simply runs on to 102400 bytes.
    for (int i = 0; binary.size() < 100 * 1024; ++i)
        if (const char byte = static_cast<char>(i % 256); byte != '\r' && byte != '\n')
            binary += byte;
    // The looser check sets no limit on a text's length or on its other bytes, so only the text
    // rule tells this file apart.
    EXPECT_TRUE(IsStartOfBootIni(binary));
    EXPECT_FALSE(IsStartOfSavedBootIni(binary));
    EXPECT_FALSE(IsStartOfSavedBootIni("ze\r\nGPFM\x81"s));
    EXPECT_FALSE(IsStartOfSavedBootIni("my notes\n"));
}

TEST(RejectBootIniTest, everyShorterPrefixIsRejectedWithinBounds) {
    const std::string whole = OddTextPart() + Words() + "\r";
    // Stops before the last two lengths: the whole file is valid, and so is the file without its
    // closing carriage return.
    for (std::size_t length = 0; length < whole.size() - 1; ++length) {
        SCOPED_TRACE(length);
        try {
            ParseBootIni(std::string_view(whole).substr(0, length));
            ADD_FAILURE() << "accepted a prefix";
        } catch (const BootIniFormatError& error) {
            // Equality is allowed, since a missing byte is reported at the offset just past the
            // end, as with 18 for the 18 bytes of fewerThanNineLines.
            EXPECT_LE(error.offset(), length);
        }
    }
}

} // namespace
} // namespace veltrane
