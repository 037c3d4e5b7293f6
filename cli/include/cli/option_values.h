// SPDX-License-Identifier: MIT
#pragma once

#include "format/color_channels.h"

#include <stdexcept>
#include <string>

namespace veltrane::cli {

// Bad input on the command line; the message is one line for the user.
class UsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An entry min..max, and "menu" for the boot selector's own menu where min is kBootSelector.
int ParseChoice(const std::string& option, const std::string& value, int min, int max);
// "menu" for the boot selector's own menu, or an entry 1..8.
int ParseBootDefault(const std::string& option, const std::string& value);
// An entry 1..8.
int ParseSelectionDefault(const std::string& option, const std::string& value);
// "R,G,B", each 0..31.
ColorChannels ParseColor(const std::string& option, const std::string& value);
// A name or path as the device gets it: Windows-1252 bytes. Text that breaks the rule of what a
// boot.ini's texts may hold (a line break would even shift every later line) is refused.
std::string EncodeText(const std::string& option, const std::string& utf8);

} // namespace veltrane::cli
