// SPDX-License-Identifier: MIT
#include "core/boot_ini_text.h"

#include "core/ansi_code_page.h"

#include <cstdio>

namespace veltrane {

// Keeps one rule for the characters a boot.ini text may hold and applies it to UTF-8 input and to
// bytes from a file. Input can be fitted to the rule or searched for its first problem; file bytes
// are decoded singly and put to the same test. A problem travels as data, with its offset,
// character and byte, and becomes words only when it is described.
bool IsControlCharacter(char32_t c) {
    return c < 32 || c == 127;
}

bool TextRuleAllows(char32_t c) {
    // U+0080..U+009F only come back from the bytes Windows-1252 leaves undefined.
    const bool c1 = c >= 0x80 && c <= 0x9F;
    // Control characters are refused here as well, so a caller that wants to treat them
    // differently has to test for them first.
    return !IsControlCharacter(c) && !c1 && AnsiByteFor(c).has_value();
}

std::string FitToTextRule(std::string_view utf8) {
    std::string fitted;
    fitted.reserve(utf8.size());
    for (std::size_t offset = 0; offset < utf8.size();) {
        const std::size_t start = offset;
        const std::optional<char32_t> c = NextUtf8(utf8, offset);
        // Control characters vanish, while others that break the rule leave a mark: a tab between
        // a and b gives "ab", but a Chinese letter there gives "a?b".
        if (c && IsControlCharacter(*c))
            continue;
        if (c && TextRuleAllows(*c))
            fitted.append(utf8.substr(start, offset - start));
        else
            fitted += '?';
    }
    return fitted;
}

std::optional<TextProblem> FindTextProblem(std::string_view utf8) {
    for (std::size_t offset = 0; offset < utf8.size();) {
        // NextUtf8 moves offset on, so the start is kept for the report; it is an offset in bytes,
        // not in characters.
        const std::size_t start = offset;
        const std::optional<char32_t> c = NextUtf8(utf8, offset);
        const auto byte = static_cast<unsigned char>(utf8[start]);
        if (!c)
            return TextProblem{TextFault::NotUtf8, start, 0, byte, false};
        // Must come before the general rule, which refuses these too and would report them as
        // missing from the code page.
        if (IsControlCharacter(*c))
            return TextProblem{TextFault::ControlCharacter, start, *c, byte, false};
        if (!TextRuleAllows(*c))
            return TextProblem{TextFault::NotInCodePage, start, *c, byte, false};
    }
    return std::nullopt;
}

std::optional<TextProblem> FindTextProblemInBytes(std::string_view ansi) {
    for (std::size_t offset = 0; offset < ansi.size(); ++offset) {
        // Each byte is one character in this code page, so no sequence can be broken and NotUtf8
        // does not arise here.
        const auto byte = static_cast<unsigned char>(ansi[offset]);
        const char32_t c = CharacterForAnsi(byte);
        if (IsControlCharacter(c))
            return TextProblem{TextFault::ControlCharacter, offset, c, byte, true};
        if (!TextRuleAllows(c))
            return TextProblem{TextFault::NotInCodePage, offset, c, byte, true};
    }
    return std::nullopt;
}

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
    // Pads to four digits but does not cut longer ones: U+1F600 keeps its five.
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
        // For a file the byte is what identifies the fault; for typed text it is the character,
        // with its glyph added where it can be drawn.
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

std::vector<BrokenText> BrokenTexts(const BootConfiguration& c) {
    std::vector<BrokenText> broken;
    // All names come before all paths, and each text adds at most one item, its first problem.
    // Index 0 gives "the name of entry 1" and the option --name1.
    for (const bool names : {true, false}) {
        const auto& texts = names ? c.EntryNames : c.EntryPaths;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            if (const auto problem = FindTextProblemInBytes(texts[i])) {
                const std::string number = std::to_string(i + 1);
                broken.push_back({(names ? "the name of entry " : "the path of entry ") + number,
                                  (names ? "--name" : "--path") + number, *problem});
            }
        }
    }
    return broken;
}

// An empty list would still give the first and last sentences, so whether there is anything to
// tell is for the caller to check.
std::string BrokenTextsNotice(const std::string& file, const std::vector<BrokenText>& broken) {
    std::string text = file + " holds texts that a boot.ini made here cannot hold:";
    for (const BrokenText& item : broken)
        text += "\n" + item.label + ": " + DescribeTextProblem(item.problem) + ".";
    return text +
           "\nThe window shows them as its edits can hold them, and \u201cMake boot.ini\u201d "
           "writes what it shows.";
}

} // namespace veltrane
