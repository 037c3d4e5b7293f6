// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_ini_parser.h"

#include <string>

namespace veltrane::cli {

// Every value of a file, for people.
std::string TextReport(const std::string& file, const ParsedBootIni& parsed);

// The same as a JSON object, for scripts: the shape the page uses too, with the warnings.
std::string JsonReport(const std::string& file, const ParsedBootIni& parsed);

} // namespace veltrane::cli
