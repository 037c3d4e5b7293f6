// SPDX-License-Identifier: MIT
#include "cli/option_values.h"

#include "core/ansi_code_page.h"
#include "core/boot_ini_text.h"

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

[[noreturn]] void Refuse(const std::string& option, const std::string& expected,
                         const std::string& value) {
    throw UsageError(option + ": expected " + expected + ", got '" + value + "'");
}

} // namespace

int ParseBootDefault(const std::string& option, const std::string& value) {
    if (value == "menu")
        return 0;
    if (const auto entry = WholeNumber(value, 1, 8))
        return *entry;
    Refuse(option, "menu or an entry 1..8", value);
}

int ParseSelectionDefault(const std::string& option, const std::string& value) {
    if (const auto entry = WholeNumber(value, 1, 8))
        return *entry;
    Refuse(option, "an entry 1..8", value);
}

ColorChannels ParseColor(const std::string& option, const std::string& value) {
    std::vector<std::string> parts;
    std::stringstream stream(value);
    for (std::string part; std::getline(stream, part, ',');)
        parts.push_back(part);
    if (!value.empty() && value.back() == ',')
        parts.emplace_back();
    if (parts.size() == 3) {
        const auto r = WholeNumber(parts[0], 0, 31);
        const auto g = WholeNumber(parts[1], 0, 31);
        const auto b = WholeNumber(parts[2], 0, 31);
        if (r && g && b)
            return {static_cast<unsigned>(*r), static_cast<unsigned>(*g),
                    static_cast<unsigned>(*b)};
    }
    Refuse(option, "R,G,B with each of red, green and blue 0..31", value);
}

std::string EncodeText(const std::string& option, const std::string& utf8) {
    if (const auto problem = FindTextProblem(utf8))
        throw UsageError(option + ": " + DescribeTextProblem(*problem));
    return Utf8ToAnsi(utf8);
}

} // namespace veltrane::cli
