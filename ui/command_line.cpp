// SPDX-License-Identifier: MIT
#include "ui/command_line.h"

#include "options/help_formatter.h"
#include "options/parse_refusal.h"
#include "words/catalogue.h"
#include "words/usage_words.h"

#include <CLI/CLI.hpp>
#include <veltrane/config.h>

namespace veltrane::ui {

namespace {

// The window's command line, as CLI11 reads it and lays out its help.
struct CommandLine {
    CLI::App app{words::Tr("Writes boot.ini, the file the boot selector of a GP32 handheld "
                           "reads at start-up."),
                 "veltrane"};
    std::string file;
    std::string card;

    CommandLine() {
        options::SpeakTheUsersLanguage(app, "veltrane [--card DIR] [FILE]", "-h,--help",
                                       "-v,--version", "veltrane " VELTRANE_VERSION);
        app.add_option("--card", card,
                       words::Tr("check the entries' paths against the card in DIR (a copy of "
                                 "a card, or one whose file system is not FAT) instead of the "
                                 "card the boot.ini lies on"))
            ->type_name("DIR")
            // As most tools do: a later value overrides an earlier one.
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
        app.add_option("FILE", file,
                       words::Tr("a boot.ini to open: the window starts with its values"))
            ->type_name("");
        // Qt's own options are known to Qt alone; before it has taken them they are extras.
        app.allow_extras();
        app.footer(words::Tr("In the window: Ctrl+O opens a boot.ini, Ctrl+S makes one, Ctrl+Q "
                             "or Ctrl+W closes.\nveltrane-cli writes, shows and checks "
                             "boot.ini without a window."));
    }
};

Invocation Refused(const std::string& message) {
    return {Invocation::Action::Error, {}, message, {}};
}

} // namespace

Invocation ParseArguments(const std::vector<std::string>& args) {
    CommandLine line;
    try {
        // CLI11 takes the arguments last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        line.app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        return {Invocation::Action::Help, {}, {}, {}};
    } catch (const CLI::CallForVersion&) {
        return {Invocation::Action::Version, {}, {}, {}};
    } catch (const CLI::ParseError& error) {
        return Refused(options::ParseRefusal(error, line.app, args));
    }
    // Files after the first are not unexpected, only one too many.
    std::vector<std::string> unknown;
    unsigned long files = line.file.empty() ? 0 : 1;
    bool optionsEnded = false;
    for (const std::string& extra : line.app.remaining()) {
        if (extra == "--" && !optionsEnded) {
            optionsEnded = true;
            continue;
        }
        if (!optionsEnded && extra.size() > 1 && extra[0] == '-')
            unknown.push_back(extra);
        else
            ++files;
    }
    if (!unknown.empty())
        return Refused(options::Leftover(unknown));
    if (line.app.count("--card") && line.card.empty())
        return Refused(words::FolderNameEmpty("--card"));
    if (files > 1)
        return Refused(words::OneFileAtMost(files));
    return {Invocation::Action::Run, line.file, {}, line.card};
}

std::string UsageText() {
    return CommandLine().app.help();
}

std::string VersionText() {
    // Joined by the compiler, so VELTRANE_VERSION has to be a string literal.
    return "veltrane " VELTRANE_VERSION "\n";
}

} // namespace veltrane::ui
