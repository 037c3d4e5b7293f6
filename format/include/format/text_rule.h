// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_configuration.h"
#include "format/field.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace veltrane {

// The one rule for what a name or path in a boot.ini may hold: characters that Windows-1252
// has, and no control characters (below 32, and 127). The window and the command-line tool
// both ask it; nothing else decides.
bool IsControlCharacter(char32_t character);
bool TextRuleAllows(char32_t character);

enum class TextFault {
    NotUtf8,          // a byte that starts no valid UTF-8 sequence
    ControlCharacter, // below 32, or 127
    NotInCodePage,    // a character Windows-1252 does not have
};

struct TextProblem {
    TextFault fault;
    std::size_t offset; // of the first byte concerned
    char32_t character; // for a character
    unsigned char byte; // for a byte
    bool fromFile;      // bytes read from a boot.ini rather than text typed or given

    friend bool operator==(const TextProblem&, const TextProblem&) = default;
};

// UTF-8 text as an edit that follows the rule holds it: a character Windows-1252 does not have
// (or a byte that is not UTF-8) becomes '?', a control character is dropped.
std::string FitToTextRule(std::string_view utf8);

// What fitting a typed or pasted text to the rule changed, for telling the user.
struct TextFitting {
    std::vector<char32_t> replaced; // characters that became '?', each once, in order
    bool controlsDropped = false;
    bool cutAtLineBreak = false; // only the first line was kept

    bool Changed() const { return !replaced.empty() || controlsDropped || cutAtLineBreak; }
    friend bool operator==(const TextFitting&, const TextFitting&) = default;
};

struct FittedText {
    std::string text;
    TextFitting changes;
};

// A text typed or pasted into an edit, as the edit takes it: its first line only, fitted to
// the rule. A byte that is not UTF-8 counts as U+FFFD.
FittedText FitInsertedText(std::string_view utf8);

// The first thing in UTF-8 text that breaks the rule.
std::optional<TextProblem> FindTextProblem(std::string_view utf8);
// The same for the Windows-1252 bytes of a text read from a file.
std::optional<TextProblem> FindTextProblemInBytes(std::string_view ansi);

// A name or path of a configuration, read from a file another tool wrote, that breaks the rule.
struct BrokenText {
    Field field;
    TextProblem problem;

    friend bool operator==(const BrokenText&, const BrokenText&) = default;
};
std::vector<BrokenText> BrokenTexts(const BootConfiguration& configuration);

} // namespace veltrane
