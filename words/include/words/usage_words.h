// SPDX-License-Identifier: MIT
#pragma once

#include "format/text_rule.h"

#include <cstddef>
#include <string>

namespace veltrane::words {

// What the window's and veltrane-cli's command lines refuse, each one line.

// "--name1 needs a value"
std::string NeedsAValue(const std::string& option);
// A flag given a value it cannot take: --force=maybe.
std::string FlagTakesNoValue(const std::string& flag, const std::string& value);
// Anything else the option parser refused.
std::string CommandLineUnreadable();
std::string UnknownOption(const std::string& option);
std::string UnexpectedArgument(const std::string& argument);
// A refusal and where to read more: "… (see --help)".
std::string SeeHelp(const std::string& refusal);
// A refusal about a command's own part of the line: "write: …".
std::string OfCommand(const std::string& command, const std::string& refusal);
// veltrane-cli's commands: one unknown, none given, or one without its file.
std::string UnknownCommand(const std::string& command);
std::string NoCommand();
std::string FileMissing(const std::string& command);
// An option's file or folder.
std::string FileNameEmpty(const std::string& option);
std::string FolderNameEmpty(const std::string& option);
std::string NotAFolder(const std::string& option, const std::string& path);
// An option's value refused: what it takes (ExpectedEntry, ExpectedColor) and what was given.
std::string ValueRefused(const std::string& option, const std::string& expected,
                         const std::string& given);
// An entry first..last, and "menu" too where `menu`.
std::string ExpectedEntry(int first, int last, bool menu);
// Three channels, each 0..kChannelMax.
std::string ExpectedColor();
// A version of a file's history, by its number.
std::string ExpectedVersion();
// `command` (restore) given no --version.
std::string VersionMissing(const std::string& command);
// A name or path given that breaks the rule of what a boot.ini's texts hold.
std::string TextRefused(const std::string& option, const TextProblem& problem);
// The window opens one boot.ini at most.
std::string OneFileAtMost(std::size_t given);

} // namespace veltrane::words
