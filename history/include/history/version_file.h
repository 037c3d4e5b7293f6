// SPDX-License-Identifier: MIT
#pragma once

#include "history/file_key.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace veltrane {

// One earlier version of a file: the bytes it held when a save replaced it, which file that
// was, and when. Its number orders a file's versions, whatever the clock said.
struct Version {
    std::uint64_t number = 0;
    std::int64_t seconds = 0;      // when it was kept, since 1970 (UTC)
    std::uint32_t nanoseconds = 0; // and within that second
    FileKey key;
    std::string bytes;
    // Cut short, changed since or never one of ours: its bytes and key cannot be trusted, and
    // are empty.
    bool damaged = false;
};

// A version as its file holds it: a header of text lines (its number, time, key, size and a
// checksum of its bytes; any byte of a path escaped) and the bytes after an empty line.
std::string EncodeVersion(const Version& version);
// The version a file holds; one whose file does not add up is damaged. `number` is the one its
// file's name gives. Never throws.
Version DecodeVersion(std::string_view file, std::uint64_t number);

// A checksum of bytes, and of names: FNV-1a, 64 bits; no secret.
std::uint64_t Fnv1a(std::string_view bytes);

} // namespace veltrane
