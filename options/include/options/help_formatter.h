// SPDX-License-Identifier: MIT
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace veltrane::options {

// CLI11's help for any language: its labels in the user's language, and its columns measured
// by the width text takes on a terminal rather than by its bytes, so that a Korean line lines
// up with the others.
class HelpFormatter : public CLI::Formatter {
public:
    // `usage`: the usage line after "Usage:", as written; empty: CLI11's own.
    explicit HelpFormatter(std::string usage = {});

    std::string make_help(const CLI::App* app, std::string name,
                          CLI::AppFormatMode mode) const override;
    std::string make_option(const CLI::Option* option, bool positional) const override;
    std::string make_subcommand(const CLI::App* command) const override;
    std::string make_usage(const CLI::App* app, std::string name) const override;

private:
    std::string usage_;
};

// Gives `app` the formatter and its own help and version flags, described in the user's
// language: `help` and `version` name them ("-h,--help"); an empty `version` gives none.
void SpeakTheUsersLanguage(CLI::App& app, const std::string& usage, const std::string& help,
                           const std::string& version, const std::string& versionText);

} // namespace veltrane::options
