// SPDX-License-Identifier: MIT
#pragma once

#include "errors/version_facts.h"
#include "files/boot_ini_file.h"
#include "files/safe_save.h"
#include "history/version_store.h"

#include <cstdint>
#include <optional>
#include <string>

namespace veltrane {

// One save's keeping of the file it replaces as an earlier version of it: what the window's and
// veltrane-cli's saves hand the save (Keeper), and after it, why nothing was kept where a file
// was replaced (NotKept). Keeping never makes the save fail.
class VersionKeeping {
public:
    VersionKeeping(VersionStore store, std::string path);
    VersionKeeping(const VersionKeeping&) = delete;
    VersionKeeping& operator=(const VersionKeeping&) = delete;

    const ReplacedKeeper* Keeper() const { return &keeper_; }
    // The version kept, once the save replaced a file.
    std::optional<std::uint64_t> Kept() const { return kept_; }
    const std::optional<NotKeptFacts>& NotKept() const { return notKept_; }

private:
    VersionStore store_;
    std::string path_;
    std::optional<FileKey> key_;
    std::optional<std::uint64_t> kept_;
    std::optional<NotKeptFacts> notKept_;
    ReplacedKeeper keeper_;
};

// The file a look found when it is too large ever to be kept, to be said before the user agrees
// to replace it.
std::optional<NotKeptFacts> TooLargeToKeep(const SaveCheck& check);

} // namespace veltrane
