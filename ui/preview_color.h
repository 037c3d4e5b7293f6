// SPDX-License-Identifier: MIT
#pragma once

#include "core/color_channels.h"

#include <cstdint>

namespace veltrane::ui {

// A colour value as the platform holds it: red in the lowest byte, then green, then blue.
using PlatformColor = std::uint32_t;

inline constexpr PlatformColor clBlack = 0x000000;
inline constexpr PlatformColor clWhite = 0xFFFFFF;

// Each 5-bit channel v shows at intensity 8·v.
PlatformColor PreviewColor(const ColorChannels& color);

} // namespace veltrane::ui
