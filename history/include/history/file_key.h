// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace veltrane {

// Which file versions are of: its full path, and where its file system names itself (a card's
// UUID or label), that name and the path inside it, so that a card mounted at another place
// still finds its history.
struct FileKey {
    std::string path;   // absolute, its links followed as far as they lead
    std::string volume; // "UUID=1234-ABCD" or "LABEL=GP32"; empty where there is none
    std::string inside; // with a volume: the path from the volume's top, "/gp32/boot.ini"

    // What the file's history folder is named after: the volume and the path inside it where
    // there is a volume, the full path otherwise.
    std::string Id() const;

    friend bool operator==(const FileKey&, const FileKey&) = default;
};

// The key of the file at `path`, whether or not it exists. Volumes are named as udev names
// them, in `diskNames`/by-uuid and by-label.
FileKey KeyOfFile(const std::string& path, const std::string& diskNames = "/dev/disk");

} // namespace veltrane
