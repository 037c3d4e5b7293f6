// SPDX-License-Identifier: MIT
#include "format/boot_ini_encoding.h"

#include "format/boot_configuration.h"

namespace veltrane {

namespace {
constexpr char kBootSelectorLetter = 'z';
constexpr char kFirstEntryLetter = 'a'; // entry 1; entry n is n - 1 letters on
constexpr unsigned kRedShift = 11, kGreenShift = 6, kBlueShift = 1;
} // namespace

char EntryLetter(int value) {
    return value == kBootSelector ? kBootSelectorLetter
                                  : static_cast<char>(kFirstEntryLetter + value - 1);
}

int EntryOfLetter(char letter) {
    if (letter == kBootSelectorLetter)
        return kBootSelector;
    if (letter >= kFirstEntryLetter && letter < kFirstEntryLetter + kEntries)
        return letter - kFirstEntryLetter + 1;
    return -1;
}

std::uint16_t DeviceColorWord(const ColorChannels& color) {
    // A sum computed in 16 bits, as the device's own tools do; for channels in range it is the
    // same as or-ing the shifted channels.
    return static_cast<std::uint16_t>((color.Red << kRedShift) + (color.Green << kGreenShift) +
                                      (color.Blue << kBlueShift) + 1u);
}

ColorChannels ChannelsOfDeviceWord(std::uint16_t word) {
    return {(word >> kRedShift) & kChannelMax, (word >> kGreenShift) & kChannelMax,
            (word >> kBlueShift) & kChannelMax};
}

} // namespace veltrane
