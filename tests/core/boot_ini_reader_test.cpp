// SPDX-License-Identifier: MIT
#include "child_process.h"
#include "core/boot_ini_reader.h"
#include "core/boot_ini_writer.h"
#include "core/in_out_error.h"
#include "test_files.h"

#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::string_literals;

namespace veltrane {
namespace {

// Built when first used: the test files' bytes may not exist yet while globals are made.
std::string TextPart() {
    // The nine lines with their line ends take 124 bytes. The length is even, so all of them stay
    // in the file and the colour words start at byte 124.
    return test::TextPartOf(test::DefaultBootIni(), 124);
}
// Four bytes: the text colour word, then the background colour word, two bytes each with the low
// byte first.
std::string Words() {
    return test::ColourWordsOf(test::DefaultBootIni());
}
// 122 bytes stand in the file for a text of 123. When the nine lines have an odd length, the last
// line feed is left out and the colour words start in its place, which is an even offset.
std::string OddTextPart() {
    return test::TextPartOf(test::OddDefaultBootIni(), 122);
}

struct GoodCase {
    const char* name;
    std::string bytes;
    // A function, so that the configuration is made when the test runs and a row can give either a
    // named function or a lambda.
    std::function<BootConfiguration()> expected;
    // The text's length counted with its last line feed even where that is left out, then whether
    // this length is odd, then whether the closing byte is there.
    BootIniLayout layout;

    // googletest finds this by argument-dependent lookup and prints the row's name in its messages
    // instead of the raw bytes of the struct.
    friend void PrintTo(const GoodCase& c, std::ostream* os) { *os << c.name; }
};

// This first entry name makes the text one byte shorter than the default one, 123 instead of 124,
// and so brings about the odd layout.
BootConfiguration OddDefaults() {
    BootConfiguration c = DefaultBootConfiguration();
    c.EntryNames[0] = "GPFM 1.5";
    return c;
}

// Matches the row whose first line is "ha": h as the boot default is 8 and a as the selection
// default is 1. The word bytes 01 F8 make 0xF801, red 31 in the top five bits, and C1 07 make
// 0x07C1, green 31 in the five bits below. Names and paths stay empty.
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
                     // The text is 2 letters, one x and nine line ends, 21 bytes, so its last line
                     // feed is missing and the words start at byte 20.
                     BootConfiguration c;
                     c.BootDefault = 1;
                     c.SelectionDefault = 8;
                     // The ninth and last line is the path of the last entry.
                     c.EntryPaths[3] = "x";
                     // The bytes 0D 00 make the word 13, binary 1101. The lowest bit is the one
                     // that must be set, and the five bits above it hold blue: 13 >> 1 = 6.
                     c.TextColor = {0, 0, 6};
                     c.BackgroundColor = {0, 0, 0};
                     return c;
                 },
                 {21, true, true}}),
    [](const auto& info) { return info.param.name; });

struct BadCase {
    const char* name;
    std::string bytes;
    // Counted from 0. For a word cut short it is the word's first byte, not the end of the file:
    // one byte after the 20 bytes of text still gives 20.
    std::size_t offset;
    const char* expectedPart; // a piece of the message

    friend void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }
};

class RejectBootIniTest : public testing::TestWithParam<BadCase> {};

TEST_P(RejectBootIniTest, namesTheOffsetAndWhatWasExpected) {
    try {
        ParseBootIni(GetParam().bytes);
        FAIL() << "accepted";
    } catch (const BootIniFormatError& error) {
        EXPECT_EQ(error.offset(), GetParam().offset);
        const std::string message = error.what();
        // The comma belongs to the search: without it, "at byte 2" would also be found in "at byte
        // 20".
        EXPECT_NE(message.find("at byte " + std::to_string(GetParam().offset) + ","),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find(GetParam().expectedPart), std::string::npos) << message;
    }
}

// The length is even, so the last line feed has to be there and the words start at byte 20. One
// more character in a line makes 21, and then a line feed at byte 20 is the mistake, as in the row
// oddTextKeepsLastLineFeed.
const std::string kNineLines = "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"; // 20 bytes

