// SPDX-License-Identifier: MIT
#pragma once

#include "history/file_key.h"
#include "history/version_file.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

// How many versions of a file are kept, and the largest one: a boot.ini is about 130 bytes.
inline constexpr std::size_t kVersionsKept = 20;
inline constexpr std::size_t kMaxVersionSize = 64 * 1024;

// The user's earlier versions of files: a folder of their own (0700), in it a folder a file
// (named after FileKey::Id), in that one file a version (0600), named after its number. Never on
// the card: a version outlives what happens to the card. Folders that are links, or another
// user's, are never used. Saves of one file at the same time each keep theirs.
class VersionStore {
public:
    // $XDG_STATE_HOME/veltrane/history, by default ~/.local/state/veltrane/history.
    static std::string DefaultFolder();

    explicit VersionStore(std::string folder) : folder_(std::move(folder)) {}
    const std::string& Folder() const { return folder_; }

    // Keeps `bytes` as the newest version of the file, making the folders it needs, and lets
    // the oldest beyond kVersionsKept go. Returns its number. Throws FileError. Nothing is
    // flushed: the file saved is what must survive a pulled card, not its history.
    std::uint64_t Keep(const FileKey& key, std::string_view bytes) const;
    // Lets a version just kept go again.
    void Drop(const FileKey& key, std::uint64_t number) const noexcept;
    // The newest kVersionsKept versions of the file, newest first: damaged ones too, marked so.
    // None where nothing was ever kept. Throws FileError when the folders cannot be read.
    std::vector<Version> List(const FileKey& key) const;
    // Lets every version of the file go; returns how many there were. Throws FileError.
    std::size_t Forget(const FileKey& key) const;

private:
    std::string folder_;
};

} // namespace veltrane
