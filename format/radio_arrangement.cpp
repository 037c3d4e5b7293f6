// SPDX-License-Identifier: MIT
#include "format/radio_arrangement.h"

namespace veltrane {

// Lays radio buttons out column by column, deriving one button size and top margin from integer
// arithmetic, then placing each index from its quotient and remainder.
std::vector<ButtonRect> ArrangeRadioButtons(int count, int columns, int width, int height,
                                            int textHeight) {
    std::vector<ButtonRect> rects;
    if (count <= 0 || columns <= 0)
        return rects;
    const int perColumn = (count + columns - 1) / columns;
    const int buttonWidth = (width - 10) / columns;
    const int usable = height - textHeight - 5;
    const int buttonHeight = usable / perColumn;
    // Half the leftover pixels go above: nine buttons, two columns, height 105 and text 13 give 87
    // / 5 = 17, remainder 2, margin 15.
    const int topMargin = textHeight + 1 + (usable % perColumn) / 2;
    for (int i = 0; i < count; ++i)
        rects.push_back({(i / perColumn) * buttonWidth + 8,
                         topMargin + (i % perColumn) * buttonHeight, buttonWidth, buttonHeight});
    return rects;
}

} // namespace veltrane
