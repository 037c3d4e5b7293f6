// SPDX-License-Identifier: MIT
#include "cli/show_report.h"

#include "cli/terminal_text.h"
#include "core/ansi_code_page.h"
#include "core/boot_ini_encoding.h"
#include "core/color_contrast.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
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

nlohmann::json ColorJson(const ColorChannels& c) {
    return {
        {"red", c.Red}, {"green", c.Green}, {"blue", c.Blue}, {"device_word", DeviceColorWord(c)}};
}

nlohmann::json ChoiceJson(int value) {
    return {{"value", value},
            {"letter", std::string(1, EntryLetter(value))},
            {"entry", EntryDisplayName(value)}};
}

} // namespace

std::string TextReport(const std::string& file, const ParsedBootIni& parsed) {
    const BootConfiguration& c = parsed.configuration;
    const BootIniLayout& layout = parsed.layout;
    std::ostringstream out;
    out << "File:               " << Escaped(file) << "\n";
    out << "Boot default:       " << EntryLetter(c.BootDefault) << "  "
        << EntryDisplayName(c.BootDefault) << "\n";
    out << "Selection default:  " << EntryLetter(c.SelectionDefault) << "  "
        << EntryDisplayName(c.SelectionDefault) << "\n";
    for (int k = 0; k < 4; ++k) {
        const auto i = static_cast<std::size_t>(k);
        out << "Entry " << k + 1 << ":            name \"" << Escaped(AnsiToUtf8(c.EntryNames[i]))
            << "\"  path \"" << Escaped(AnsiToUtf8(c.EntryPaths[i])) << "\"\n";
    }
    for (int k = 5; k <= 8; ++k)
        out << "Entry " << k << ":            " << EntryDisplayName(k) << " (fixed)\n";
    out << "Text color:         " << Channels(c.TextColor) << "  device word "
        << Hex(DeviceColorWord(c.TextColor)) << "\n";
    out << "Background color:   " << Channels(c.BackgroundColor) << "  device word "
        << Hex(DeviceColorWord(c.BackgroundColor)) << "\n";
    out << "Layout:             text part " << layout.textLength << " bytes ("
        << (layout.oddTextPart ? "odd" : "even") << "), closing byte "
        << (layout.closingByte ? "present" : "absent") << "\n";
    return out.str();
}

std::string JsonReport(const std::string& file, const ParsedBootIni& parsed) {
    const BootConfiguration& c = parsed.configuration;
    nlohmann::json entries = nlohmann::json::array();
    for (int k = 1; k <= 8; ++k) {
        // The same keys for every entry; a fixed entry has no name or path in the file.
        nlohmann::json entry = {{"number", k},
                                {"letter", std::string(1, EntryLetter(k))},
                                {"entry", EntryDisplayName(k)},
                                {"name", nullptr},
                                {"path", nullptr},
                                {"fixed", k > 4}};
        if (k <= 4) {
            entry["name"] = AnsiToUtf8(c.EntryNames[static_cast<std::size_t>(k - 1)]);
            entry["path"] = AnsiToUtf8(c.EntryPaths[static_cast<std::size_t>(k - 1)]);
        }
        entries.push_back(entry);
    }
    const nlohmann::json report = {
        {"file", file},
        {"boot_default", ChoiceJson(c.BootDefault)},
        {"selection_default", ChoiceJson(c.SelectionDefault)},
        {"entries", entries},
        {"text_color", ColorJson(c.TextColor)},
        {"background_color", ColorJson(c.BackgroundColor)},
        {"contrast_ratio", std::round(ContrastRatio(c.TextColor, c.BackgroundColor) * 100) / 100},
        {"layout",
         {{"text_length", parsed.layout.textLength},
          {"odd_text_part", parsed.layout.oddTextPart},
          {"closing_byte", parsed.layout.closingByte}}}};
    // Invalid UTF-8 in a file name is replaced rather than refused.
    return report.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

} // namespace veltrane::cli
