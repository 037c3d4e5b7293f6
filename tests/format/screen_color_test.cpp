// SPDX-License-Identifier: MIT
#include "format/screen_color.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

// Checks the two calculations made on colours for the screen: the contrast ratio of a pair, and
// the conversion between device channels and a platform colour. Contrast is held to a range and
// must not depend on the order of the pair, while the conversion is compared exactly and also run
// backwards. Both suites are tables of named rows that share nothing.
struct ContrastCase {
    const char* name;
    ColorChannels a, b;
    double low, high; // the ratio lies in [low, high]

    friend void PrintTo(const ContrastCase& c, std::ostream* os) { *os << c.name; }
};

class ContrastRatioTest : public testing::TestWithParam<ContrastCase> {};

TEST_P(ContrastRatioTest, measuresAsWcagDoes) {
    const ContrastCase& c = GetParam();
    const double ratio = ContrastRatio(c.a, c.b);
    EXPECT_GE(ratio, c.low);
    EXPECT_LE(ratio, c.high);
    // The lighter colour is divided by the darker whichever comes first, so swapping text and
    // background changes nothing.
    EXPECT_DOUBLE_EQ(ratio, ContrastRatio(c.b, c.a));
}

// Red at 248 has a relative luminance of about 0.20, so on black the ratio is (0.20 + 0.05) /
// 0.05, close to 5. Equal colours give exactly 1, the lowest possible ratio.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ContrastRatioTest,
    testing::Values(
        // Full white shows at 248, not 255, so black on it stays a little under 21.
        ContrastCase{"blackOnWhite", {0, 0, 0}, {31, 31, 31}, 19.5, 20.0},
        ContrastCase{"sameColour", {12, 20, 3}, {12, 20, 3}, 1.0, 1.0},
        ContrastCase{"redOnBlack", {31, 0, 0}, {0, 0, 0}, 4.9, 5.1},
        ContrastCase{"nearGreys", {15, 15, 15}, {17, 17, 17}, 1.0, 1.5}),
    [](const auto& info) { return info.param.name; });

struct PreviewCase {
    const char* name;
    ColorChannels channels;
    PlatformColor expected;

    friend void PrintTo(const PreviewCase& c, std::ostream* os) { *os << c.name; }
};

class PreviewColorTest : public testing::TestWithParam<PreviewCase> {};

TEST_P(PreviewColorTest, showsEachChannelAtEightTimesItsValueInItsByte) {
    EXPECT_EQ(PreviewColor(GetParam().channels), GetParam().expected);
    // Multiplying by 8 leaves the low three bits of each byte zero, so the way back loses nothing.
    EXPECT_EQ(ChannelsOfPreview(GetParam().expected), GetParam().channels);
}

// Red is the lowest byte: {30, 31, 31} gives 30 * 8 = 0xF0 there and 0xF8 in the other two.
INSTANTIATE_TEST_SUITE_P(Colours, PreviewColorTest,
                         testing::Values(PreviewCase{"black", {0, 0, 0}, 0x000000},
                                         PreviewCase{"fullWhiteIs248", {31, 31, 31}, 0xF8F8F8},
                                         PreviewCase{"greenInTheSecondByte", {0, 31, 0}, 0x00F800},
                                         PreviewCase{"redInTheLowestByte", {30, 31, 31}, 0xF8F8F0},
                                         PreviewCase{"blueInTheThirdByte", {0, 0, 1}, 0x080000}),
                         [](const auto& info) { return info.param.name; });

} // namespace
} // namespace veltrane
