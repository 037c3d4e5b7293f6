// SPDX-License-Identifier: MIT
#include "words/text_words.h"

#include "format/ansi_code_page.h"

#include <cstdio>

namespace veltrane::words {

namespace {
// Shown as itself only where a terminal draws it as a character: not the C1 controls, nor the
// invisible formatting marks that could reorder or hide the text around it.
bool PrintsSafely(char32_t c) {
    return c >= 0xA0 && !(c >= 0x2000 && c <= 0x206F) && !(c >= 0xFE00 && c <= 0xFE0F) &&
           !(c >= 0xFFF0 && c <= 0xFFFF) && c < 0xE0000;
}
} // namespace

std::string DescribeTextProblem(const TextProblem& p) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(p.character));
    char byte[8];
    std::snprintf(byte, sizeof byte, "0x%02X", p.byte);
    switch (p.fault) {
    case TextFault::NotUtf8:
        return std::string("the byte ") + byte + " is not UTF-8";
    case TextFault::ControlCharacter: {
        const bool lineBreak = p.character == '\n' || p.character == '\r';
        return std::string("the control character ") + code + (lineBreak ? " (a line break)" : "") +
               " is not allowed";
    }
    case TextFault::NotInCodePage:
        if (p.fromFile)
            return std::string("the byte ") + byte + " is undefined in Windows-1252";
        std::string glyph;
        if (PrintsSafely(p.character)) {
            AppendUtf8(glyph, p.character);
            glyph += ' ';
        }
        return "the character " + glyph + "(" + code + ") is not in Windows-1252";
    }
    return {};
}

std::string FieldName(const Field& field) {
    const std::string entry = std::to_string(field.entry);
    switch (field.kind) {
    case Field::Kind::BootDefault:
        return "the boot default";
    case Field::Kind::SelectionDefault:
        return "the selection default";
    case Field::Kind::EntryName:
        return "the name of entry " + entry;
    case Field::Kind::EntryPath:
        return "the path of entry " + entry;
    case Field::Kind::TextColor:
        return "the text colour";
    case Field::Kind::BackgroundColor:
        return "the background colour";
    case Field::Kind::Colors:
        return "the text and background colours";
    case Field::Kind::File:
        return "the file";
    }
    return "a value";
}

} // namespace veltrane::words
