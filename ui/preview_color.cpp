// SPDX-License-Identifier: MIT
#include "ui/preview_color.h"

namespace veltrane::ui {

// Packs 5-bit channels into one platform colour, and puts such a colour or a bar's position into
// words.
PlatformColor PreviewColor(const ColorChannels& color) {
    return color.Red * 8u + (color.Green * 8u) * 256u + (color.Blue * 8u) * 65536u;
}

std::string DescribePreviewColor(PlatformColor color) {
    const auto channel = [color](int shift) {
        // The division drops the low three bits, so 248 (31 * 8) and clWhite's 255 both read as
        // 31.
        return std::to_string(((color >> shift) & 0xFF) / 8);
    };
    return "Red " + channel(0) + ", green " + channel(8) + ", blue " + channel(16) + " of 31";
}

std::string DescribeBarValue(const std::string& channel, int value, int maximum) {
    return channel + " " + std::to_string(value) + " of " + std::to_string(maximum);
}

} // namespace veltrane::ui
