// SPDX-License-Identifier: MIT
#pragma once

#include "core/boot_configuration.h"
#include "core/file_system.h"

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace veltrane {

// What the reader noticed about how a file was laid out.
struct BootIniLayout {
    std::size_t textLength = 0; // lines 1..9 with their line ends
    bool oddTextPart = false;   // the text colour word took the place of the final line feed
    bool closingByte = false;   // a carriage return follows the colour words

    friend bool operator==(const BootIniLayout&, const BootIniLayout&) = default;
};

struct ParsedBootIni {
    BootConfiguration configuration;
    BootIniLayout layout;
};

// A file that is not a boot.ini as the writer makes it; the message names the file, the byte
// offset and what was expected there. Numbers are decimal throughout.
class BootIniFormatError : public std::runtime_error {
public:
    BootIniFormatError(std::size_t offset, const std::string& expected, const std::string& found,
                       const std::string& file = {});
    std::size_t offset() const noexcept { return offset_; }
    // The same error about a named file.
    BootIniFormatError InFile(const std::string& file) const;

private:
    std::size_t offset_;
    std::string expected_, found_;
};

// Far beyond any real boot.ini (a few hundred bytes); keeps a wrong pick from filling the
// memory.
inline constexpr std::size_t kMaxBootIniSize = 16u << 20;

// The inverse of the writer. Accepts both layouts it makes, with or without the closing byte.
ParsedBootIni ParseBootIni(std::string_view bytes);

// Whether `bytes` are the first bytes (or all) of a file the writer could make.
bool IsStartOfBootIni(std::string_view bytes);

// Reads and parses a file. Throws InOutError or BootIniFormatError.
ParsedBootIni ReadBootIni(const std::string& path);
ParsedBootIni ReadBootIni(const std::string& path, FileSystem& fs);

} // namespace veltrane
