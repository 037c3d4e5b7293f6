// SPDX-License-Identifier: MIT
#include "cli/show_report.h"

#include "cli/terminal_text.h"
#include "format/ansi_code_page.h"
#include "format/boot_ini_encoding.h"
#include "format/warnings.h"
#include "words/value_words.h"

#include "json/configuration_json.h"
#include <cstdio>
#include <sstream>

namespace veltrane::cli {

namespace {

std::string Hex(std::uint16_t word) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", word);
    return text;
}

std::string Channels(const ColorChannels& c) {
    return std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue);
}

} // namespace

std::string TextReport(const std::string& file, const ParsedBootIni& parsed) {
    const BootConfiguration& c = parsed.configuration;
    const BootIniLayout& layout = parsed.layout;
    std::ostringstream out;
    out << "File:               " << Escaped(file) << "\n";
    out << "Boot default:       " << EntryLetter(c.BootDefault) << "  "
        << words::EntryDisplayName(c.BootDefault) << "\n";
    out << "Selection default:  " << EntryLetter(c.SelectionDefault) << "  "
        << words::EntryDisplayName(c.SelectionDefault) << "\n";
    for (int k = 0; k < static_cast<int>(kUserEntries); ++k) {
        const auto i = static_cast<std::size_t>(k);
        out << "Entry " << k + 1 << ":            name \"" << Escaped(AnsiToUtf8(c.EntryNames[i]))
            << "\"  path \"" << Escaped(AnsiToUtf8(c.EntryPaths[i])) << "\"\n";
    }
    for (int k = static_cast<int>(kUserEntries) + 1; k <= kEntries; ++k)
        out << "Entry " << k << ":            " << words::EntryDisplayName(k) << " (fixed)\n";
    out << "Text color:         " << Channels(c.TextColor) << "  device word "
        << Hex(DeviceColorWord(c.TextColor)) << "\n";
    out << "Background color:   " << Channels(c.BackgroundColor) << "  device word "
        << Hex(DeviceColorWord(c.BackgroundColor)) << "\n";
    out << "Layout:             text part " << layout.textLength << " bytes ("
        << (layout.oddTextPart ? "odd" : "even") << "), closing byte "
        << (layout.closingByte ? "present" : "absent") << "\n";
    return out.str();
}

std::string JsonReport(const std::string& file, const ParsedBootIni& parsed,
                       const std::optional<std::array<OnCard, kUserEntries>>& onCard,
                       const std::vector<Warning>& warnings) {
    return ConfigurationJson(parsed.configuration, warnings, {file, parsed.layout, onCard}, true) +
           "\n";
}

} // namespace veltrane::cli
