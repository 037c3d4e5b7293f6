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

// Bytes 0x80..0x9F as Python's cp1252 codec decodes them, generated once from it (every other
// byte stands for the code point of its own value): an oracle the code's own table did not make.
constexpr char32_t kUndefined = 0;
constexpr char32_t kCp1252High[32] = {
    0x20AC,     kUndefined, 0x201A, 0x0192, 0x201E, 0x2026,     0x2020, 0x2021,
    0x02C6,     0x2030,     0x0160, 0x2039, 0x0152, kUndefined, 0x017D, kUndefined,
    kUndefined, 0x2018,     0x2019, 0x201C, 0x201D, 0x2022,     0x2013, 0x2014,
    0x02DC,     0x2122,     0x0161, 0x203A, 0x0153, kUndefined, 0x017E, 0x0178,
};

TEST(AnsiDecodingTest, everyByteIsTheCharacterAnIndependentTableGivesIt) {
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const auto byte = static_cast<unsigned char>(b);
        const bool high = b >= 0x80 && b < 0xA0;
        const char32_t expected = high ? kCp1252High[b - 0x80] : char32_t(b);
        if (expected == kUndefined && high) {
            // The five undefined bytes come back from the C1 control of their value.
            EXPECT_EQ(CharacterForAnsi(byte), char32_t(b));
            continue;
        }
        EXPECT_EQ(CharacterForAnsi(byte), expected);
        EXPECT_EQ(AnsiByteFor(expected), std::optional<unsigned char>(byte));
    }
}

TEST(AnsiDecodingTest, decodesTheCodePagesOwnCharacters) {
    EXPECT_EQ(AnsiToUtf8("\x80 Caf\xE9 \x93q\x94"), "\u20ac Caf\u00e9 \u201cq\u201d");
}

} // namespace
} // namespace veltrane
