// SPDX-License-Identifier: MIT
#pragma once

#include "core/boot_ini_reader.h"

#include <string>

namespace veltrane::cli {

// Every value of a file, for people.
std::string TextReport(const std::string& file, const ParsedBootIni& parsed);

// The same as a JSON object, for scripts. Texts are decoded from Windows-1252.
std::string JsonReport(const std::string& file, const ParsedBootIni& parsed);

} // namespace veltrane::cli
