// SPDX-License-Identifier: MIT
#include "format/text_rule.h"
#include "words/text_words.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace veltrane {
namespace {

using words::DescribeTextProblem;

// Checks which texts may go into a boot.ini and what becomes of those that may not. One suite
// looks for the first problem in UTF-8 text and compares its description, and two more repair
// text, the second also reporting what was changed. Repaired text is put through the problem
// search again, which ties the two together. The last tests go through single bytes and code
// points to show that the byte check and the character check allow equally many.
struct RuleCase {
    const char* name;
    std::string utf8;
    std::optional<TextProblem> problem;
    std::string description; // of the problem, when there is one

    friend void PrintTo(const RuleCase& c, std::ostream* os) { *os << c.name; }
};

class TextRuleTest : public testing::TestWithParam<RuleCase> {};

TEST_P(TextRuleTest, findsTheFirstProblemAndSaysWhatItIs) {
    const RuleCase& row = GetParam();
    const std::optional<TextProblem> problem = FindTextProblem(row.utf8);
    // Compares the whole problem, so fault, offset, character and byte must all agree, not just
    // the kind of fault.
    EXPECT_EQ(problem, row.problem);
    if (problem) {
        EXPECT_EQ(DescribeTextProblem(*problem), row.description);
    }
}

TextProblem Problem(TextFault fault, std::size_t offset, char32_t c, unsigned char byte) {
    return {fault, offset, c, byte, false};
}

// Some literals are split because a hex escape swallows every hex digit after it: "\xC9" directly
// followed by "clair" would take in the c. A sequence that is cut, overlong or encodes a surrogate
// is reported at its first byte. The bidirectional override is described by number alone, since
// echoing it would reorder the message around it.
INSTANTIATE_TEST_SUITE_P(
    Texts, TextRuleTest,
    testing::Values(
        RuleCase{"empty", "", std::nullopt, ""},
        RuleCase{"asciiPath", "gp:\\gpmm\\gpfm.fxe", std::nullopt, ""},
        RuleCase{"everyPrintableAscii", " !~", std::nullopt, ""},
        RuleCase{"latinAndWindowsOwn", "Caf\u00e9 \u20ac \u201cq\u201d \u2122 \u00ff", std::nullopt,
                 ""},
        RuleCase{"tab", "a\tb", Problem(TextFault::ControlCharacter, 1, 9, 9),
                 "the control character U+0009 is not allowed"},
        RuleCase{"lineFeed", "a\nb", Problem(TextFault::ControlCharacter, 1, 10, 10),
                 "the control character U+000A (a line break) is not allowed"},
        RuleCase{"nul", "a\0"s, Problem(TextFault::ControlCharacter, 1, 0, 0),
                 "the control character U+0000 is not allowed"},
        RuleCase{"delete", "\x7F", Problem(TextFault::ControlCharacter, 0, 127, 127),
                 "the control character U+007F is not allowed"},
        RuleCase{"greek", "x\u03a9", Problem(TextFault::NotInCodePage, 1, 0x3A9, 0xCE),
                 "the character \u03a9 (U+03A9) is not in Windows-1252"},
        RuleCase{"emoji", "\U0001F600", Problem(TextFault::NotInCodePage, 0, 0x1F600, 0xF0),
                 "the character \U0001F600 (U+1F600) is not in Windows-1252"},
        // A C1 control is no Windows-1252 character, and is never echoed as itself.
        RuleCase{"c1Control", "\u0081", Problem(TextFault::NotInCodePage, 0, 0x81, 0xC2),
                 "the character (U+0081) is not in Windows-1252"},
        RuleCase{"bidiOverride", "\u202e", Problem(TextFault::NotInCodePage, 0, 0x202E, 0xE2),
                 "the character (U+202E) is not in Windows-1252"},
        RuleCase{"loneContinuationByte", "a\x80", Problem(TextFault::NotUtf8, 1, 0, 0x80),
                 "the byte 0x80 is not UTF-8"},
        RuleCase{"leadByteBeforeAscii",
                 "\xC9"
                 "clair",
                 Problem(TextFault::NotUtf8, 0, 0, 0xC9), "the byte 0xC9 is not UTF-8"},
        RuleCase{"cutSequence",
                 "a\xF0"
                 "bcd",
                 Problem(TextFault::NotUtf8, 1, 0, 0xF0), "the byte 0xF0 is not UTF-8"},
        RuleCase{"overlongSlash", "\xC0\xAF", Problem(TextFault::NotUtf8, 0, 0, 0xC0),
                 "the byte 0xC0 is not UTF-8"},
        RuleCase{"surrogate", "\xED\xA0\x80", Problem(TextFault::NotUtf8, 0, 0, 0xED),
                 "the byte 0xED is not UTF-8"},
        RuleCase{"firstProblemWins", "\u03a9\t", Problem(TextFault::NotInCodePage, 0, 0x3A9, 0xCE),
                 "the character \u03a9 (U+03A9) is not in Windows-1252"}),
    [](const auto& info) { return info.param.name; });

// A text and what is left of it once every forbidden part has been replaced or dropped.
struct FitCase {
    const char* name;
    std::string utf8;
    std::string fitted;

