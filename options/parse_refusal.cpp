// SPDX-License-Identifier: MIT
#include "options/parse_refusal.h"

#include "words/usage_words.h"

#include <algorithm>

namespace veltrane::options {

namespace {

// `app` and every command below it: an option may belong to any of them.
std::vector<const CLI::App*> Commands(const CLI::App& app) {
    std::vector<const CLI::App*> commands = {&app};
    for (std::size_t i = 0; i < commands.size(); ++i)
        for (const CLI::App* command : commands[i]->get_subcommands({}))
            commands.push_back(command);
    return commands;
}

const CLI::Option* OptionNamed(const CLI::App& app, const std::string& name) {
    for (const CLI::App* command : Commands(app))
        if (const CLI::Option* option = command->get_option_no_throw(name))
            return option;
    return nullptr;
}

// As CLI11 tells an option from a value: a dash and something after it.
bool LooksLikeOption(const std::string& arg) {
    return arg.size() > 1 && arg[0] == '-';
}

// The option in `args` that CLI11 found without its value: one that takes a value, last on the
// line (also as "--card=") or followed by another option.
std::string LackingValue(const CLI::App& app, const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
        const std::string& arg = args[i];
        const auto equals = arg.find('=');
        if (!LooksLikeOption(arg) || (equals != std::string::npos && equals + 1 != arg.size()))
            continue;
        const std::string name = arg.substr(0, equals);
        const CLI::Option* option = OptionNamed(app, name);
        if (option && option->get_expected_min() > 0 &&
            (i + 1 == args.size() || LooksLikeOption(args[i + 1])))
            return name;
    }
    return {};
}

// The first flag in `args` given a value (--flag=VALUE) that CLI11 cannot take as a flag's.
std::pair<std::string, std::string> FlagWithBadValue(const CLI::App& app,
                                                     const std::vector<std::string>& args) {
    for (const std::string& arg : args) {
        if (arg == "--")
            break;
        const auto equals = arg.find('=');
        if (!LooksLikeOption(arg) || equals == std::string::npos)
            continue;
        const std::string name = arg.substr(0, equals);
        const CLI::Option* option = OptionNamed(app, name);
        if (!option || option->get_expected_max() != 0)
            continue;
        try {
            (void)CLI::detail::to_flag_value(arg.substr(equals + 1));
        } catch (const std::exception&) {
            return {name, arg.substr(equals + 1)};
        }
    }
    return {};
}

} // namespace

std::string ParseRefusal(const CLI::ParseError& error, const CLI::App& app,
                         const std::vector<std::string>& args) {
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&error)) {
        if (const std::string option = LackingValue(app, args); !option.empty())
            return words::NeedsAValue(option);
    }
    if (dynamic_cast<const CLI::ConversionError*>(&error)) {
        if (const auto [flag, value] = FlagWithBadValue(app, args); !flag.empty())
            return words::FlagTakesNoValue(flag, value);
    }
    return words::CommandLineUnreadable();
}

std::string Leftover(std::vector<std::string> extras) {
    // CLI11 keeps the "--" that ended the options among them.
    std::erase(extras, "--");
    if (extras.empty())
        return {};
    const std::string& first = extras.front();
    if (LooksLikeOption(first))
        return words::UnknownOption(first);
    return words::UnexpectedArgument(first);
}

} // namespace veltrane::options
