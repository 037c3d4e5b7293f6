// SPDX-License-Identifier: MIT
#include "core/boot_ini_encoding.h"

namespace veltrane {

// Encodes menu entries and colours for the file: entry 1 gives 'a', entry 8 gives 'h'.
char EntryLetter(int value) {
    return value == 0 ? 'z' : static_cast<char>(96 + value);
}

std::uint16_t DeviceColorWord(const ColorChannels& color) {
    // Channels must stay within 0..31 or they spill into their neighbours; 31,31,31 gives 65535.
    return static_cast<std::uint16_t>(color.Red * 2048u + color.Green * 64u + color.Blue * 2u + 1u);
}

} // namespace veltrane
