// SPDX-License-Identifier: MIT
#include "core/color_contrast.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace veltrane {

namespace {
// Measures how well two device colours can be told apart. Each channel is turned into linear
// light, the three are weighted into one luminance, and ContrastWarning compares the ratio of two
// luminances with the minimum.
double Linear(unsigned channel) {
    const double c = channel * 8 / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(const ColorChannels& color) {
    return 0.2126 * Linear(color.Red) + 0.7152 * Linear(color.Green) + 0.0722 * Linear(color.Blue);
}
} // namespace

double ContrastRatio(const ColorChannels& a, const ColorChannels& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // The lighter colour goes on top, so the order of the arguments does not matter. Black against
    // the brightest white, 31 in each channel, gives 0.989 / 0.05, about 19.8.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string ContrastWarning(const ColorChannels& text, const ColorChannels& background) {
    const double ratio = ContrastRatio(text, background);
    if (ratio >= kMinimumReadableContrast)
        return {};
    const auto twoDecimals = [](double value) {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%.2f", value);
        return std::string(buffer);
    };
    return "text and background colours are too close to read: contrast " + twoDecimals(ratio) +
           ":1, below " + twoDecimals(kMinimumReadableContrast) +
           ":1 (WCAG 2 contrast ratio of the colours as the device shows them)";
}

} // namespace veltrane
