// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace veltrane {

// Paths on the device's memory card, as a boot.ini names them: gp:\folder\file.fxe.
inline constexpr std::string_view kCardPrefix = "gp:\\";

// The names along a card path, decoded from Windows-1252: "gp:\gpmm\pclink.fxe" gives
// {"gpmm", "pclink.fxe"}. None for a text that is no card path: empty, or another prefix (any
// case of "gp:\" is one).
std::optional<std::vector<std::string>> CardPathNames(std::string_view ansiPath);

// A name on the card as the device reads it: UTF-8 as it is, and a name whose bytes are not
// UTF-8 (written by a system that stores names in its own code page) as Windows-1252.
std::string DeviceName(std::string_view name);

// Names as the card's FAT file system compares them: as the device reads them, without regard
// to case.
std::string FoldedName(std::string_view name);

// An entry of a folder on the card.
struct CardEntry {
    std::string name; // as the card spells it: UTF-8, or bytes DeviceName reads
    bool folder = false;

    friend bool operator==(const CardEntry&, const CardEntry&) = default;
};

// What is known of a card: the entries of its folders, each folder named by the card's own
// spelling of the names from the root to it ({} for the root).
class CardContents {
public:
    virtual ~CardContents() = default;
    // The entries of a folder, or nullptr when they are not known (not listed yet, or the
    // folder cannot be listed).
    virtual const std::vector<CardEntry>* Entries(const std::vector<std::string>& folder) = 0;
    // The entry of `folder` called `name`: the card's own spelling first, then any case; nullptr
    // when the folder holds none, nullopt when the folder is not known. By default a search of
    // Entries; a card that keeps an index answers without folding every name.
    virtual std::optional<const CardEntry*> Find(const std::vector<std::string>& folder,
                                                 const std::string& name);
};

// A folder's entries with an index of their names, for a card that answers many lookups from
// what it listed once. Finds what a search of the entries finds.
class IndexedFolder {
public:
    explicit IndexedFolder(std::vector<CardEntry> entries);

    const std::vector<CardEntry>& Entries() const { return entries_; }
    const CardEntry* Find(const std::string& name) const;

private:
    std::vector<CardEntry> entries_;
    std::unordered_map<std::string, std::size_t> exact_;
    std::unordered_map<std::string, std::size_t> folded_;
};

enum class OnCard { Yes, No, Unknown };

// Whether the card holds the file `names` lead to: each name but the last a folder, the last a
// file, each matched without regard to case. Unknown when a folder on the way is not known;
// `toList` then names it.
struct CardLookup {
    OnCard answer = OnCard::Unknown;
    std::vector<std::string> toList;
};
CardLookup LookUpOnCard(CardContents& card, const std::vector<std::string>& names);

// What completes a text typed in a path edit: the folders and files of the folder being typed
// whose names start with what is typed of the last one, in the gp:\ form with the card's own
// spelling ("gp:\g" gives "gp:\GPMM\"), folders ending in a backslash, sorted without regard to
// case. Names a boot.ini's texts cannot hold are left out. `toList`, when set, names a folder
// to list before the proposals can be made.
struct CardCompletion {
    std::vector<std::string> proposals;
    std::optional<std::vector<std::string>> toList;
};
CardCompletion CompleteOnCard(CardContents& card, std::string_view typedUtf8);

} // namespace veltrane
