// SPDX-License-Identifier: MIT
#include "layout_cases.h"

#include "test_files.h"

using namespace std::string_literals;

namespace veltrane::test {

namespace {

// Pairs boot.ini configurations with the exact bytes expected for them, as one table handed out by
// LayoutCases(). The helpers start from the default configuration and replace parts of it, so
// whatever a helper leaves alone keeps its default, such as the leading "ze" in the rows made
// without Extremes. The expected bytes are literals, which keeps them independent of the code that
// lays out a file.
BootConfiguration Empty() {
    BootConfiguration c = DefaultBootConfiguration();
    c.EntryNames = {};
    c.EntryPaths = {};
    return c;
}

BootConfiguration WithName1(std::string name) {
    BootConfiguration c = DefaultBootConfiguration();
    c.EntryNames[0] = std::move(name);
    return c;
}

// Entry 1 is written as a and entry 8 as h, the boot entry first: boot 8 and selection 1 give
// "ha". Colour words are stored low byte first, so red 31 is F801 hex, written 01 F8, and green 31
// is 07C1, written C1 07.
BootConfiguration Extremes(int boot, int selection, ColorChannels text, ColorChannels back) {
    BootConfiguration c = Empty();
    c.BootDefault = boot;
    c.SelectionDefault = selection;
    c.TextColor = text;
    c.BackgroundColor = back;
    return c;
}

BootConfiguration Texts(std::array<std::string, 4> names, std::array<std::string, 4> paths) {
    BootConfiguration c = Empty();
    c.EntryNames = std::move(names);
    c.EntryPaths = std::move(paths);
    return c;
}

} // namespace

const std::vector<LayoutCase>& LayoutCases() {
    // Built once, on the first call. The s suffix on the byte strings matters: a plain literal
    // would end at the zero byte inside the colour words.
    static const std::vector<LayoutCase> cases = {
        {"defaults", DefaultBootConfiguration(), DefaultBootIni()},
        // 123 bytes of text: the text colour word takes the place of the final line feed.
        {"oddTextPart", WithName1("GPFM 1.5"), OddDefaultBootIni()},
        {"allTextsEmpty", Empty(), "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x01\x00\xFF\xFF\r"s},
        {"lastEntriesAndPrimaryColours", Extremes(8, 1, {31, 0, 0}, {0, 31, 0}),
         "ha\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x01\xF8\xC1\x07\r"s},
        {"firstEntriesAndBlue", Extremes(1, 8, {0, 0, 31}, {0, 0, 0}),
         "ah\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x3F\x00\x01\x00\r"s},
        // Bytes above 127 as the device's code page has them; 20 + 5 + 3 + 1 = 29: odd.
        {"windows1252Texts", Texts({"Caf\xE9 ", "\x80 \x99", "", "\xFF"}, {"", "", "", ""}),
         "ze\r\nCaf\xE9 \r\n\x80 \x99\r\n\r\n\xFF\r\n\r\n\r\n\r\n\r\x01\x00\xFF\xFF\r"s},
        {"textsWrittenByteForByte",
         Texts({"Caf\xE9 \x80", " two  spaces ", "\\\\", "\xFF"},
               {"gp:\\a b\\c.fxe", "", "\t", "\x01"}),
         // 20 + 6 + 13 + 2 + 1 + 13 + 0 + 1 + 1 = 57 bytes of text: odd.
         "ze\r\nCaf\xE9 \x80\r\n two  spaces \r\n\\\\\r\n\xFF\r\n"
         "gp:\\a b\\c.fxe\r\n\r\n\t\r\n\x01\r"
         "\x01\x00\xFF\xFF\r"s},
    };
    return cases;
}

} // namespace veltrane::test
