// SPDX-License-Identifier: MIT
#include "history/version_listing.h"

#include "errors/format_error.h"
#include "files/boot_ini_file.h"
#include "format/boot_ini_parser.h"

#include <cerrno>

namespace veltrane {

// Reads stored versions as boot.ini files. ListVersions and FindVersion work out the file's key,
// ask the store for its versions and hand them to Listed, which sets the state by whether the
// bytes parse.
ListedVersion Listed(Version version) {
    ListedVersion listed;
    listed.version = std::move(version);
    // The state is Damaged by default, so there is nothing more to set.
    if (listed.version.damaged)
        return listed;
    try {
        listed.configuration = ParseBootIni(listed.version.bytes).configuration;
        listed.state = VersionState::BootIni;
    } catch (const BootIniFormatError&) {
        listed.state = VersionState::NotBootIni;
    }
    return listed;
}

VersionListing ListVersions(const VersionStore& store, const std::string& path) {
    VersionListing listing;
    listing.key = KeyOfFile(path);
    // A current file that cannot be read or parsed only sets `now`; its versions are listed all
    // the same.
    try {
        listing.current = ReadBootIni(path).configuration;
        listing.now = CurrentState::BootIni;
    } catch (const FileError& error) {
        const FileFacts& facts = error.facts();
        // Other system errors, such as EACCES, count as NotBootIni.
        listing.now = facts.problem == FileProblem::SystemError && facts.osError == ENOENT
                          ? CurrentState::Missing
                          : CurrentState::NotBootIni;
    } catch (const BootIniFormatError&) {
        listing.now = CurrentState::NotBootIni;
    }
    for (Version& version : store.List(listing.key))
        listing.versions.push_back(Listed(std::move(version)));
    return listing;
}

std::optional<ListedVersion> FindVersion(const VersionStore& store, const std::string& path,
                                         std::uint64_t number) {
    // Finds only what List returns; a damaged version is handed back too, with its state.
    for (Version& version : store.List(KeyOfFile(path)))
        if (version.number == number)
            return Listed(std::move(version));
    return std::nullopt;
}

} // namespace veltrane
