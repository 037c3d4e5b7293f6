// SPDX-License-Identifier: MIT
#pragma once

#include <vector>

namespace veltrane {

struct ButtonRect {
    int left, top, width, height;
    friend bool operator==(const ButtonRect&, const ButtonRect&) = default;
};

// The text height of the window's layout font, by which its radio groups arrange their buttons.
inline constexpr int kLayoutTextHeight = 13;

// Where a radio group of `width` × `height` with the given font text height places its `count`
// buttons in `columns` columns, in the group's own coordinates. The classic rule, on which the
// window's grid of rows rests.
std::vector<ButtonRect> ArrangeRadioButtons(int count, int columns, int width, int height,
                                            int textHeight);

} // namespace veltrane
