// SPDX-License-Identifier: MIT
#pragma once

#include "errors/version_facts.h"
#include "format/boot_configuration.h"
#include "history/version_store.h"

#include <optional>
#include <string>
#include <vector>

namespace veltrane {

// A version as the faces list it: what it holds, and the values of a boot.ini.
struct ListedVersion {
    Version version;
    VersionState state = VersionState::Damaged;
    std::optional<BootConfiguration> configuration{}; // with VersionState::BootIni
};

// The versions of the file at a path, newest first, beside what the file holds now.
struct VersionListing {
    FileKey key;
    CurrentState now = CurrentState::Missing;
    std::optional<BootConfiguration> current{}; // with CurrentState::BootIni
    std::vector<ListedVersion> versions;
};

// What a version's bytes are, read as a boot.ini.
ListedVersion Listed(Version version);

// Lists the versions of the file at `path`. Throws FileError when the history cannot be read.
VersionListing ListVersions(const VersionStore& store, const std::string& path);

// Version `number` of the file at `path`, if the history holds it.
std::optional<ListedVersion> FindVersion(const VersionStore& store, const std::string& path,
                                         std::uint64_t number);

} // namespace veltrane
