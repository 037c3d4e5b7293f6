// SPDX-License-Identifier: MIT
#pragma once

#include "errors/format_error.h"
#include "format/boot_configuration.h"

#include <cstddef>
#include <string_view>

namespace veltrane {

// Far beyond any real boot.ini (a few hundred bytes); keeps a wrong pick from filling the
// memory.
inline constexpr std::size_t kMaxBootIniSize = 16u << 20;

// What the reader noticed about how a file was laid out.
struct BootIniLayout {
    std::size_t textLength = 0; // lines 1..9 with their line ends
    bool oddTextPart = false;   // the text colour word took the place of the final line feed
    bool closingByte = false;   // a carriage return follows the colour words

    friend bool operator==(const BootIniLayout&, const BootIniLayout&) = default;
};

struct ParsedBootIni {
    BootConfiguration configuration;
    BootIniLayout layout;
};

// The inverse of the writer. Accepts both layouts it makes, with or without the closing byte.
// Throws BootIniFormatError with the offset, what was expected there and what was found.
ParsedBootIni ParseBootIni(std::string_view bytes);

// Whether `bytes` are the first bytes (or all) of a file the writer could make.
bool IsStartOfBootIni(std::string_view bytes);

// The same for a boot.ini as the window and veltrane-cli save it: its texts keep the rule (no
// control bytes, nothing Windows-1252 leaves undefined), so that a file of other bytes that
// merely starts like one is never taken for what a save left.
bool IsStartOfSavedBootIni(std::string_view bytes);

} // namespace veltrane
