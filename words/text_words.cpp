// SPDX-License-Identifier: MIT
#include "words/text_words.h"

#include "format/ansi_code_page.h"
#include "format/configuration_fields.h"
#include "words/catalogue.h"

#include <iterator>
#include <vector>

namespace veltrane::words {

namespace {
// A number in upper-case hexadecimal with at least `digits` digits, as "U+%04X" and "0x%02X"
// would print it, without printf, which would weigh much in the page's core.
std::string Hex(unsigned value, std::size_t digits) {
    std::string hex;
    do {
        hex.insert(hex.begin(), "0123456789ABCDEF"[value % 16]);
        value /= 16;
    } while (value != 0);
    if (hex.size() < digits)
        hex.insert(0, digits - hex.size(), '0');
    return hex;
}

std::string CodePoint(char32_t c) {
    return "U+" + Hex(static_cast<unsigned>(c), 4);
}

// Shown as itself only where a terminal draws it as a character: not the C1 controls, nor the
// invisible formatting marks that could reorder or hide the text around it.
bool PrintsSafely(char32_t c) {
    return c >= 0xA0 && !(c >= 0x2000 && c <= 0x206F) && !(c >= 0xFE00 && c <= 0xFE0F) &&
           !(c >= 0xFFF0 && c <= 0xFFFF) && c < 0xE0000;
}
} // namespace

std::string DescribeTextProblem(const TextProblem& p) {
    const std::string code = CodePoint(p.character);
    const std::string byte = "0x" + Hex(p.byte, 2);
    switch (p.fault) {
    case TextFault::NotUtf8:
        return Fill("the byte %1$s is not UTF-8", {byte});
    case TextFault::ControlCharacter: {
        const bool lineBreak = p.character == '\n' || p.character == '\r';
        return Fill(lineBreak ? N_("the control character %1$s (a line break) is not allowed")
                              : N_("the control character %1$s is not allowed"),
                    {code});
    }
    case TextFault::NotInCodePage:
        if (p.fromFile)
            return Fill("the byte %1$s is undefined in Windows-1252", {byte});
        if (!PrintsSafely(p.character))
            return Fill("the character (%1$s) is not in Windows-1252", {code});
        std::string glyph;
        AppendUtf8(glyph, p.character);
        return Fill("the character %1$s (%2$s) is not in Windows-1252", {glyph, code});
    }
    return {};
}

namespace {
// A character as a sentence shows it: itself where that prints safely, its code otherwise.
std::string Shown(char32_t c) {
    if (c >= 0x21 && c < 0x7F) // printable ASCII never reaches here, but shows as itself
        return std::string(1, static_cast<char>(c));
    if (!PrintsSafely(c))
        return CodePoint(c);
    std::string glyph;
    AppendUtf8(glyph, c);
    return glyph;
}
} // namespace

std::string FittingNotice(const TextFitting& changes) {
    std::vector<std::string> sentences;
    if (changes.cutAtLineBreak)
        sentences.push_back(
            Tr("Only the first line is kept; a boot.ini's texts are one line each"));
    if (changes.controlsDropped)
        sentences.push_back(
            Tr("Control characters are left out; a boot.ini's texts cannot hold them"));
    const auto& replaced = changes.replaced;
    if (!replaced.empty()) {
        std::string list;
        for (std::size_t i = 0; i < replaced.size(); ++i) {
            if (i > 0)
                // TRANSLATORS: between the last two characters of a list, and between the others.
                list += i + 1 == replaced.size() ? TrC("list", " and ") : TrC("list", ", ");
            list += Shown(replaced[i]);
        }
        // TRANSLATORS: %1$s lists the characters; "?" is the character written in their place.
        sentences.push_back(Format(TrN("%1$s is not in the device's character set; it is written "
                                       "as ?",
                                       "%1$s are not in the device's character set; they are "
                                       "written as ?",
                                       replaced.size()),
                                   {list}));
    }
    std::string notice;
    for (const std::string& sentence : sentences)
        notice += (notice.empty() ? "" : TrC("between sentences", ". ")) + sentence;
    return notice;
}

namespace {
// Each text field as a sentence names it, in the order of its table; a field without its row
// does not compile.
constexpr const char* kTextFieldNames[] = {N_("the name of entry %1$s"),
                                           N_("the path of entry %1$s")};
static_assert(std::size(kTextFieldNames) == kTextFields.size());
} // namespace

std::string FieldName(const Field& field) {
    switch (field.kind) {
    case Field::Kind::EntryName:
    case Field::Kind::EntryPath:
        return Fill(kTextFieldNames[TextFieldIndex(field.kind)], {std::to_string(field.entry)});
    case Field::Kind::Colors:
        return Tr("the text and background colours");
    case Field::Kind::Card:
        return Tr("the card");
    }
    return Tr("a value");
}

} // namespace veltrane::words
