// SPDX-License-Identifier: MIT
#include "cli/option_values.h"

#include "format/ansi_code_page.h"
#include "format/boot_configuration.h"
#include "format/text_rule.h"
#include "words/catalogue.h"
#include "words/text_words.h"

#include <charconv>
#include <optional>
#include <sstream>
#include <vector>

namespace veltrane::cli {

namespace {

std::optional<int> WholeNumber(const std::string& text, int min, int max) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || value < min || value > max)
        return std::nullopt;
    return value;
}

constexpr int kMax = static_cast<int>(kChannelMax);

[[noreturn]] void Refuse(const std::string& option, const std::string& expected,
                         const std::string& value) {
    // TRANSLATORS: %1$s is an option such as --boot-default; %2$s, what it takes, stands alone
    // after its label; %3$s is the value given, as it was given.
    throw UsageError(words::Fill("%1$s: expected: %2$s; given: '%3$s'", {option, expected, value}));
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
    const std::string range = std::to_string(first) + ".." + std::to_string(max);
    Refuse(option,
           // TRANSLATORS: stands alone after "expected:", in its base form (nominative); "menu"
           // is the value itself, which stays as it is; %1$s is a range such as 1..8.
           menu ? words::Format(words::TrC("expected", "menu or an entry %1$s"), {range})
                // TRANSLATORS: stands alone after "expected:", in its base form (nominative);
                // %1$s is a range such as 1..8.
                : words::Format(words::TrC("expected", "an entry %1$s"), {range}),
           value);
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
    Refuse(option,
           // TRANSLATORS: stands alone after "expected:", in its base form (nominative); R,G,B
           // stays as it is.
           words::Format(words::TrC("expected", "R,G,B with each of red, green and blue 0..%1$s"),
                         {std::to_string(kMax)}),
           value);
}

std::string EncodeText(const std::string& option, const std::string& utf8) {
    if (const auto problem = FindTextProblem(utf8))
        throw UsageError(words::Fill("%1$s: %2$s", {option, words::DescribeTextProblem(*problem)}));
    return Utf8ToAnsi(utf8);
}

} // namespace veltrane::cli
