// SPDX-License-Identifier: MIT
// The words for values that the window and the page both show and screen readers hear.
#include "format/boot_configuration.h"
#include "words/value_words.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

// Pins the wording for entries, default marks, edit fields and colours. Plain tests call the
// functions directly, while a table checks that platform colours are read back on the 0 to 31
// scale of the bars.
TEST(ValueWordsTest, entriesAreNamedAsTheWindowNamesThem) {
    // Indexed by the entry's value, so the order matters and a new entry needs its text at the
    // matching position.
    const std::vector<std::string> expected = {"Boot selector", "Entry 1",  "Entry 2",
                                               "Entry 3",       "Entry 4",  "European firmware",
                                               "Pacrom 0.31",   "Yafl 0.1", "SMC Recovery"};
    for (int value = kBootSelector; value <= kEntries; ++value)
        EXPECT_EQ(words::EntryDisplayName(value), expected[static_cast<std::size_t>(value)]);
    // The marks reuse the entry names: 0 is the boot selector and 5 the European firmware.
    EXPECT_EQ(words::BootDefaultMarkName(0), "Boot default: Boot selector");
    EXPECT_EQ(words::SelectionDefaultMarkName(5), "Selection default: European firmware");
    EXPECT_EQ(words::EditName(NameOf(3)), "Name of entry 3");
    EXPECT_EQ(words::EditName(PathOf(4)), "Path of entry 4");
}

struct ColourCase {
    const char* name;
    PlatformColor color;
    std::string words;
};

class PreviewWordsTest : public testing::TestWithParam<ColourCase> {};

TEST_P(PreviewWordsTest, sayTheChannelsOnTheBarsScale) {
    EXPECT_EQ(words::PreviewColorText(GetParam().color), GetParam().words);
}

// PreviewColor turns channel values into a platform colour, and the text must recover them: 12 has
// to survive the round trip exactly. The lambda names each test after its row.
INSTANTIATE_TEST_SUITE_P(
    Colours, PreviewWordsTest,
    testing::Values(ColourCase{"black", clBlack, "Red 0, green 0, blue 0 of 31"},
                    // The shape's own white reads as the top of the scale.
                    ColourCase{"shapesOwnWhite", clWhite, "Red 31, green 31, blue 31 of 31"},
                    ColourCase{"previewOfRed12", PreviewColor({12, 0, 31}),
                               "Red 12, green 0, blue 31 of 31"}),
    [](const auto& info) { return info.param.name; });

// Zero is spoken like any other value, with the maximum still given.
TEST(ValueWordsTest, aBarSaysItsChannelAndValueOutOfTheMaximum) {
    EXPECT_EQ(words::BarValue(words::Channel::Red, 12), "Red 12 of 31");
    EXPECT_EQ(words::BarValue(words::Channel::Blue, 0), "Blue 0 of 31");
}

} // namespace
} // namespace veltrane
