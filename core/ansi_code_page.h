// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace veltrane {

// The device's texts are bytes in Windows-1252. A character it cannot hold becomes '?'.
std::string Utf8ToAnsi(std::string_view utf8);

// Every byte decodes; the five bytes Windows-1252 leaves undefined become the control characters
// of the same value, so that decoding and encoding again gives the same bytes.
std::string AnsiToUtf8(std::string_view ansi);

} // namespace veltrane
