// SPDX-License-Identifier: MIT
#include "format/screen_color.h"

#include <algorithm>
#include <cmath>

namespace veltrane {

namespace {

// Converts device colours to packed screen colours and back, and measures contrast through them.
// Both ContrastRatio overloads meet in the packed one, which linearises each channel, weights the
// three into a luminance and compares the two.
double Linear(unsigned intensity) {
    const double c = intensity / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(PlatformColor color) {
    return 0.2126 * Linear(color & 0xFF) + 0.7152 * Linear((color >> 8) & 0xFF) +
           0.0722 * Linear((color >> 16) & 0xFF);
}

} // namespace

unsigned ScreenIntensity(unsigned channel) {
    return channel * kScreenStep;
}

PlatformColor PreviewColor(const ColorChannels& color) {
    // Addition packs correctly only for channels up to 31; a red of 32 would give 256 and carry
    // into green.
    return ScreenIntensity(color.Red) + ScreenIntensity(color.Green) * 256u +
           ScreenIntensity(color.Blue) * 65536u;
}

ColorChannels ChannelsOfPreview(PlatformColor color) {
    const auto channel = [color](int shift) { return ((color >> shift) & 0xFF) / kScreenStep; };
    return {channel(0), channel(8), channel(16)};
}

double ContrastRatio(const ColorChannels& a, const ColorChannels& b) {
    return ContrastRatio(PreviewColor(a), PreviewColor(b));
}

double ContrastRatio(PlatformColor a, PlatformColor b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    // Taking the larger luminance first makes argument order irrelevant.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace veltrane
