// SPDX-License-Identifier: MIT
#pragma once

#include "core/color_channels.h"

#include <cstdint>

namespace veltrane {

// The one-byte name of a menu entry in boot.ini: 0 gives 'z' (the selector's own menu),
// n = 1..8 gives the letter with code 96 + n.
char EntryLetter(int value);

// red × 2048 + green × 64 + blue × 2 + 1, the colour as the device reads it.
std::uint16_t DeviceColorWord(const ColorChannels& color);

} // namespace veltrane
