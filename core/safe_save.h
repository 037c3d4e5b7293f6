// SPDX-License-Identifier: MIT
#pragma once

#include "core/file_system.h"

#include <string>
#include <string_view>

namespace veltrane {

// Writes `bytes` as the whole content of the file at `path`. After any failure, or a crash at
// any moment, the file holds its old bytes or the new ones, whole. The new content is built in
// a private file beside the old one and renamed over it when that keeps everything the old file
// had (owner, group, permission bits, its being the only name of the file); otherwise the file
// is rewritten in place, with its old bytes kept in memory and put back if a step fails.
// Throws InOutError at the first failure.
void SaveFile(FileSystem& fs, const std::string& path, std::string_view bytes);

} // namespace veltrane
