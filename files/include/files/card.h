// SPDX-License-Identifier: MIT
#pragma once

#include "files/file_system.h"
#include "format/card_path.h"
#include "format/warnings.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veltrane {

// The root of the memory card a file lies on: the top of the mount that holds it when its file
// system is FAT or exFAT, as cards are, and that top is the file system's own (not a bind mount
// of one of its folders, whose gp:\ paths would start elsewhere). Links in the file's path are
// followed first, its last name included. None for a file anywhere else, so that a boot.ini in
// a home folder raises no alarm.
std::optional<std::string> CardRootOf(FileSystem& fs, const std::string& file);

// A card as its folders are on disk below `root` (a mounted card, or a copy of one): each
// folder listed when first asked for and remembered until Forget. Links are followed only while
// they stay on the card.
class DiskCard : public CardContents {
public:
    DiskCard(FileSystem& fs, std::string root);

    const std::vector<CardEntry>* Entries(const std::vector<std::string>& folder) override;
    std::optional<const CardEntry*> Find(const std::vector<std::string>& folder,
                                         const std::string& name) override;
    // The card may have changed: list again when next asked.
    void Forget() {
        listed_.clear();
        unreadable_.clear();
    }
    const std::string& Root() const { return root_; }
    // A warning for each folder asked for since the last Forget that could not be listed: what
    // it holds is not known.
    std::vector<Warning> ReadWarnings() const;

private:
    const IndexedFolder* Listed(const std::vector<std::string>& folder);
    std::optional<std::vector<CardEntry>> List(const std::vector<std::string>& folder);

    FileSystem& fs_;
    std::string root_;
    std::map<std::vector<std::string>, std::optional<IndexedFolder>> listed_;
    std::vector<std::pair<std::vector<std::string>, int>> unreadable_; // folder, errno
};

} // namespace veltrane
