// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_configuration.h"
#include "format/card_path.h"
#include "format/field.h"
#include "format/text_rule.h"

#include <array>
#include <string>
#include <vector>

namespace veltrane {

// Something about a configuration the user should know, though it may still be written.
enum class WarningKind {
    UnreadableColors, // text and background too close to read on the device: `ratio`
    TextBreaksRule,   // a text from a file that the rule would not let through: `problem`
    NotOnCard,        // an entry's `path` names a file the card in `root` does not hold
    CardUnreadable,   // the folder `path` (empty: the top) of the card in `root` could not be
                      // listed, for `osError`: what is on it is not known
};

// A warning as data: what, about which field, and its facts. Faces take their words from
// words::Describe and decide how to show them.
struct Warning {
    WarningKind kind;
    Field field;
    double ratio = 0;      // UnreadableColors: below kMinimumReadableContrast
    TextProblem problem{}; // TextBreaksRule
    std::string path{};    // NotOnCard: the entry's path; CardUnreadable: the folder's; UTF-8
    std::string root{};    // NotOnCard, CardUnreadable: where the card is
    int osError = 0;       // CardUnreadable: an errno

    friend bool operator==(const Warning&, const Warning&) = default;
};

// How the window and the page show a warning of a kind; the command line and JSON give every
// one. Each face asks this, so that a new kind is placed once, here.
struct WarningDisplay {
    bool onLine = false;     // in the warning line, while the values hold what it is about
    bool onPathMark = false; // on the mark of its entry's path edit
    bool onOpening = false;  // in the notice once a file that holds it is opened
};
WarningDisplay DisplayOf(WarningKind kind);

// Every warning about a configuration, in the order of its fields.
std::vector<Warning> Warnings(const BootConfiguration& configuration);

// For each user entry, whether the card holds the file its path names: Unknown for a path that
// is no card path, or whose folder could not be listed. `unseen`, when given, gets each folder
// on the way that the card did not know, once.
std::array<OnCard, kUserEntries>
EntriesOnCard(const BootConfiguration& configuration, CardContents& card,
              std::vector<std::vector<std::string>>* unseen = nullptr);

// The warnings about entries whose files the card lacks; `root` names the card in the words.
std::vector<Warning> CardWarnings(const BootConfiguration& configuration,
                                  const std::array<OnCard, kUserEntries>& onCard,
                                  const std::string& root);

// The warning that the card in `root` could not be read at `folder` (the card's own spelling of
// the names from its top; {} for the top itself) for `osError`.
Warning CardUnreadableWarning(const std::string& root, const std::vector<std::string>& folder,
                              int osError);

} // namespace veltrane
