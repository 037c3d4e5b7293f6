// SPDX-License-Identifier: MIT
#pragma once

#include "history/version_listing.h"

#include <string>

namespace veltrane::cli {

// The earlier versions of `file`, newest first, for people: a table of each version's number,
// when it was kept (local time) and what changed from it to the file now.
std::string TextHistory(const std::string& file, const VersionListing& listing);

// The same for scripts, the same in every language: each version's number, when it was kept
// (UTC), its size and state, and its changes field by field by the JSON names of the fields.
std::string JsonHistory(const std::string& file, const VersionListing& listing);

} // namespace veltrane::cli
