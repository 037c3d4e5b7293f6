// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace veltrane::cli {

// Text from a file or an argument as it may reach a terminal: control characters (C0, 127 and
// C1) and bytes that are not UTF-8 are written as escapes such as \x1B, so that nothing they
// hold can move the cursor, retitle the window or clear the screen.
std::string Escaped(std::string_view text);

} // namespace veltrane::cli
