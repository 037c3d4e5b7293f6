// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_configuration.h"
#include "format/color_channels.h"
#include "format/field.h"

#include <array>
#include <stdexcept>
#include <string>

namespace veltrane {

// The fields of a BootConfiguration, each with its range and the names every face knows it
// by: the JSON shape's member, veltrane-cli write's option, the window's control and the
// page's. The JSON codec, the command line, the page's bridge and the page's start values are
// made from these rows; the start values themselves are DefaultBootConfiguration's.

// An entry picked from a radio group: a value min..max.
struct ChoiceField {
    int BootConfiguration::*value;
    int min;
    int max;
    const char* json;          // {"<json>": {"value": n, ...}}
    const char* option;        // --<option> n; "menu" too where min is kBootSelector
    const char* windowControl; // a RadioGroup whose ItemIndex is value - min
    const char* pageControl;   // the name of the page's radio inputs, whose values are value - min
};

inline constexpr std::array<ChoiceField, 2> kChoiceFields = {{
    {&BootConfiguration::BootDefault, kBootSelector, kEntries, "boot_default", "--boot-default",
     "RadioGroup1", "BootDefault"},
    {&BootConfiguration::SelectionDefault, 1, kEntries, "selection_default", "--selection-default",
     "RadioGroup2", "SelectionDefault"},
}};

// A text of each user entry, any length, within the rule of text_rule.h.
struct TextField {
    std::array<std::string, kUserEntries> BootConfiguration::*texts;
    Field::Kind field;
    const char* json;   // {"entries": [{"<json>": text, ...}, ...]}
    const char* option; // --<option>1 .. --<option>4
    int firstEdit;      // entry n's edit is Edit<firstEdit + n - 1>, in the window and the page
};

inline constexpr std::array<TextField, 2> kTextFields = {{
    {&BootConfiguration::EntryNames, Field::Kind::EntryName, "name", "--name", 1},
    {&BootConfiguration::EntryPaths, Field::Kind::EntryPath, "path", "--path", 5},
}};

// A colour of three channels 0..kChannelMax.
struct ColorField {
    ColorChannels BootConfiguration::*color;
    const char* json;   // {"<json>": {"red", "green", "blue", "device_word"}}
    const char* option; // --<option> R,G,B
    int firstBar;       // red, green and blue are ScrollBar<firstBar> .. <firstBar + 2>
};

inline constexpr std::array<ColorField, 2> kColorFields = {{
    {&BootConfiguration::TextColor, "text_color", "--text-color", 1},
    {&BootConfiguration::BackgroundColor, "background_color", "--background-color", 4},
}};

// The channels of a colour in the order its bars stand, with their JSON names.
inline constexpr std::array<unsigned ColorChannels::*, 3> kChannels = {
    &ColorChannels::Red, &ColorChannels::Green, &ColorChannels::Blue};
inline constexpr std::array<const char*, 3> kChannelJson = {"red", "green", "blue"};

// The option of a text field for entry `entry`: --name2.
inline std::string TextOption(const TextField& field, int entry) {
    return field.option + std::to_string(entry);
}

// The text field a name or path is of, and its place in kTextFields; another kind has none and
// is a caller's mistake.
constexpr std::size_t TextFieldIndex(Field::Kind kind) {
    std::size_t index = 0;
    while (index < kTextFields.size() && kTextFields[index].field != kind)
        ++index;
    return index < kTextFields.size() ? index : throw std::logic_error("no text field");
}
inline const TextField& TextFieldOf(Field::Kind kind) {
    return kTextFields[TextFieldIndex(kind)];
}

// Each control of the window and the page belongs to one field: the edits of the text fields,
// and the bars of the colour fields, do not overlap, and each text field has a kind of its own.
constexpr bool EachControlHasOneField() {
    for (std::size_t a = 0; a < kTextFields.size(); ++a)
        for (std::size_t b = a + 1; b < kTextFields.size(); ++b) {
            const int first = kTextFields[a].firstEdit, second = kTextFields[b].firstEdit;
            const int entries = static_cast<int>(kUserEntries);
            if (first < second + entries && second < first + entries)
                return false;
            if (kTextFields[a].field == kTextFields[b].field)
                return false;
        }
    for (std::size_t a = 0; a < kColorFields.size(); ++a)
        for (std::size_t b = a + 1; b < kColorFields.size(); ++b) {
            const int first = kColorFields[a].firstBar, second = kColorFields[b].firstBar;
            const int channels = static_cast<int>(kChannels.size());
            if (first < second + channels && second < first + channels)
                return false;
        }
    return true;
}
static_assert(EachControlHasOneField());

} // namespace veltrane
