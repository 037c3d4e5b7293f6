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

} // namespace veltrane
