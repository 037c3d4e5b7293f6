// SPDX-License-Identifier: MIT
#pragma once

#include "errors/error.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_parser.h"
#include "format/warnings.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

// The one JSON shape of a boot.ini's values, for scripts (veltrane-cli show --json) and the page
// alike: both default entries, the eight entries with their names and paths (texts decoded from
// Windows-1252), the colours as channels and device words, their contrast, and the warnings,
// each as {kind, field, facts, message}. A file read adds its name and layout.
struct JsonSource {
    std::optional<std::string> file{};
    std::optional<BootIniLayout> layout{};
    // Whether the card holds each user entry's file, where a card is known: the entries'
    // on_card is true or false then, and null otherwise.
    std::optional<std::array<OnCard, kUserEntries>> onCard{};
};

// Compact; PrettyJson (json/json_writer.h) indents it for people.
std::string ConfigurationJson(const BootConfiguration& configuration,
                              const std::vector<Warning>& warnings, const JsonSource& source = {});

// The values a JSON object of that shape sets: boot_default.value, selection_default.value,
// the names and paths of entries 1..4, and the channels of text_color and background_color.
// Texts are UTF-8 and become Windows-1252 byte for byte; a character that code page lacks
// becomes '?'. Throws RequestError naming the first field that is missing or out of range.
BootConfiguration ConfigurationFromJson(std::string_view json);

// A failure as JSON, its kind by name: {"kind": "file", "code": 5, "message": "..."}.
std::string ErrorJson(const Error& error);

} // namespace veltrane
