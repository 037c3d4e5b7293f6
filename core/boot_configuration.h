// SPDX-License-Identifier: MIT
#pragma once

#include "core/color_channels.h"

#include <array>
#include <string>

namespace veltrane {

// Everything one boot.ini holds. The strings are bytes in the ANSI code page, written unchanged.
// Callers guarantee the ranges; the writer checks none of them.
struct BootConfiguration {
    int BootDefault = 0;      // 0 = the boot selector's own menu, 1..8 = entry n
    int SelectionDefault = 5; // 1..8
    std::array<std::string, 4> EntryNames;
    std::array<std::string, 4> EntryPaths;
    ColorChannels TextColor;
    ColorChannels BackgroundColor;

    friend bool operator==(const BootConfiguration&, const BootConfiguration&) = default;
};

// The values the window starts with.
BootConfiguration DefaultBootConfiguration();

// Entries 5..8 are the device's own; only their letters appear in a file.
inline constexpr std::array<const char*, 4> kFixedEntryNames = {"European firmware", "Pacrom 0.31",
                                                                "Yafl 0.1", "SMC Recovery"};

// What the window calls a boot menu choice: "Boot selector" for 0, "Entry n" for the user's
// entries 1..4, the fixed entry's name for 5..8.
std::string EntryDisplayName(int value);

} // namespace veltrane
