// SPDX-License-Identifier: MIT
#pragma once

#include "format/color_channels.h"

#include <array>
#include <cstddef>
#include <string>

namespace veltrane {

// The boot menu's entries 1..kEntries: the first kUserEntries have a name and a path of the
// user's, the others are the device's own.
inline constexpr int kEntries = 8;
inline constexpr std::size_t kUserEntries = 4;
// The boot default that stands for the boot selector's own menu rather than an entry.
inline constexpr int kBootSelector = 0;

// Everything one boot.ini holds. The strings are bytes in the ANSI code page, written unchanged.
// Callers guarantee the ranges; the writer checks none of them.
struct BootConfiguration {
    int BootDefault = 0;      // kBootSelector, or an entry 1..kEntries
    int SelectionDefault = 5; // an entry 1..kEntries
    std::array<std::string, kUserEntries> EntryNames;
    std::array<std::string, kUserEntries> EntryPaths;
    ColorChannels TextColor;
    ColorChannels BackgroundColor;

    friend bool operator==(const BootConfiguration&, const BootConfiguration&) = default;
};

// The values the window starts with.
BootConfiguration DefaultBootConfiguration();

// The device's own entries, kUserEntries + 1 .. kEntries; only their letters appear in a file.
inline constexpr std::array<const char*, kEntries - kUserEntries> kFixedEntryNames = {
    "European firmware", "Pacrom 0.31", "Yafl 0.1", "SMC Recovery"};

// Whether entry `value` (1..kEntries) is one of the device's own.
constexpr bool IsFixedEntry(int value) {
    return value > static_cast<int>(kUserEntries);
}

} // namespace veltrane
