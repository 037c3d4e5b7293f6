// SPDX-License-Identifier: MIT
#include "format/text_rule.h"

#include "format/ansi_code_page.h"
#include "format/configuration_fields.h"

#include <algorithm>

namespace veltrane {

// Decides which characters a text may hold, and either fits a text to that or reports where it
// breaks it. TextRuleAllows is the test behind both. UTF-8 text goes through FitCharacters, which
// repairs it and can note what changed, or through FindTextProblem, which changes nothing and
// stops at the first fault. Bytes from a file are decoded one at a time by FindTextProblemInBytes,
// which BrokenTexts runs over the text fields of a configuration.
bool IsControlCharacter(char32_t c) {
    return c < 32 || c == 127;
}

bool TextRuleAllows(char32_t c) {
    // U+0080..U+009F only come back from the bytes Windows-1252 leaves undefined.
    const bool c1 = c >= 0x80 && c <= 0x9F;
    // The euro sign U+20AC passes, being byte 0x80 in Windows-1252, while U+0080 itself is
    // refused.
    return !IsControlCharacter(c) && !c1 && AnsiByteFor(c).has_value();
}

namespace {

// Drops control characters and writes '?' for the others the rule refuses, noting in `changes`,
// when given, what it did.
std::string FitCharacters(std::string_view utf8, TextFitting* changes) {
    std::string fitted;
    fitted.reserve(utf8.size());
    for (std::size_t offset = 0; offset < utf8.size();) {
        const std::size_t start = offset;
        // The loop has no step of its own: it ends because NextUtf8 moves `offset` past what it
        // read.
        const std::optional<char32_t> c = NextUtf8(utf8, offset);
        // Asked before the rule, which refuses controls too: otherwise a tab would become '?'
        // instead of vanishing.
        if (c && IsControlCharacter(*c)) {
            if (changes)
                changes->controlsDropped = true;
            continue;
        }
        if (c && TextRuleAllows(*c)) {
            fitted.append(utf8.substr(start, offset - start));
            continue;
        }
        fitted += '?';
        if (changes) {
            auto& replaced = changes->replaced;
            const char32_t shown = c ? *c : 0xFFFD;
            if (std::find(replaced.begin(), replaced.end(), shown) == replaced.end())
                replaced.push_back(shown);
        }
    }
    return fitted;
}

} // namespace

std::string FitToTextRule(std::string_view utf8) {
    return FitCharacters(utf8, nullptr);
}

FittedText FitInsertedText(std::string_view utf8) {
    FittedText fitted;
    // Cut before fitting: FitCharacters drops line breaks, so "ab\ncd" would run together as
    // "abcd" instead of giving "ab".
    const std::size_t lineBreak = utf8.find_first_of("\r\n");
    if (lineBreak != std::string_view::npos) {
        fitted.changes.cutAtLineBreak = true;
        utf8 = utf8.substr(0, lineBreak);
    }
    fitted.text = FitCharacters(utf8, &fitted.changes);
    return fitted;
}

std::optional<TextProblem> FindTextProblem(std::string_view utf8) {
    for (std::size_t offset = 0; offset < utf8.size();) {
        const std::size_t start = offset;
        const std::optional<char32_t> c = NextUtf8(utf8, offset);
        const auto byte = static_cast<unsigned char>(utf8[start]);
        if (!c)
            return TextProblem{TextFault::NotUtf8, start, 0, byte, false};
        if (IsControlCharacter(*c))
            return TextProblem{TextFault::ControlCharacter, start, *c, byte, false};
        if (!TextRuleAllows(*c))
            return TextProblem{TextFault::NotInCodePage, start, *c, byte, false};
    }
    return std::nullopt;
}

std::optional<TextProblem> FindTextProblemInBytes(std::string_view ansi) {
    for (std::size_t offset = 0; offset < ansi.size(); ++offset) {
        const auto byte = static_cast<unsigned char>(ansi[offset]);
        const char32_t c = CharacterForAnsi(byte);
        if (IsControlCharacter(c))
            return TextProblem{TextFault::ControlCharacter, offset, c, byte, true};
        // An undefined byte such as 0x81 ends up here, as the character U+0081.
        if (!TextRuleAllows(c))
            return TextProblem{TextFault::NotInCodePage, offset, c, byte, true};
    }
    return std::nullopt;
}

std::vector<BrokenText> BrokenTexts(const BootConfiguration& c) {
    std::vector<BrokenText> broken;
    for (const TextField& field : kTextFields) {
        const auto& texts = c.*field.texts;
        // At most one problem is noted for a text. Entries count from 1, so a fault in texts[0] is
        // reported for entry 1.
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (const auto problem = FindTextProblemInBytes(texts[i]))
                broken.push_back(
                    {{.kind = field.field, .entry = static_cast<int>(i + 1)}, *problem});
    }
    return broken;
}

} // namespace veltrane
