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

// A heading or a label as the language ends it with a colon (French puts a space before it).
std::string Heading(const std::string& text) {
    // TRANSLATORS: a heading of the help, or the label "Usage", and its colon.
    return words::Format(words::TrC("heading", "%1$s:"), {text});
}

} // namespace

HelpFormatter::HelpFormatter(std::string usage) : usage_(std::move(usage)) {
    for (const char* label : {N_("Usage"), N_("OPTIONS"), N_("SUBCOMMAND"), N_("SUBCOMMANDS"),
                              N_("Positionals"), N_("REQUIRED")})
        this->label(label, words::Tr(label));
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name,
                                     CLI::AppFormatMode mode) const {
    std::string help = CLI::Formatter::make_help(app, std::move(name), mode);
    // CLI11 ends its group headings with a colon of its own.
    for (const std::string& group :
         {get_label("Positionals"), words::Tr("Options"), words::Tr("Subcommands")}) {
        const std::string plain = "\n" + group + ":\n";
        const std::string written = "\n" + Heading(group) + "\n";
        for (auto at = help.find(plain); at != std::string::npos;
             at = help.find(plain, at + written.size()))
            help = help.substr(0, at) + written + help.substr(at + plain.size());
    }
    return help;
}

std::string HelpFormatter::make_option(const CLI::Option* option, bool positional) const {
    return Row(make_option_name(option, positional) + make_option_opts(option),
               make_option_desc(option), column_width_);
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const {
    return Row(command->get_display_name(true), command->get_description(), column_width_);
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const {
    std::string line = usage_;
    if (line.empty()) {
        const std::string plain = CLI::Formatter::make_usage(app, std::move(name));
        line = plain.substr(plain.find(':') + 1);
        line = line.substr(line.find_first_not_of(' '));
        line.pop_back(); // its line end
    }
    return Heading(get_label("Usage")) + " " + line + "\n";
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
