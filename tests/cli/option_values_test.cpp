// SPDX-License-Identifier: MIT
#include "cli/option_values.h"

#include <gtest/gtest.h>

namespace veltrane::cli {
namespace {

struct ColorCase {
    const char* name;
    const char* text;
    bool valid;
    // Left as {} in the rows with valid false, where the test does not look at it.
    ColorChannels color;
};

class ParseColorTest : public testing::TestWithParam<ColorCase> {};

TEST_P(ParseColorTest, acceptsOnlyThreeChannelsInRange) {
    const ColorCase& c = GetParam();
    if (c.valid) {
        EXPECT_EQ(ParseColor("--text-color", c.text), c.color);
    } else {
        EXPECT_THROW(ParseColor("--text-color", c.text), UsageError);
    }
}

// 31 is the largest channel accepted and 32 the first one refused. Rows such as "1,2" and "1,,3"
// keep their digits in range, so the refusal has to come from the shape of the text and not from a
// value.
INSTANTIATE_TEST_SUITE_P(Colors, ParseColorTest,
                         testing::Values(ColorCase{"black", "0,0,0", true, {0, 0, 0}},
                                         ColorCase{"mixed", "31,16,1", true, {31, 16, 1}},
                                         ColorCase{"channelTooLarge", "32,0,0", false, {}},
                                         ColorCase{"twoChannels", "1,2", false, {}},
                                         ColorCase{"trailingComma", "1,2,3,", false, {}},
                                         ColorCase{"fourChannels", "1,2,3,4", false, {}},
                                         ColorCase{"leadingSpace", " 1,2,3", false, {}},
                                         ColorCase{"emptyChannel", "1,,3", false, {}},
                                         ColorCase{"letters", "a,b,c", false, {}},
                                         ColorCase{"empty", "", false, {}}),
                         [](const auto& info) { return info.param.name; });

// The boot default is the word menu, which becomes 0, or a number from 1 to 8.
TEST(ParseChoiceTest, bootAndSelectionDefaults) {
    EXPECT_EQ(ParseBootDefault("--boot-default", "menu"), 0);
    EXPECT_EQ(ParseBootDefault("--boot-default", "1"), 1);
    EXPECT_EQ(ParseBootDefault("--boot-default", "8"), 8);
    // 0 is refused as a digit although menu gives 0. 1x and +1 show that the whole text must be a
    // plain number, and Menu that case counts.
    for (const char* bad : {"0", "9", "", "Menu", "1x", "+1"})
        EXPECT_THROW(ParseBootDefault("--boot-default", bad), UsageError) << bad;
    EXPECT_EQ(ParseSelectionDefault("--selection-default", "5"), 5);
    // The selection default has no menu choice, so its range starts at 1.
    for (const char* bad : {"menu", "0", "9"})
        EXPECT_THROW(ParseSelectionDefault("--selection-default", bad), UsageError) << bad;
}

} // namespace
} // namespace veltrane::cli
