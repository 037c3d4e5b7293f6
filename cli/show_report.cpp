// SPDX-License-Identifier: MIT
#include "cli/show_report.h"

#include "cli/terminal_text.h"
#include "format/ansi_code_page.h"
#include "format/boot_ini_encoding.h"
#include "format/configuration_fields.h"
#include "format/warnings.h"
#include "json/configuration_json.h"
#include "json/json_writer.h"
#include "words/value_words.h"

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

// Each field's line label, in the order of its table; a row without one does not compile.
constexpr const char* kChoiceLabels[] = {"Boot default:       ", "Selection default:  "};
static_assert(std::size(kChoiceLabels) == kChoiceFields.size());
constexpr const char* kColorLabels[] = {"Text color:         ", "Background color:   "};
static_assert(std::size(kColorLabels) == kColorFields.size());

} // namespace

std::string TextReport(const std::string& file, const ParsedBootIni& parsed) {
    const BootConfiguration& c = parsed.configuration;
    const BootIniLayout& layout = parsed.layout;
    std::ostringstream out;
    out << "File:               " << Escaped(file) << "\n";
    for (std::size_t f = 0; f < kChoiceFields.size(); ++f) {
        const int value = c.*kChoiceFields[f].value;
        out << kChoiceLabels[f] << EntryLetter(value) << "  " << words::EntryDisplayName(value)
            << "\n";
    }
    for (int k = 0; k < static_cast<int>(kUserEntries); ++k) {
        const auto i = static_cast<std::size_t>(k);
        out << "Entry " << k + 1 << ":           ";
        // Each text by its JSON name: "name" and "path".
        for (const TextField& field : kTextFields)
            out << (&field == kTextFields.data() ? " " : "  ") << field.json << " \""
                << Escaped(AnsiToUtf8((c.*field.texts)[i])) << "\"";
        out << "\n";
    }
    for (int k = static_cast<int>(kUserEntries) + 1; k <= kEntries; ++k)
        out << "Entry " << k << ":            " << words::EntryDisplayName(k) << " (fixed)\n";
    for (std::size_t f = 0; f < kColorFields.size(); ++f) {
        const ColorChannels& color = c.*kColorFields[f].color;
        out << kColorLabels[f] << Channels(color) << "  device word " << Hex(DeviceColorWord(color))
            << "\n";
    }
    out << "Layout:             text part " << layout.textLength << " bytes ("
        << (layout.oddTextPart ? "odd" : "even") << "), closing byte "
        << (layout.closingByte ? "present" : "absent") << "\n";
    return out.str();
}

std::string JsonReport(const std::string& file, const ParsedBootIni& parsed,
                       const std::optional<std::array<OnCard, kUserEntries>>& onCard,
                       const std::vector<Warning>& warnings) {
    return PrettyJson(
               ConfigurationJson(parsed.configuration, warnings, {file, parsed.layout, onCard})) +
           "\n";
}

} // namespace veltrane::cli
