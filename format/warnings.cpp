// SPDX-License-Identifier: MIT
#include "format/warnings.h"

#include "format/ansi_code_page.h"
#include "format/screen_color.h"

#include <algorithm>

namespace veltrane {

// Turns facts about a configuration and a memory card into warnings held as data, and decides
// where each kind is shown. Warnings needs the configuration alone. The card check takes two
// steps: EntriesOnCard looks the paths up, then CardWarnings turns its answers into warnings, so
// both need the same configuration.
WarningDisplay DisplayOf(WarningKind kind) {
    switch (kind) {
    case WarningKind::UnreadableColors:
        return {.onLine = true};
    case WarningKind::TextBreaksRule:
        // Said once as the file opens; the edits then hold it fitted, so the line seldom has it.
        return {.onLine = true, .onOpening = true};
    case WarningKind::NotOnCard:
        return {.onPathMark = true};
    case WarningKind::CardUnreadable:
        // A folder the window or the page cannot list leaves its entries unmarked instead.
        return {};
    }
    return {};
}

std::vector<Warning> Warnings(const BootConfiguration& c) {
    std::vector<Warning> warnings;
    for (const BrokenText& text : BrokenTexts(c))
        warnings.push_back(
            {.kind = WarningKind::TextBreaksRule, .field = text.field, .problem = text.problem});
    // The comparison is strict, so a ratio of exactly 3 gives no warning. Equal colours have ratio
    // 1 and do, as in a value-initialised configuration, black on black.
    if (const double ratio = ContrastRatio(c.TextColor, c.BackgroundColor);
        ratio < kMinimumReadableContrast)
        warnings.push_back({.kind = WarningKind::UnreadableColors,
                            .field = {.kind = Field::Kind::Colors},
                            .ratio = ratio});
    return warnings;
}

std::array<OnCard, kUserEntries> EntriesOnCard(const BootConfiguration& c, CardContents& card,
                                               std::vector<std::vector<std::string>>* unseen) {
    std::array<OnCard, kUserEntries> onCard{};
    for (std::size_t i = 0; i < kUserEntries; ++i) {
        const auto names = CardPathNames(c.EntryPaths[i]);
        // An empty path ends here too, adding nothing to `unseen`, since no folder listing could
        // settle it.
        if (!names) {
            onCard[i] = OnCard::Unknown;
            continue;
        }
        CardLookup lookup = LookUpOnCard(card, *names);
        onCard[i] = lookup.answer;
        // Two entries waiting on the same folder add it once, and folders the caller already had
        // in the list count as well. The search must precede the move, which empties `toList`.
        if (unseen && lookup.answer == OnCard::Unknown &&
            std::find(unseen->begin(), unseen->end(), lookup.toList) == unseen->end())
            unseen->push_back(std::move(lookup.toList));
    }
    return onCard;
}

std::vector<Warning> CardWarnings(const BootConfiguration& c,
                                  const std::array<OnCard, kUserEntries>& onCard,
                                  const std::string& root) {
    std::vector<Warning> warnings;
    // Unknown stays silent: only a definite No warns.
    for (std::size_t i = 0; i < kUserEntries; ++i)
        if (onCard[i] == OnCard::No)
            warnings.push_back({.kind = WarningKind::NotOnCard,
                                .field = PathOf(static_cast<int>(i + 1)),
                                .path = AnsiToUtf8(c.EntryPaths[i]),
                                .root = root});
    return warnings;
}

Warning CardUnreadableWarning(const std::string& root, const std::vector<std::string>& folder,
                              int osError) {
    std::string path;
    if (!folder.empty()) {
        path = kCardPrefix;
        for (std::size_t i = 0; i < folder.size(); ++i) {
            // The prefix already ends in a backslash, so the first name gets none: {"GPMM",
            // "games"} gives gp:\GPMM\games.
            if (i)
                path += '\\';
            path += DeviceName(folder[i]);
        }
    }
    return {.kind = WarningKind::CardUnreadable,
            .field = {.kind = Field::Kind::Card},
            .path = path,
            .root = root,
            .osError = osError};
}

} // namespace veltrane
