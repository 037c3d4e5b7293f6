// SPDX-License-Identifier: MIT
#include "format/card_path.h"

#include "format/ansi_code_page.h"
#include "format/text_rule.h"

#include <algorithm>

namespace veltrane {

namespace {

// Splits card paths into names, looks them up in the card's folders and proposes completions for a
// path being typed. Names are compared in a folded form: read as UTF-8 if they are valid UTF-8,
// otherwise as Windows-1252, then lower-cased. Lookup and completion both walk down from the root,
// an empty list of names, and collect the card's own spelling of each folder on the way. When a
// folder's entries cannot be had, they stop and hand back that folder, which is a different answer
// from a name that is not there.
constexpr char kSeparator = '\\';

// Lower case for the letters Windows-1252 has, as FAT compares names; others are left alone.
char32_t FoldedCharacter(char32_t c) {
    // The capitals from 0xC0 to 0xDE sit 0x20 below their small letters, as 0xC9 does below 0xE9;
    // 0xD7 in their midst is the multiplication sign and has no case.
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
        return c + 0x20;
    switch (c) {
    case 0x0160: // Š
    case 0x0152: // Œ
    case 0x017D: // Ž
        return c + 1;
    case 0x0178: // Ÿ
        return 0xFF;
    default:
        return c;
    }
}

bool StartsWithFolded(std::string_view text, std::string_view prefix) {
    return FoldedName(text).starts_with(FoldedName(prefix));
}

std::vector<std::string> Split(std::string_view rest) {
    std::vector<std::string> names;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        // The end of the text closes a name too, so the result is never empty: "a\b\" gives "a",
        // "b" and "", and empty text gives one empty name.
        if (i == rest.size() || rest[i] == kSeparator) {
            names.emplace_back(rest.substr(start, i - start));
            start = i + 1;
        }
    }
    return names;
}

const CardEntry* Search(const std::vector<CardEntry>& entries, const std::string& name) {
    // The card's own spelling first, then any case.
    for (const CardEntry& entry : entries)
        if (entry.name == name)
            return &entry;
    const std::string folded = FoldedName(name);
    for (const CardEntry& entry : entries)
        if (FoldedName(entry.name) == folded)
            return &entry;
    return nullptr;
}

// Whether the rule lets a name, as the device reads it, into a boot.ini's text.
bool Writable(const std::string& utf8) {
    // A separator inside a name would make Split cut it in two when the path is read back.
    return !FindTextProblem(utf8).has_value() && utf8.find(kSeparator) == std::string::npos;
}

} // namespace

std::optional<std::vector<std::string>> CardPathNames(std::string_view ansiPath) {
    // The prefix alone is not a path, hence `<=`. Only the text after it is converted and split.
    if (ansiPath.size() <= kCardPrefix.size() ||
        FoldedName(ansiPath.substr(0, kCardPrefix.size())) != kCardPrefix)
        return std::nullopt;
    return Split(AnsiToUtf8(ansiPath.substr(kCardPrefix.size())));
}

// One malformed byte is enough to have the whole name read as Windows-1252; the two readings are
// never mixed within a name.
std::string DeviceName(std::string_view name) {
    for (std::size_t offset = 0; offset < name.size();)
        if (!NextUtf8(name, offset))
            return AnsiToUtf8(name);
    return std::string(name);
}

std::string FoldedName(std::string_view name) {
    const std::string utf8 = DeviceName(name);
    std::string folded;
    folded.reserve(utf8.size());
    // Each character can be dereferenced unchecked because DeviceName returns only well-formed
    // UTF-8.
    for (std::size_t offset = 0; offset < utf8.size();)
        AppendUtf8(folded, FoldedCharacter(*NextUtf8(utf8, offset)));
    return folded;
}

// No value means the folder's entries are not available; a null pointer means they are, but the
// name is not among them.
std::optional<const CardEntry*> CardContents::Find(const std::vector<std::string>& folder,
                                                   const std::string& name) {
    const std::vector<CardEntry>* entries = Entries(folder);
    if (!entries)
        return std::nullopt;
    return Search(*entries, name);
}

IndexedFolder::IndexedFolder(std::vector<CardEntry> entries) : entries_(std::move(entries)) {
    exact_.reserve(entries_.size());
    folded_.reserve(entries_.size());
    // emplace keeps the first of equal names, as the search does.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        exact_.emplace(entries_[i].name, i);
        // The maps hold positions in entries_, so entries_ must keep its order once they are
        // filled.
        folded_.emplace(FoldedName(entries_[i].name), i);
    }
}

const CardEntry* IndexedFolder::Find(const std::string& name) const {
    auto found = exact_.find(name);
    if (found == exact_.end()) {
        found = folded_.find(FoldedName(name));
        if (found == folded_.end())
            return nullptr;
    }
    return &entries_[found->second];
}

CardLookup LookUpOnCard(CardContents& card, const std::vector<std::string>& names) {
    std::vector<std::string> folder;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::optional<const CardEntry*> found = card.Find(folder, names[i]);
        if (!found)
            return {OnCard::Unknown, folder};
        const CardEntry* entry = *found;
        const bool last = i + 1 == names.size();
        // The last name must be a file and each one before it a folder; `folder == last` is true
        // exactly when an entry is the wrong kind.
        if (!entry || entry->folder == last)
            return {OnCard::No, {}};
        // The card's spelling, not the caller's, is used to ask for the next level.
        folder.push_back(entry->name);
    }
    return {names.empty() ? OnCard::No : OnCard::Yes, {}};
}

CardCompletion CompleteOnCard(CardContents& card, std::string_view typed) {
    std::vector<std::string> folders;
    std::string last;
    if (typed.size() < kCardPrefix.size()) {
        // "gp" is on its way to a card path: propose what the root holds.
        if (!StartsWithFolded(kCardPrefix, typed))
            return {};
    } else {
        if (FoldedName(typed.substr(0, kCardPrefix.size())) != kCardPrefix)
            return {};
        folders = Split(typed.substr(kCardPrefix.size()));
        // What follows the last separator is still being typed and only filters the proposals; the
        // names before it must exist as folders.
        last = folders.back();
        folders.pop_back();
    }
    std::string spelled(kCardPrefix);
    std::vector<std::string> folder;
    for (const std::string& name : folders) {
        const std::optional<const CardEntry*> found = card.Find(folder, name);
        if (!found)
            return {{}, folder};
        const CardEntry* entry = *found;
        if (!entry || !entry->folder)
            return {};
        folder.push_back(entry->name);
        // `folder` keeps the raw name for lookups, while `spelled` gets the UTF-8 form that is
        // shown.
        spelled += DeviceName(entry->name) + kSeparator;
    }
    const std::vector<CardEntry>* entries = card.Entries(folder);
    if (!entries)
        return {{}, folder};
    std::vector<const CardEntry*> matches;
    for (const CardEntry& entry : *entries)
        if (StartsWithFolded(entry.name, last) && Writable(DeviceName(entry.name)))
            matches.push_back(&entry);
    // Names that differ only in case fold alike, so their own bytes decide and the order does not
    // depend on the card's listing.
    std::sort(matches.begin(), matches.end(), [](const CardEntry* a, const CardEntry* b) {
        const std::string fa = FoldedName(a->name), fb = FoldedName(b->name);
        return fa != fb ? fa < fb : a->name < b->name;
    });
    CardCompletion completion;
    for (const CardEntry* entry : matches)
        completion.proposals.push_back(spelled + DeviceName(entry->name) +
                                       (entry->folder ? std::string(1, kSeparator) : ""));
    return completion;
}

} // namespace veltrane
