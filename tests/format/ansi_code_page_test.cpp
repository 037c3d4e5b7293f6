// SPDX-License-Identifier: MIT
#include "format/ansi_code_page.h"

#include <gtest/gtest.h>

using namespace std::string_literals;

namespace veltrane {
namespace {

struct AnsiCase {
    const char* name;
    std::string utf8;
    std::string ansi;

    friend void PrintTo(const AnsiCase& c, std::ostream* os) { *os << c.name; }
};

class AnsiEncodingTest : public testing::TestWithParam<AnsiCase> {};

TEST_P(AnsiEncodingTest, encodesAsWindows1252) {
    EXPECT_EQ(Utf8ToAnsi(GetParam().utf8), GetParam().ansi);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, AnsiEncodingTest,
    testing::Values(
        AnsiCase{"ascii", "gp:\\gpmm\\gpfm.fxe", "gp:\\gpmm\\gpfm.fxe"}, AnsiCase{"empty", "", ""},
        AnsiCase{"latin", "Caf\u00e9 \u00fc\u00df", "Caf\xE9 \xFC\xDF"},
        AnsiCase{"euroAndQuotes", "\u20ac \u201chi\u201d \u2122", "\x80 \x93hi\x94 \x99"},
        AnsiCase{"outsideTheCodePage", "a\u0101b\u4e2dc\U0001F600d", "a?b?c?d"},
        AnsiCase{"undefinedBytesKept", "\u0081\u008d\u008f\u0090\u009d", "\x81\x8D\x8F\x90\x9D"},
        AnsiCase{"otherControlsOutside", "\u0080", "?"},
        AnsiCase{"brokenUtf8",
                 "a\xFF"
                 "b",
                 "a?b"},
        // A broken sequence costs its first byte only, never the text after it.
        AnsiCase{"leadByteBeforeAscii",
                 "\xC9"
                 "clair",
                 "?clair"},
        AnsiCase{"cutSequence",
                 "a\xF0"
                 "bcd",
                 "a?bcd"},
        AnsiCase{"overlong", "\xC0\xAF", "??"}, AnsiCase{"embeddedNul", "a\0b"s, "a\0b"s}),
    [](const auto& info) { return info.param.name; });

TEST(AnsiDecodingTest, everyByteSurvivesARoundTrip) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    EXPECT_EQ(Utf8ToAnsi(AnsiToUtf8(all)), all);
}

TEST(AnsiDecodingTest, decodesTheCodePagesOwnCharacters) {
    EXPECT_EQ(AnsiToUtf8("\x80 Caf\xE9 \x93q\x94"), "\u20ac Caf\u00e9 \u201cq\u201d");
}

} // namespace
} // namespace veltrane
