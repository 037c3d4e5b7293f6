// SPDX-License-Identifier: MIT
#include "cli/show_report.h"

#include "cli/terminal_text.h"
#include "format/ansi_code_page.h"
#include "format/boot_ini_encoding.h"
#include "format/configuration_fields.h"
#include "format/warnings.h"
#include "json/configuration_json.h"
#include "json/json_writer.h"
#include "words/catalogue.h"
#include "words/columns.h"
#include "words/value_words.h"

#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace veltrane::cli {

namespace {

// Builds the two reports on a parsed boot.ini: aligned lines for people, and a JSON object for
// scripts. The text report first collects pairs of label and value, then measures the labels and
// pads them, because the column is known only once each label has been translated. Tables of
// fields drive its loops, and the label arrays run parallel to those tables by index.
std::string Hex(std::uint16_t word) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", word);
    return text;
}

std::string Channels(const ColorChannels& c) {
    return std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue);
}

// Each field's line label, in the order of its table; a row without one does not compile.
constexpr const char* kChoiceLabels[] = {N_("Boot default:"), N_("Selection default:")};
// The report indexes labels and fields with the same number, so both must have the same length and
// order.
static_assert(std::size(kChoiceLabels) == kChoiceFields.size());
// TRANSLATORS: %1$s is an entry's name or path as the file holds it.
constexpr const char* kTextLabels[] = {N_("name \"%1$s\""), N_("path \"%1$s\"")};
static_assert(std::size(kTextLabels) == kTextFields.size());
constexpr const char* kColorLabels[] = {N_("Text color:"), N_("Background color:")};
static_assert(std::size(kColorLabels) == kColorFields.size());

} // namespace

std::string TextReport(const std::string& file, const ParsedBootIni& parsed) {
    using words::Fill;
    using words::Format;
    using words::Tr;
    using words::TrN;
    const BootConfiguration& c = parsed.configuration;
    const BootIniLayout& layout = parsed.layout;
    // Each line's label, then its value in a column after the longest label.
    std::vector<std::pair<std::string, std::string>> lines;
    lines.emplace_back(Tr("File:"), Escaped(file));
    for (std::size_t f = 0; f < kChoiceFields.size(); ++f) {
        const int value = c.*kChoiceFields[f].value;
        lines.emplace_back(Tr(kChoiceLabels[f]),
                           EntryLetter(value) + std::string("  ") + words::EntryDisplayName(value));
    }
    for (int k = 1; k <= kEntries; ++k) {
        const auto i = static_cast<std::size_t>(k - 1);
        const std::string label = Fill("Entry %1$s:", {std::to_string(k)});
        if (k <= static_cast<int>(kUserEntries)) {
            std::string texts;
            for (std::size_t f = 0; f < kTextFields.size(); ++f)
                texts += (texts.empty() ? "" : "  ") +
                         Fill(kTextLabels[f], {Escaped(AnsiToUtf8((c.*kTextFields[f].texts)[i]))});
            lines.emplace_back(label, texts);
        } else
            lines.emplace_back(label, Fill("%1$s (fixed)", {words::EntryDisplayName(k)}));
    }
    for (std::size_t f = 0; f < kColorFields.size(); ++f) {
        const ColorChannels& color = c.*kColorFields[f].color;
        lines.emplace_back(
            Tr(kColorLabels[f]),
            Fill("%1$s  device word %2$s", {Channels(color), Hex(DeviceColorWord(color))}));
    }
    const auto length = static_cast<unsigned long>(layout.textLength);
    const std::string layoutWords =
        layout.oddTextPart
            // TRANSLATORS: %1$s is a number of bytes, in each of these four.
            ? (layout.closingByte ? TrN("text part %1$s byte (odd), closing byte present",
                                        "text part %1$s bytes (odd), closing byte present", length)
                                  : TrN("text part %1$s byte (odd), closing byte absent",
                                        "text part %1$s bytes (odd), closing byte absent", length))
            : (layout.closingByte
                   ? TrN("text part %1$s byte (even), closing byte present",
                         "text part %1$s bytes (even), closing byte present", length)
                   : TrN("text part %1$s byte (even), closing byte absent",
                         "text part %1$s bytes (even), closing byte absent", length));
    lines.emplace_back(Tr("Layout:"), Format(layoutWords, {std::to_string(layout.textLength)}));
    std::size_t width = 0;
    for (const auto& line : lines)
        width = std::max(width, words::Columns(line.first));
    std::string out;
    for (const auto& [label, value] : lines)
        out += words::PaddedTo(label, width + 2) + value + "\n";
    return out;
}

std::string JsonReport(const std::string& file, const ParsedBootIni& parsed,
                       const std::optional<std::array<OnCard, kUserEntries>>& onCard,
                       const std::vector<Warning>& warnings) {
    // The file name goes in as given here, without the terminal escapes of the text report.
    return PrettyJson(
               ConfigurationJson(parsed.configuration, warnings, {file, parsed.layout, onCard})) +
           "\n";
}

} // namespace veltrane::cli
