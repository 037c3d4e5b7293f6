// SPDX-License-Identifier: MIT
#pragma once

#include "errors/file_error.h"

#include <cstdint>
#include <optional>

namespace veltrane {

// Why a save kept no earlier version of the file it replaced. The save itself went on.
struct NotKeptFacts {
    enum class Why {
        TooLarge,   // `size` bytes, more than a version holds
        Unreadable, // the file could not be read: `cause`
        NoHistory,  // the history folder could not be used: `cause`
    };
    Why why = Why::NoHistory;
    std::uint64_t size = 0;
    std::optional<FileFacts> cause{};
};

// What a kept version holds, and what the file holds now, for the list of versions.
enum class VersionState {
    BootIni,    // a boot.ini, whose values can be compared and loaded
    NotBootIni, // whole, but no boot.ini (a file replaced after the user agreed to it)
    Damaged,    // cut short or changed since it was kept: nothing of it can be trusted
};
enum class CurrentState {
    BootIni,
    Missing,    // no file at the name now
    NotBootIni, // another file, or one that could not be read
};

} // namespace veltrane
