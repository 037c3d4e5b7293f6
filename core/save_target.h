// SPDX-License-Identifier: MIT
#pragma once

#include "core/file_system.h"
#include "core/platform_file.h"

#include <string>

namespace veltrane {

// The file a save will replace, after following symbolic links.
struct SaveTarget {
    std::string path;
    bool exists = false;
    mode_t permissions = 0;
};

// Follows links to the final file and refuses what may not be replaced: a folder, a device or
// pipe, a file without any write permission, one the user cannot open for writing, or a path
// through a missing folder. Nothing is created or changed. Throws InOutError.
SaveTarget InspectSaveTarget(FileSystem& fs, const std::string& path);

std::string DirectoryOf(const std::string& path);

// Hidden, and never named like a boot.ini, so neither the device nor a later save mistakes a
// leftover for the real file.
std::string TemporaryNameFor(const std::string& targetPath);
bool IsTemporaryNameFor(const std::string& fileName, const std::string& targetPath);

// Creates a fresh temporary file next to the target, retrying on a name already taken.
IoResult CreateTemporaryFor(TextFile& file, const std::string& targetPath, std::string& tempPath);

// Removes temporary files that an interrupted save of the same target left behind.
void RemoveLeftoverTemporaries(const std::string& targetPath);

// Makes a rename in the folder durable. File systems that cannot sync a folder are accepted.
IoResult SyncDirectory(FileSystem& fs, const std::string& directory);

} // namespace veltrane
