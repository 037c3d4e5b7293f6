// SPDX-License-Identifier: MIT
#include "format/radio_arrangement.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

struct ArrangeCase {
    const char* name;
    int count, columns, width, height, index;
    ButtonRect expected;

    friend void PrintTo(const ArrangeCase& c, std::ostream* os) { *os << c.name; }
};

class RadioArrangementTest : public testing::TestWithParam<ArrangeCase> {};

TEST_P(RadioArrangementTest, placesEachButtonByTheClassicRule) {
    const ArrangeCase& c = GetParam();
    const auto rects = ArrangeRadioButtons(c.count, c.columns, c.width, c.height, 13);
    ASSERT_EQ(static_cast<int>(rects.size()), c.count);
    EXPECT_EQ(rects.at(static_cast<std::size_t>(c.index)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Groups, RadioArrangementTest,
    testing::Values(
        // The two groups of the window: 40-pixel rows from 17 in the group.
        ArrangeCase{"bootFirst", 9, 1, 329, 385, 0, {8, 17, 319, 40}},
        ArrangeCase{"bootLast", 9, 1, 329, 385, 8, {8, 337, 319, 40}},
        ArrangeCase{"selectionFirst", 8, 1, 297, 345, 0, {8, 17, 287, 40}},
        ArrangeCase{"selectionLast", 8, 1, 297, 345, 7, {8, 297, 287, 40}},
        // Leftover height is split above and below; columns fill top to bottom.
        ArrangeCase{"remainderCentres", 3, 1, 110, 101, 0, {8, 15, 100, 27}},
        ArrangeCase{"secondColumn", 5, 2, 210, 100, 3, {108, 14, 100, 27}}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace veltrane
