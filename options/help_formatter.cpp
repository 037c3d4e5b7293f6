// SPDX-License-Identifier: MIT
#include "options/help_formatter.h"

#include "words/catalogue.h"
#include "words/columns.h"

#include <algorithm>
#include <memory>
#include <sstream>
#include <vector>

namespace veltrane::options {

namespace {

// As wide as a terminal is at the least.
constexpr std::size_t kLineColumns = 80;

// `text` broken at spaces into lines of at most `columns` columns where its words allow,
// keeping the line breaks it has.
std::vector<std::string> Wrapped(const std::string& text, std::size_t columns) {
    std::vector<std::string> lines;
    std::istringstream paragraphs(text);
    for (std::string paragraph; std::getline(paragraphs, paragraph);) {
        std::istringstream spaced(paragraph);
        std::string line;
        for (std::string word; spaced >> word;) {
            if (!line.empty() && words::Columns(line) + 1 + words::Columns(word) > columns) {
                lines.push_back(line);
                line.clear();
            }
            line += (line.empty() ? "" : " ") + word;
        }
        lines.push_back(line);
    }
    return lines;
}

// A name and its description, as CLI11 lays them out: the name padded to the first column, or
// alone on its line when wider, and the description in the second column, wrapped to fit.
std::string Row(const std::string& name, const std::string& description, std::size_t column) {
    std::string row = "  " + name;
    if (!description.empty()) {
        if (words::Columns(row) >= column)
            row += "\n" + std::string(column, ' ');
        else
            row = words::PaddedTo(row, column);
        const std::vector<std::string> lines =
            Wrapped(description, std::max<std::size_t>(kLineColumns - column, 20));
        for (std::size_t i = 0; i < lines.size(); ++i)
            row += (i ? "\n" + std::string(column, ' ') : "") + lines[i];
    }
    return row + "\n";
}

} // namespace

HelpFormatter::HelpFormatter(std::string usage) : usage_(std::move(usage)) {
    for (const char* label : {N_("Usage"), N_("OPTIONS"), N_("SUBCOMMAND"), N_("SUBCOMMANDS"),
                              N_("Positionals"), N_("REQUIRED")})
        this->label(label, words::Tr(label));
}

std::string HelpFormatter::make_option(const CLI::Option* option, bool positional) const {
    return Row(make_option_name(option, positional) + make_option_opts(option),
               make_option_desc(option), column_width_);
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const {
    return Row(command->get_display_name(true), command->get_description(), column_width_);
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    if (usage_.empty())
        return CLI::Formatter::make_usage(app, std::move(name));
    return get_label("Usage") + ": " + usage_ + "\n";
}

void SpeakTheUsersLanguage(CLI::App& app, const std::string& usage, const std::string& help,
                           const std::string& version, const std::string& versionText) {
    app.formatter(std::make_shared<HelpFormatter>(usage));
    app.option_defaults()->group(words::Tr("Options"));
    app.set_help_flag(help, words::Tr("Print this help message and exit"));
    if (!version.empty())
        app.set_version_flag(version, versionText,
                             words::Tr("Display program version information and exit"));
}

} // namespace veltrane::options
