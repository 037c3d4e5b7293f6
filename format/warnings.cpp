// SPDX-License-Identifier: MIT
#include "format/warnings.h"

#include "format/ansi_code_page.h"
#include "format/screen_color.h"

namespace veltrane {

std::vector<Warning> Warnings(const BootConfiguration& c) {
    std::vector<Warning> warnings;
    for (const BrokenText& text : BrokenTexts(c))
        warnings.push_back({WarningKind::TextBreaksRule, text.field, 0, text.problem, {}, {}});
    if (const double ratio = ContrastRatio(c.TextColor, c.BackgroundColor);
        ratio < kMinimumReadableContrast)
        warnings.push_back(
            {WarningKind::UnreadableColors, {Field::Kind::Colors}, ratio, {}, {}, {}});
    return warnings;
}

std::array<OnCard, kUserEntries> EntriesOnCard(const BootConfiguration& c, CardContents& card) {
    std::array<OnCard, kUserEntries> onCard{};
    for (std::size_t i = 0; i < kUserEntries; ++i) {
        const auto names = CardPathNames(c.EntryPaths[i]);
        onCard[i] = names ? LookUpOnCard(card, *names).answer : OnCard::Unknown;
    }
    return onCard;
}

std::vector<Warning> CardWarnings(const BootConfiguration& c,
                                  const std::array<OnCard, kUserEntries>& onCard,
                                  const std::string& root) {
    std::vector<Warning> warnings;
    for (std::size_t i = 0; i < kUserEntries; ++i)
        if (onCard[i] == OnCard::No)
            warnings.push_back({WarningKind::NotOnCard,
                                PathOf(static_cast<int>(i + 1)),
                                0,
                                {},
                                AnsiToUtf8(c.EntryPaths[i]),
                                root});
    return warnings;
}

} // namespace veltrane
