// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_configuration.h"

#include <ostream>
#include <string>
#include <vector>

namespace veltrane::test {

// One thing a person does in the window or the page, and the sentence both faces must show for
// it: the note beside an edit, the colours' warning line, the box after opening a file, the mark
// of a path against a card.
struct FaceCase {
    enum class Action { Type, Paste, Colors, Open, Card };

    std::string name;
    Action action = Action::Type;
    int edit = 1;     // Edit1..Edit8, for Type, Paste and Card
    std::string text; // UTF-8, typed a character at a time, pasted whole, or a path
    std::vector<std::string> cardFiles; // for Card: the card's files, folders joined by '/'
    bool onCard = false;                // for Card: whether the card holds the path's file
    ColorChannels textColor;            // for Colors
    ColorChannels background;           // for Colors
    std::string bytes;                  // the file, for Open

    friend void PrintTo(const FaceCase& c, std::ostream* os) { *os << c.name; }
};

// The one table the window's and the page's tests both drive.
const std::vector<FaceCase>& FaceCases();

// What a face shows for a case, in words/: "" for nothing. `file` is the name the face gives
// the file opened, or the card (the window its path, the page its name).
std::string FaceSentence(const FaceCase& c, const std::string& file);

// The action's name, as the page's tests read it.
const char* ActionName(FaceCase::Action action);

} // namespace veltrane::test
