// SPDX-License-Identifier: MIT
#pragma once

#include "format/color_channels.h"

#include <cstdint>

namespace veltrane {

// How a device colour shows on a screen: each 5-bit channel v at intensity kScreenStep·v,
// 0, 8, 16, … 248.
inline constexpr unsigned kScreenStep = 8;
unsigned ScreenIntensity(unsigned channel);

// A colour value as the platform holds it: red in the lowest byte, then green, then blue.
using PlatformColor = std::uint32_t;
inline constexpr PlatformColor clBlack = 0x000000;
inline constexpr PlatformColor clWhite = 0xFFFFFF;

// The colour a preview shows for a device colour.
PlatformColor PreviewColor(const ColorChannels& color);
// The device colour behind a preview colour; the shape's own white counts as kChannelMax.
ColorChannels ChannelsOfPreview(PlatformColor color);

// The WCAG 2 contrast ratio (1 to 21) of two device colours as they show.
double ContrastRatio(const ColorChannels& a, const ColorChannels& b);
// The same for two colours on a screen, 8 bits a channel.
double ContrastRatio(PlatformColor a, PlatformColor b);

// Below this, menu text is hard to read on its background (WCAG 2's minimum for large text).
inline constexpr double kMinimumReadableContrast = 3.0;

} // namespace veltrane