INSTANTIATE_TEST_SUITE_P(
    Malformed, RejectBootIniTest,
    testing::Values(
        BadCase{"emptyFile", "", 0, "boot default entry letter"},
        BadCase{"letterNamingNoEntry", "ie\r\n", 0, "found byte 105"},
        BadCase{"upperCaseLetter", "Ze\r\n", 0, "boot default"},
        BadCase{"zAsSelectionDefault", "zz\r\n", 1, "selection default entry letter (a..h)"},
        BadCase{"lineOneTooLong", "zea\r\n", 2, "a line end (13, 10)"},
        BadCase{"carriageReturnAlone", "ze\rX", 3, "a line feed (10)"},
        BadCase{"lineFeedAloneInText", "ze\r\nab\ncd\r\n", 6, "a line feed alone"},
        BadCase{"fewerThanNineLines", "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n", 18,
                "found the end of the file"},
        BadCase{"missingColourWords", kNineLines, 20, "the text colour word"},
        BadCase{"cutTextColourWord", kNineLines + "\x01", 20, "the text colour word (2 bytes)"},
        BadCase{"cutBackgroundWord", kNineLines + "\x01\x00\xFF"s, 22,
                "the background colour word (2 bytes)"},
        BadCase{"lowBitClear", kNineLines + "\x02\x00\xFF\xFF"s, 20, "lowest bit set"},
        BadCase{"evenTextWithoutLastLineFeed", "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\x01\x00"s, 19,
                "a line feed (10)"},
        BadCase{"oddTextKeepsLastLineFeed", "ze\r\nx\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x01\x00"s, 20,
                "in place of the last line feed"},
        BadCase{"strangeByteAfterWords", kNineLines + Words() + "X", 24,
                "the closing carriage return"},
        BadCase{"bytesAfterClosingByte", kNineLines + Words() + "\r\r", 25,
                "the end of the file after the closing"}),
    [](const auto& info) { return info.param.name; });

// googletest puts "Malformed/" before the suite name of the rows above, so this plain test can
// share the name.
TEST(RejectBootIniTest, everyShorterPrefixIsRejectedWithinBounds) {
    const std::string whole = OddTextPart() + Words() + "\r";
    // The whole is 122 + 4 + 1 = 127 bytes. The loop ends with a prefix of 125, because 126 bytes
    // are a complete file without its closing byte, which is accepted.
    for (std::size_t length = 0; length < whole.size() - 1; ++length) {
        SCOPED_TRACE(length);
        try {
            // The view still points into the whole file, so a parser that ignored the view's
            // length would find valid bytes after its end and accept the prefix.
            ParseBootIni(std::string_view(whole).substr(0, length));
            ADD_FAILURE() << "accepted a prefix";
        } catch (const BootIniFormatError& error) {
            // An offset equal to the length means that the end came too early. A larger one would
            // mean that the parser looked past it.
            EXPECT_LE(error.offset(), length);
        }
    }
}

struct UnreadableCase {
    const char* name;
    std::function<std::string(const test::TempDir&)> arrange; // gives the path to read
    int code;
    std::string reasonEnd; // how the message ends, after the path
};

class UnreadableFileTest : public testing::TestWithParam<UnreadableCase> {};

// In a child with an alarm set, so that a read that blocks fails instead of hanging.
TEST_P(UnreadableFileTest, refusesWithACodeAndAReasonWithoutBlocking) {
    const UnreadableCase& row = GetParam();
    test::TempDir dir;
    const std::string path = row.arrange(dir);
    std::string message;
    // The child turns the outcome into one number: 0 for a read that succeeded, the error's code
    // if the reason is the expected one too, and -2 if it is not. No row expects 0 or -2, so
    // neither can pass.
    const int code = test::RunInChild({}, [&] {
        ::alarm(10);
        try {
            ReadBootIni(path);
            return 0;
        } catch (const InOutError& error) {
            const std::string expected = path + row.reasonEnd;
            return error.reason() == expected ? error.code() : -2;
        }
    });
    EXPECT_EQ(code, row.code) << "-2: the reason is not \"" << path << row.reasonEnd << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnreadableFileTest,
    testing::Values(UnreadableCase{"missing",
                                   [](const test::TempDir& d) { return d / "missing.ini"; }, 2,
                                   " does not exist"},
                    UnreadableCase{"folder", [](const test::TempDir& d) { return d.path(); }, 5,
                                   " is a folder"},
                    UnreadableCase{"namedPipe",
                                   [](const test::TempDir& d) {
                                       ::mkfifo((d / "boot.ini").c_str(), 0666);
                                       // Opening a pipe for reading normally waits until someone
                                       // opens it for writing, and nobody does here.
                                       return d / "boot.ini";
                                   },
                                   5, " is a named pipe, not a regular file"},
                    UnreadableCase{"device",
                                   [](const test::TempDir&) { return std::string("/dev/zero"); }, 5,
                                   " is a device, not a regular file"},
                    UnreadableCase{"linkToAPipe",
                                   [](const test::TempDir& d) {
                                       ::mkfifo((d / "pipe").c_str(), 0666);
                                       (void)!::symlink("pipe", (d / "boot.ini").c_str());
                                       // The link's target is relative to the link's own folder.
                                       // The expected reason names the link, as the path the
                                       // caller gave, and not the pipe behind it.
                                       return d / "boot.ini";
                                   },
                                   5, " is a named pipe, not a regular file"}),
    [](const auto& info) { return info.param.name; });

