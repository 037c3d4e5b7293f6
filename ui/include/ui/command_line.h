// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace veltrane::ui {

// What the window's command line asks for: veltrane [--card DIR] [FILE], --help, --version.
struct Invocation {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    std::string file;    // the boot.ini to open, when one is given
    std::string message; // what is wrong, for Error
    std::string card;    // the card's folder, when one is given
};

// `args` without the program's name.
Invocation ParseArguments(const std::vector<std::string>& args);

std::string UsageText();
std::string VersionText();

} // namespace veltrane::ui
