// SPDX-License-Identifier: MIT
#pragma once

#include "core/color_channels.h"

#include <cstdint>
#include <string>

namespace veltrane::ui {

// A colour value as the platform holds it: red in the lowest byte, then green, then blue.
using PlatformColor = std::uint32_t;

inline constexpr PlatformColor clBlack = 0x000000;
inline constexpr PlatformColor clWhite = 0xFFFFFF;

// Each 5-bit channel v shows at intensity 8·v.
PlatformColor PreviewColor(const ColorChannels& color);

// A preview in words for screen readers, on the bars' scale (the shape's own white counts as
// 31): "Red 31, green 0, blue 0 of 31". The window and the page both say it so.
std::string DescribePreviewColor(PlatformColor color);

// A bar's value in words, for its tooltip and screen readers: "Red 12 of 31".
std::string DescribeBarValue(const std::string& channel, int value, int maximum);

} // namespace veltrane::ui
