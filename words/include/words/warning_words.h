// SPDX-License-Identifier: MIT
#pragma once

#include "errors/file_error.h"
#include "format/warnings.h"
#include "words/catalogue.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace veltrane::words {

// A warning as a clause: "text and background colours are too close to read: contrast
// 1.11:1, below 3.00:1 (…)".
std::string Describe(const Warning& warning);
// The same as a sentence of its own, as a line in a window or a page shows it.
std::string Sentence(const Warning& warning);

// For each user entry, the sentence of the warning about its path, if any ("" if none): what
// a path edit's mark says.
std::array<std::string, kUserEntries> PathSentences(const std::vector<Warning>& warnings);

// What the command line's check prints for a warning.
std::string CheckLine(const Warning& warning);

// What a window says once after opening a file whose texts break the rule: which texts, why,
// and what it does about them. Warnings of other kinds are left out; none of the kind, no
// notice (empty).
std::string BrokenTextsNotice(const std::string& file, const std::vector<Warning>& warnings);

// The command line's refusal to write back a text that breaks the rule unchanged, `option`
// being the one that gives it a new value.
std::string FromFileRefusal(const std::string& file, const Warning& warning,
                            const std::string& option);

// Before a save would replace a file that is no boot.ini, or one that could not be read to tell
// (`unread` says why): the window's question, and the command line's refusal naming the option
// that replaces it anyway.
std::string NotABootIniQuestion(const std::string& file,
                                const std::optional<FileFacts>& unread = std::nullopt);
std::string NotABootIniRefusal(const std::string& file, const std::string& option,
                               const std::optional<FileFacts>& unread = std::nullopt);

// When several files are dropped and none of them is a boot.ini by its name.
inline constexpr char kWhichFileToOpen[] =
    N_("None of the files dropped is named boot.ini: drop the boot.ini to open, or the card's "
       "folder that holds it.");

// The confirmation of a save, and its caption (the same in every language). Translate the
// texts kept here where they are shown (Tr).
inline constexpr char kDone[] = N_("Done.");
inline constexpr char kDoneCaption[] = "!";

} // namespace veltrane::words