TEST(ReadBootIniTest, aFileOver16MiBIsNotABootIniAndIsNotReadWhole) {
    test::TempDir dir;
    const std::string path = dir / "huge.ini";
    // The file starts with a valid boot.ini, so its first bytes give no cause for an error.
    test::WriteBytes(path, test::DefaultBootIni());
    ASSERT_EQ(::truncate(path.c_str(), (16 << 20) + 1), 0); // sparse: costs no disk
    try {
        ReadBootIni(path);
        FAIL() << "read a huge file";
    } catch (const BootIniFormatError& error) {
        // The first byte past the limit, 16777216, in a file one byte larger than that. Parsing
        // the zeros after the valid start would have failed much earlier, right after the closing
        // byte at offset 128.
        EXPECT_EQ(error.offset(), std::size_t{16} << 20);
    }
}

std::string RandomText(std::mt19937& random) {
    std::uniform_int_distribution<int> kind(0, 9), shortLength(0, 40), longLength(200, 5000);
    std::uniform_int_distribution<int> byte(0, 255);
    // About one text in ten is long, 200 to 5000 bytes. The others have 0 to 40, so empty ones
    // occur as well.
    const int length = kind(random) == 0 ? longLength(random) : shortLength(random);
    std::string text;
    while (static_cast<int>(text.size()) < length) {
        const char b = static_cast<char>(byte(random));
        // These two bytes make up the line ends and cannot be part of a text. Every other value
        // may occur, 0 and those above 127 included. A skipped byte adds nothing to the size, so
        // the loop still reaches the chosen length.
        if (b != 13 && b != 10)
            text += b;
    }
    return text;
}

BootConfiguration RandomConfiguration(std::mt19937& random) {
    std::uniform_int_distribution<int> boot(0, 8), selection(1, 8);
    std::uniform_int_distribution<unsigned> channel(0, 31);
    BootConfiguration c;
    // 0 stands for the menu, which the selection default does not have, so that one starts at 1.
    c.BootDefault = boot(random);
    c.SelectionDefault = selection(random);
    for (auto& name : c.EntryNames)
        name = RandomText(random);
    for (auto& path : c.EntryPaths)
        path = RandomText(random);
    // Braces evaluate their elements from left to right, so the order of the draws is fixed.
    // Inside a function call's parentheses it would not be.
    c.TextColor = {channel(random), channel(random), channel(random)};
    c.BackgroundColor = {channel(random), channel(random), channel(random)};
    return c;
}

TEST(BootIniRoundTripTest, writeThenReadGivesTheSameConfigurationAndBytes) {
    // The fixed seed repeats the same run with the same standard library, so the traced round
    // number is enough to find a failing configuration again.
    std::mt19937 random(20261214);
    test::TempDir dir;
    for (int i = 0; i < 300; ++i) {
        SCOPED_TRACE(i);
        const BootConfiguration c = RandomConfiguration(random);
        // From the second round on, this replaces a file from the round before, which may be
        // longer or shorter.
        WriteBootIni(dir / "a.ini", c);
        const ParsedBootIni parsed = ReadBootIni(dir / "a.ini");
        ASSERT_EQ(parsed.configuration, c);
        // The writer puts the closing byte after the words, although the reader also accepts files
        // without it.
        EXPECT_TRUE(parsed.layout.closingByte);
        // Only the configuration is handed on, not the layout: the writer has to work out from the
        // texts alone whether the last line feed is left out.
        WriteBootIni(dir / "b.ini", parsed.configuration);
        ASSERT_EQ(test::ReadBytes(dir / "b.ini"), test::ReadBytes(dir / "a.ini"));
    }
}

} // namespace
} // namespace veltrane
