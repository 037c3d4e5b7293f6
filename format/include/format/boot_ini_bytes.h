// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_configuration.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrane {

// The pieces of the layout, shared by the writer and the reader.
inline constexpr std::string_view kLineEnd = "\r\n";
inline constexpr std::size_t kFirstLineSize = 4;  // two entry letters and a line end
inline constexpr std::size_t kColorWordsSize = 4; // two 16-bit words, low byte first
inline constexpr char kClosingByte = '\r';

// The bytes of a boot.ini as the device reads them: nine text lines ended by 13, 10, the text
// and background colour words at the even offset at or below the end of the text, then a
// closing 13. Everything that writes a boot.ini takes its bytes from here.
std::string BootIniBytes(const BootConfiguration& configuration);

} // namespace veltrane
