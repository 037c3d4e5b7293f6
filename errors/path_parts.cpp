// SPDX-License-Identifier: MIT
#include "errors/path_parts.h"

namespace veltrane {

// Splits and joins paths by their slashes alone, without asking the file system.
std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    // Skips a run of slashes: "a//b" gives "a", while "/b" has nothing before its slash and gives
    // "/".
    const auto end = path.find_last_not_of('/', slash);
    return end == std::string::npos ? "/" : path.substr(0, end + 1);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string JoinedPath(const std::string& folder, const std::string& name) {
    if (folder == ".")
        return name;
    return folder.ends_with('/') ? folder + name : folder + "/" + name;
}

} // namespace veltrane
