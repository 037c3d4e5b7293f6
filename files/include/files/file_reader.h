// SPDX-License-Identifier: MIT
#pragma once

#include "files/file_system.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrane {

// The whole content of a regular file, read without blocking on anything else (a pipe, a
// device): those are refused with code 5. Reads at most `limit` + 1 bytes, so that a caller
// can tell a file larger than `limit`. Throws FileError.
// `size`, when given, gets the file's size as the system reports it.
std::string ReadRegularFile(FileSystem& fs, const std::string& path, std::size_t limit,
                            std::uint64_t* size = nullptr);

// Everything from the start of an open file to its end. Throws FileError naming `shown`.
std::string ReadAll(FileSystem& fs, int fd, const std::string& shown,
                    std::size_t limit = static_cast<std::size_t>(-1) - 1);

} // namespace veltrane
