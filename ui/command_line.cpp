// SPDX-License-Identifier: MIT
#include "ui/command_line.h"

#include "words/catalogue.h"

#include <veltrane/config.h>

namespace veltrane::ui {

// Turns the command line into one Invocation and supplies the texts for help and version. The
// arguments are walked once from left to right: a request for help or the version returns at once,
// even after a mistake, while the first mistake is remembered and returned when the walk is over.
// Surplus files are counted only then, so a wrong option is reported before them.
Invocation ParseArguments(const std::vector<std::string>& args) {
    Invocation result;
    bool optionsEnded = false;
    std::vector<std::string> files;
    std::string card;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsEnded && (arg == "--help" || arg == "-h"))
            return {Invocation::Action::Help, {}, {}, {}};
        if (!optionsEnded && (arg == "--version" || arg == "-v"))
            return {Invocation::Action::Version, {}, {}, {}};
        if (!optionsEnded && arg == "--") {
            // From here on everything is a file: "-- -h" names a file called "-h".
            optionsEnded = true;
        } else if (!optionsEnded && (arg == "--card" || arg.rfind("--card=", 0) == 0)) {
            const bool joined = arg != "--card";
            // Seven is the length of "--card=", so an argument of just that size names no folder;
            // "--card" alone needs another argument after it.
            if (joined ? arg.size() == 7 : i + 1 == args.size()) {
                if (result.action != Invocation::Action::Error)
                    result = {
                        Invocation::Action::Error, {}, words::Tr("--card needs a folder"), {}};
            } else {
                // The separate form takes the next argument whatever it looks like: "--card
                // --help" makes "--help" the folder. A later --card replaces an earlier one.
                card = joined ? arg.substr(7) : args[++i];
            }
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            // A lone "-" is too short to be an option and counts as a file.
            if (result.action != Invocation::Action::Error)
                result = {
                    Invocation::Action::Error, {}, words::Fill("unknown option %1$s", {arg}), {}};
        } else {
            files.push_back(arg);
        }
    }
    if (result.action == Invocation::Action::Error)
        return result;
    if (files.size() > 1)
        return {Invocation::Action::Error,
                {},
                words::Format(words::TrN("one file at most, not %1$s", "one file at most, not %1$s",
                                         files.size()),
                              {std::to_string(files.size())}),
                {}};
    if (!files.empty())
        result.file = files.front();
    result.card = card;
    return result;
}

std::string UsageText() {
    // TRANSLATORS: the options and the keys stay as they are; DIR and FILE may be translated.
    return words::Tr(
        "Usage: veltrane [--card DIR] [FILE]\n"
        "Writes boot.ini, the file the boot selector of a GP32 handheld reads at start-up.\n"
        "FILE, when given, is a boot.ini to open: the window starts with its values.\n"
        "\n"
        "  --card DIR     check the entries' paths against the card in DIR (a copy of a\n"
        "                 card, or one whose file system is not FAT) instead of the card\n"
        "                 the boot.ini lies on\n"
        "  -h, --help     show this help and exit\n"
        "  -v, --version  show the version and exit\n"
        "\n"
        "In the window: Ctrl+O opens a boot.ini, Ctrl+S makes one, Ctrl+Q or Ctrl+W closes.\n"
        "veltrane-cli writes, shows and checks boot.ini without a window.\n");
}

std::string VersionText() {
    // Joined by the compiler, so VELTRANE_VERSION has to be a string literal.
    return "veltrane " VELTRANE_VERSION "\n";
}

} // namespace veltrane::ui
