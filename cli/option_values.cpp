// SPDX-License-Identifier: MIT
#include "cli/option_values.h"

#include "format/ansi_code_page.h"
#include "format/boot_configuration.h"
#include "format/text_rule.h"
#include "words/usage_words.h"

#include <charconv>
#include <optional>
#include <sstream>
#include <vector>

namespace veltrane::cli {

namespace {

// Turns option values from the command line into checked numbers, colours and device bytes.
// Numbers pass through one strict reader with a range, and a bad entry or colour ends in one place
// that throws UsageError with the option, what was expected and the value given. Text takes its
// own path: it is checked first and only then converted.
std::optional<int> WholeNumber(const std::string& text, int min, int max) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so comparing ptr with end refuses
    // "5x"; a number too large for int comes back in ec.
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max)
        return std::nullopt;
    return value;
}

constexpr int kMax = static_cast<int>(kChannelMax);

[[noreturn]] void Refuse(const std::string& option, const std::string& expected,
                         const std::string& value) {
    throw UsageError(words::ValueRefused(option, expected, value));
}

} // namespace

int ParseChoice(const std::string& option, const std::string& value, int min, int max) {
    // The boot selector is no entry: it goes by its own word.
    const bool menu = min == kBootSelector;
    const int first = menu ? 1 : min;
    if (menu && value == "menu")
        return kBootSelector;
    if (const auto entry = WholeNumber(value, first, max))
        return *entry;
    Refuse(option, words::ExpectedEntry(first, max, menu), value);
}

int ParseBootDefault(const std::string& option, const std::string& value) {
    return ParseChoice(option, value, kBootSelector, kEntries);
}

int ParseSelectionDefault(const std::string& option, const std::string& value) {
    return ParseChoice(option, value, 1, kEntries);
}

ColorChannels ParseColor(const std::string& option, const std::string& value) {
    std::vector<std::string> parts;
    std::stringstream stream(value);
    for (std::string part; std::getline(stream, part, ',');)
        parts.push_back(part);
    if (!value.empty() && value.back() == ',')
        parts.emplace_back();
    if (parts.size() == 3) {
        const auto r = WholeNumber(parts[0], 0, kMax);
        const auto g = WholeNumber(parts[1], 0, kMax);
        const auto b = WholeNumber(parts[2], 0, kMax);
        if (r && g && b)
            return {static_cast<unsigned>(*r), static_cast<unsigned>(*g),
                    static_cast<unsigned>(*b)};
    }
    Refuse(option, words::ExpectedColor(), value);
}

std::string EncodeText(const std::string& option, const std::string& utf8) {
    if (const auto problem = FindTextProblem(utf8))
        throw UsageError(words::TextRefused(option, *problem));
    return Utf8ToAnsi(utf8);
}

} // namespace veltrane::cli
