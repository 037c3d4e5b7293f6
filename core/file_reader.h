// SPDX-License-Identifier: MIT
#pragma once

#include "core/file_system.h"

#include <cstddef>
#include <string>

namespace veltrane {

// The whole content of a regular file, read without blocking on anything else (a pipe, a
// device): those are refused with code 5. Reads at most `limit` + 1 bytes, so that a caller
// can tell a file larger than `limit`. Throws InOutError.
std::string ReadRegularFile(FileSystem& fs, const std::string& path, std::size_t limit);

// Everything from the start of an open file to its end. Throws InOutError naming `shown`.
std::string ReadAll(FileSystem& fs, int fd, const std::string& shown,
                    std::size_t limit = static_cast<std::size_t>(-1) - 1);

} // namespace veltrane
