// SPDX-License-Identifier: MIT
#pragma once

#include "format/color_channels.h"

#include <cstdint>

namespace veltrane {

// The one-byte name of a menu entry in boot.ini: kBootSelector gives 'z' (the selector's own
// menu), entry n = 1..8 gives the letter with code 96 + n.
char EntryLetter(int value);
// The inverse: the value a letter names, or -1 for a letter that names none.
int EntryOfLetter(char letter);

// red × 2048 + green × 64 + blue × 2 + 1, the colour as the device reads it.
std::uint16_t DeviceColorWord(const ColorChannels& color);
// The inverse; the lowest bit, always 1 in a word the writer makes, is not looked at.
ColorChannels ChannelsOfDeviceWord(std::uint16_t word);

} // namespace veltrane
