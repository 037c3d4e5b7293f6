// SPDX-License-Identifier: MIT
#include "format/boot_configuration.h"
#include "format/boot_ini_encoding.h"

#include <gtest/gtest.h>
#include <string>

namespace veltrane {
namespace {

// Pins the device encoding to literal values: an entry number becomes a letter, three channels of
// 0 to 31 become one 16-bit word, and the default configuration holds fixed texts and colours. Two
// parameterized suites run one short test body per table row, and a plain test compares the
// defaults field by field. The tests share no state, so they can run in any order.
struct LetterCase {
    int value;
    char letter;
};

class EntryLetterTest : public testing::TestWithParam<LetterCase> {};

TEST_P(EntryLetterTest, namesTheEntry) {
    EXPECT_EQ(EntryLetter(GetParam().value), GetParam().letter);
}

// Zero is the special case and gives z; from 1 on the letters count up from a, so 8 gives h.
INSTANTIATE_TEST_SUITE_P(Letters, EntryLetterTest,
                         testing::Values(LetterCase{0, 'z'}, LetterCase{1, 'a'}, LetterCase{2, 'b'},
                                         LetterCase{5, 'e'}, LetterCase{7, 'g'},
                                         LetterCase{8, 'h'}),
                         [](const auto& info) {
                             // Test names must be unique and hold no punctuation, so 7 becomes
                             // value7Givesg.
                             return "value" + std::to_string(info.param.value) + "Gives" +
                                    std::string(1, info.param.letter);
                         });

struct WordCase {
    ColorChannels color;
    std::uint16_t word;
};

class DeviceColorWordTest : public testing::TestWithParam<WordCase> {};

TEST_P(DeviceColorWordTest, packsChannelsAboveTheLowBit) {
    EXPECT_EQ(DeviceColorWord(GetParam().color), GetParam().word);
}

// Red starts at bit 11, green at bit 6 and blue at bit 1, while bit 0 is set even for black. {16,
// 8, 4} gives 0x8000 + 0x0200 + 0x0008 + 1 = 0x8209.
INSTANTIATE_TEST_SUITE_P(Words, DeviceColorWordTest,
                         testing::Values(WordCase{{31, 0, 0}, 0xF801}, WordCase{{0, 31, 0}, 0x07C1},
                                         WordCase{{0, 0, 31}, 0x003F}, WordCase{{0, 0, 0}, 0x0001},
                                         WordCase{{31, 31, 31}, 0xFFFF},
                                         WordCase{{1, 1, 1}, 0x0843}, WordCase{{16, 8, 4}, 0x8209}),
                         [](const auto& info) {
                             const ColorChannels& c = info.param.color;
                             return "red" + std::to_string(c.Red) + "green" +
                                    std::to_string(c.Green) + "blue" + std::to_string(c.Blue);
                         });

TEST(DefaultBootConfigurationTest, holdsTheWindowsStartValues) {
    const BootConfiguration c = DefaultBootConfiguration();
    EXPECT_EQ(c.BootDefault, 0);
    EXPECT_EQ(c.SelectionDefault, 5);
    EXPECT_EQ(c.EntryNames,
              (std::array<std::string, 4>{"GPFM 1.5b", "PC-Link", "Comi", "OpenSnes9Xgp"}));
    EXPECT_EQ(c.EntryPaths,
              (std::array<std::string, 4>{"gp:\\gpmm\\gpfm.fxe", "gp:\\gpmm\\pclink.fxe",
                                          "gp:\\gpmm\\comi.fxe", "gp:\\gpmm\\os9xgp.fxe"}));
    EXPECT_EQ(c.TextColor, (ColorChannels{0, 0, 0}));
    EXPECT_EQ(c.BackgroundColor, (ColorChannels{31, 31, 31}));
}

} // namespace
} // namespace veltrane
