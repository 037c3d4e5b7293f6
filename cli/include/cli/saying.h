// SPDX-License-Identifier: MIT
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace veltrane::cli {

// One line for the user, escaped: it may hold file names and values from the command line.
void Say(std::ostream& err, const std::string& message);

// Runs one command; a failure names the file it concerns, and is exit status 1.
int Attempt(const std::string& file, std::ostream& err, const std::function<int()>& command);

} // namespace veltrane::cli
