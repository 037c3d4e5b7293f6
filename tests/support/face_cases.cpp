// SPDX-License-Identifier: MIT
#include "face_cases.h"

#include "errors/format_error.h"
#include "format/boot_ini_bytes.h"
#include "format/boot_ini_parser.h"
#include "format/configuration_fields.h"
#include "format/text_rule.h"
#include "format/warnings.h"
#include "words/error_words.h"
#include "words/text_words.h"
#include "words/warning_words.h"

namespace veltrane::test {

namespace {

using Action = FaceCase::Action;

// The base of every row: fields that an action does not use keep the defaults of FaceCase.
FaceCase Row(std::string name, Action action) {
    FaceCase row;
    row.name = std::move(name);
    row.action = action;
    return row;
}

// `edit` is the number of the text field acted on, counted across names and paths alike;
// FaceSentence turns it back into an entry number for card rows.
FaceCase Edited(std::string name, Action action, int edit, std::string text) {
    FaceCase row = Row(std::move(name), action);
    row.edit = edit;
    row.text = std::move(text);
    return row;
}

FaceCase Typed(std::string name, int edit, std::string text) {
    return Edited(std::move(name), Action::Type, edit, std::move(text));
}

FaceCase Pasted(std::string name, int edit, std::string text) {
    return Edited(std::move(name), Action::Paste, edit, std::move(text));
}

FaceCase Colors(std::string name, ColorChannels text, ColorChannels background) {
    FaceCase row = Row(std::move(name), Action::Colors);
    row.textColor = text;
    row.background = background;
    return row;
}

FaceCase Opened(std::string name, std::string bytes) {
    FaceCase row = Row(std::move(name), Action::Open);
    row.bytes = std::move(bytes);
    return row;
}

FaceCase Carded(std::string name, int edit, std::string path, std::vector<std::string> files,
                bool onCard) {
    // The path travels in `text`, which is where FaceSentence reads it back for the warning.
    FaceCase row = Edited(std::move(name), Action::Card, edit, std::move(path));
    row.cardFiles = std::move(files);
    row.onCard = onCard;
    return row;
}

// The start values' file, but for one text, written as another tool might.
std::string WithText(std::string name, std::string path) {
    // Starting from the defaults keeps the rest of the file ordinary, so the warnings come from
    // the name and the path put in here, which sit at different indexes.
    BootConfiguration c = DefaultBootConfiguration();
    c.EntryNames[1] = std::move(name);
    c.EntryPaths[2] = std::move(path);
    return BootIniBytes(c);
}

} // namespace

const std::vector<FaceCase>& FaceCases() {
    // Built once, at the first call, so the returned reference stays valid for later callers. In
    // the literals a hex escape takes in every hex digit that follows: "a\x01b\rc" is four
    // characters, namely a, 0x1B, a carriage return and c.
    static const std::vector<FaceCase> cases = {
        // Typed a character at a time: each keystroke's note replaces the last, so a row holds
        // one character the device lacks.
        Typed("a Greek letter typed into a name", 1, "\u03a9mega"),
        Typed("an emoji typed into a path", 6, "gp:\\\U0001F600.fxe"),
        Typed("plain text typed", 3, "Snes 9x \u00e9"),
        Pasted("lines pasted", 2, "First line\nsecond line"),
        Pasted("lines with strangers pasted", 5, "\u03a9\u0436\U0001F600\r\nmore"),
        Pasted("control characters pasted", 4, "A\tB\x1b[2J"),
        Pasted("a break and a control pasted", 8, "a\x01b\rc"),
        Pasted("plain text pasted", 7, "gp:\\gpmm\\x.fxe"),
        Colors("white on white", {31, 31, 31}, {31, 31, 31}),
        Colors("dark grey on black", {4, 4, 4}, {0, 0, 0}),
        Colors("black on white", {0, 0, 0}, {31, 31, 31}),
        Opened("a file whose texts break the rule", WithText("A\x1b[2J\tB", "gp:\\\x81.fxe")),
        Opened("a file that is not a boot.ini", "zz\r\n"),
        Opened("a file cut short", "za\r\nGPFM\r\n"),
        Carded("a path the card lacks", 7, "gp:\\gpmm\\nothing.fxe", {"GPMM/GPFM.FXE"}, false),
        Carded("a path on the card in another case", 5, "gp:\\GPMM\\gpfm.fxe", {"gpmm/GPFM.FXE"},
               true),
    };
    return cases;
}

// Works the expected text out from the row through the library's own rules and words, so a change
// of wording needs no change here. An empty result means that nothing is to be said.
std::string FaceSentence(const FaceCase& c, const std::string& file) {
    switch (c.action) {
    case Action::Type:
    case Action::Paste:
        // Judges the whole text in one go, for typed rows too; that agrees with the last
        // keystroke's note only while a typed row keeps to one character the device lacks.
        return words::FittingNotice(FitInsertedText(c.text).changes);
    case Action::Colors: {
        // Everything but the two colors stays at its default, so the row's colors decide what
        // differs from an ordinary configuration.
        BootConfiguration values = DefaultBootConfiguration();
        values.TextColor = c.textColor;
        values.BackgroundColor = c.background;
        // Sentences are joined by one space, with none before the first: A and B give "A B".
        // Warnings that are not shown on the line are left out, and with none left the line stays
        // empty.
        std::string line;
        for (const Warning& warning : Warnings(values))
            if (DisplayOf(warning.kind).onLine)
                line += (line.empty() ? "" : " ") + words::Sentence(warning);
        return line;
    }
    case Action::Card: {
        // A path found on the card calls for no warning, even when its case differs, as with
        // gp:\GPMM\gpfm.fxe against gpmm/GPFM.FXE.
        if (c.onCard)
            return {};
        // Entries count from 1: an edit equal to firstEdit gives entry 1, and one two further on
        // gives 2 + 1 = 3. The row's edit must therefore be a path field, not a name.
        const int entry = c.edit - TextFieldOf(Field::Kind::EntryPath).firstEdit + 1;
        // For card rows `file` is the card's root folder, not a file name.
        return words::Sentence(
            {.kind = WarningKind::NotOnCard, .field = PathOf(entry), .path = c.text, .root = file});
    }
    case Action::Open:
        try {
            // Bytes that parse yield the notice about their texts; bytes that do not throw from
            // ParseBootIni and yield the error box's text below, with the file named in it.
            return words::BrokenTextsNotice(file, Warnings(ParseBootIni(c.bytes).configuration));
        } catch (const BootIniFormatError& error) {
            return words::ErrorBoxText(words::Message(error.InFile(file)));
        }
    }
    // Reached only by a value outside the enumerators, as each case above returns or throws.
    return {};
}

// The switch has no default, so a compiler that warns about unhandled enumerators points here when
// an action is added. Other values give an empty name, not null.
const char* ActionName(FaceCase::Action action) {
    switch (action) {
    case Action::Type:
        return "type";
    case Action::Paste:
        return "paste";
    case Action::Colors:
        return "colors";
    case Action::Open:
        return "open";
    case Action::Card:
        return "card";
    }
    return "";
}

} // namespace veltrane::test