    friend void PrintTo(const FitCase& c, std::ostream* os) { *os << c.name; }
};

class FitToTextRuleTest : public testing::TestWithParam<FitCase> {};

TEST_P(FitToTextRuleTest, keepsWhatTheRuleAllowsAndOnlyThat) {
    const std::string fitted = FitToTextRule(GetParam().utf8);
    EXPECT_EQ(fitted, GetParam().fitted);
    // The result must itself pass the rule, so the replacement has to be an allowed character.
    EXPECT_EQ(FindTextProblem(fitted), std::nullopt);
}

// A character outside the code page becomes one question mark however many bytes it takes: the
// four of U+1F600 give a single one. ASCII controls vanish without a trace, but U+0081 counts as a
// character outside the code page and is replaced. Of an escape sequence only the escape byte
// goes; the printable "[2J" stays.
INSTANTIATE_TEST_SUITE_P(Texts, FitToTextRuleTest,
                         testing::Values(FitCase{"allowed", "Caf\u00e9 \u20ac gp:\\x",
                                                 "Caf\u00e9 \u20ac gp:\\x"},
                                         FitCase{"notInCodePage", "Gpfm \u03a9mega", "Gpfm ?mega"},
                                         FitCase{"astral", "x\U0001F600y", "x?y"},
                                         FitCase{"controlsDropped", "a\tb\x1B[2J\x7F", "ab[2J"},
                                         FitCase{"notUtf8",
                                                 "\xC9"
                                                 "clair",
                                                 "?clair"},
                                         FitCase{"c1Control", "\u0081", "?"}),
                         [](const auto& info) { return info.param.name; });

// Inserted text with the fitted result and the report on it. The report lists the characters
// replaced, then whether controls were left out, then whether further lines were cut off.
struct InsertionCase {
    const char* name;
    std::string utf8;
    std::string text;
    TextFitting changes;

    friend void PrintTo(const InsertionCase& c, std::ostream* os) { *os << c.name; }
};

class InsertedTextTest : public testing::TestWithParam<InsertionCase> {};

// What goes into an edit, and what the user is told about it.
TEST_P(InsertedTextTest, keepsTheFirstLineFittedAndSaysWhatChanged) {
    const FittedText fitted = FitInsertedText(GetParam().utf8);
    EXPECT_EQ(fitted.text, GetParam().text);
    EXPECT_EQ(fitted.changes, GetParam().changes);
}

INSTANTIATE_TEST_SUITE_P(
    Insertions, InsertedTextTest,
    testing::Values(InsertionCase{"asItIs", "Caf\u00e9 \u20ac", "Caf\u00e9 \u20ac", {}},
                    InsertionCase{"eachStrangerOnce",
                                  "\u03a9x\u03a9\U0001F600",
                                  "?x??",
                                  {{0x3A9, 0x1F600}, false, false}},
                    InsertionCase{"controlsLeftOut", "a\tb\x7F", "ab", {{}, true, false}},
                    InsertionCase{"firstLineOnly", "one\r\ntwo\u03a9", "one", {{}, false, true}},
                    InsertionCase{"notUtf8", "a\xFF", "a?", {{0xFFFD}, false, false}}),
    [](const auto& info) { return info.param.name; });

TEST(TextRuleBytesTest, bytesFromAFileBreakTheRuleOnlyByControlsAndUndefinedBytes) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        // Built by count and character, so that byte 0 gives a text of one byte and not an empty
        // one.
        const std::string text(1, static_cast<char>(b));
        const bool control = b < 32 || b == 127;
        // The five bytes to which Windows-1252 assigns no character.
        const bool undefined = b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
        const std::optional<TextProblem> problem = FindTextProblemInBytes(text);
        EXPECT_EQ(problem.has_value(), control || undefined);
        if (undefined) {
            // The expected number is spelled with two capital hex digits, high half first: 0x8D is
            // 8 from b >> 4 and D from b & 15.
            EXPECT_EQ(DescribeTextProblem(*problem),
                      "the byte 0x" + std::string(1, "0123456789ABCDEF"[b >> 4]) +
                          std::string(1, "0123456789ABCDEF"[b & 15]) +
                          " is undefined in Windows-1252");
        }
    }
}

// The rule and the code page agree: every character the rule allows has its byte, and the
// bytes of allowed characters are exactly the bytes a file may hold.
TEST(TextRuleBytesTest, allowedCharactersAreExactlyTheAllowedBytes) {
    int allowed = 0;
    // The range reaches past U+2122, the highest character of Windows-1252, so no allowed
    // character is missed.
    for (char32_t c = 0; c < 0x3000; ++c)
        allowed += TextRuleAllows(c);
    int bytes = 0;
    for (int b = 0; b < 256; ++b)
        bytes += !FindTextProblemInBytes(std::string(1, static_cast<char>(b))).has_value();
    EXPECT_EQ(allowed, bytes);
    // Takes off the 33 controls (0 to 31 and 127) and the 5 undefined bytes, leaving 218. The
    // fixed number keeps both totals from drifting together unnoticed.
    EXPECT_EQ(bytes, 256 - 33 - 5);
}

} // namespace
} // namespace veltrane
