// SPDX-License-Identifier: MIT
#include "words/usage_words.h"

#include "format/color_channels.h"
#include "words/catalogue.h"
#include "words/text_words.h"

namespace veltrane::words {

std::string NeedsAValue(const std::string& option) {
    return Fill("%1$s needs a value", {option});
}

std::string FlagTakesNoValue(const std::string& flag, const std::string& value) {
    // TRANSLATORS: %1$s is an option such as --force, %2$s the value given to it;
    // "yes" and "no" are the values themselves, which stay as they are.
    return Fill("%1$s takes no value, or yes or no; not '%2$s'", {flag, value});
}

std::string CommandLineUnreadable() {
    return Tr("the command line could not be read");
}

std::string UnknownOption(const std::string& option) {
    return Fill("unknown option %1$s", {option});
}

std::string UnexpectedArgument(const std::string& argument) {
    return Fill("unexpected argument %1$s", {argument});
}

std::string SeeHelp(const std::string& refusal) {
    return Fill("%1$s (see --help)", {refusal});
}

std::string OfCommand(const std::string& command, const std::string& refusal) {
    // TRANSLATORS: a command (write, show, check, history or restore), then what is wrong with
    // its command line.
    return Format(TrC("command", "%1$s: %2$s"), {command, refusal});
}

std::string UnknownCommand(const std::string& command) {
    return Fill("unknown command %1$s; use write, show, check, history or restore", {command});
}

std::string NoCommand() {
    return Tr("say what to do: write, show, check, history or restore");
}

std::string FileMissing(const std::string& command) {
    if (command == "history" || command == "restore")
        // TRANSLATORS: %1$s is the command: history or restore.
        return Fill("%1$s: the boot.ini is missing", {command});
    // TRANSLATORS: %1$s is the command: write, show or check.
    return Fill("%1$s: the file to %1$s is missing", {command});
}

std::string FileNameEmpty(const std::string& option) {
    return Fill("%1$s: the file name is empty", {option});
}

std::string FolderNameEmpty(const std::string& option) {
    return Fill("%1$s: the folder name is empty", {option});
}

std::string NotAFolder(const std::string& option, const std::string& path) {
    return Fill("%1$s: %2$s is not a folder", {option, path});
}

std::string ValueRefused(const std::string& option, const std::string& expected,
                         const std::string& given) {
    // TRANSLATORS: %1$s is an option such as --boot-default; %2$s, what it takes, stands alone
    // after its label; %3$s is the value given, as it was given.
    return Fill("%1$s: expected: %2$s; given: '%3$s'", {option, expected, given});
}

std::string ExpectedEntry(int first, int last, bool menu) {
    const std::string range = std::to_string(first) + ".." + std::to_string(last);
    if (menu)
        // TRANSLATORS: stands alone after "expected:", in its base form (nominative); "menu"
        // is the value itself, which stays as it is; %1$s is a range such as 1..8.
        return Format(TrC("expected", "menu or an entry %1$s"), {range});
    // TRANSLATORS: stands alone after "expected:", in its base form (nominative); %1$s is a
    // range such as 1..8.
    return Format(TrC("expected", "an entry %1$s"), {range});
}

std::string ExpectedColor() {
    // TRANSLATORS: stands alone after "expected:", in its base form (nominative); R,G,B stays
    // as it is.
    return Format(TrC("expected", "R,G,B with each of red, green and blue 0..%1$s"),
                  {std::to_string(kChannelMax)});
}

std::string ExpectedVersion() {
    // TRANSLATORS: stands alone after "expected:", in its base form (nominative); "history" is
    // the command itself, which stays as it is.
    return TrC("expected", "a version number, as history lists them");
}

std::string VersionMissing(const std::string& command) {
    // TRANSLATORS: %1$s is the command (restore); --version N stays as it is.
    return Fill("%1$s: say which version to bring back: --version N, as history lists them",
                {command});
}

std::string TextRefused(const std::string& option, const TextProblem& problem) {
    return Fill("%1$s: %2$s", {option, DescribeTextProblem(problem)});
}

std::string OneFileAtMost(std::size_t given) {
    return Format(TrN("one file at most, not %1$s", "one file at most, not %1$s", given),
                  {std::to_string(given)});
}

} // namespace veltrane::words
