// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>
#include <string>
#include <vector>

namespace veltrane::options {

// What the user reads when CLI11 refused `args` (without the program's name) parsed by `app`:
// our own words, told apart by the error's type, naming the option or argument from `args`
// itself, never CLI11's English. A missing value, a flag given a value it cannot take, and
// anything else.
std::string ParseRefusal(const CLI::ParseError& error, const CLI::App& app,
                         const std::vector<std::string>& args);

// What is left over after parsing: "unknown option -x" or "unexpected argument y"; empty when
// nothing is ("--" that ended the options is nothing).
std::string Leftover(std::vector<std::string> extras);

} // namespace veltrane::options
