// SPDX-License-Identifier: MIT
#pragma once

#include <string>

namespace veltrane {

// The folder part of a path as the user wrote it: "." for a bare name, "/" at the root.
std::string DirectoryOf(const std::string& path);
std::string BaseNameOf(const std::string& path);
// A name in a folder, written as the folder was.
std::string JoinedPath(const std::string& folder, const std::string& name);

} // namespace veltrane
