// SPDX-License-Identifier: MIT
#include "words/warning_words.h"

#include "format/screen_color.h"
#include "words/error_words.h"
#include "words/text_words.h"

#include <cstdio>

namespace veltrane::words {

namespace {
std::string TwoDecimals(double value) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}
} // namespace

std::string Describe(const Warning& warning) {
    switch (warning.kind) {
    case WarningKind::UnreadableColors:
        return "text and background colours are too close to read: contrast " +
               TwoDecimals(warning.ratio) + ":1, below " + TwoDecimals(kMinimumReadableContrast) +
               ":1 (WCAG 2 contrast ratio of the colours as the device shows them)";
    case WarningKind::TextBreaksRule:
        return FieldName(warning.field) + ": " + DescribeTextProblem(warning.problem);
    case WarningKind::NotOnCard:
        return "Entry " + std::to_string(warning.field.entry) + "'s file " + warning.path +
               " is not on the card in " + warning.root;
    case WarningKind::CardUnreadable:
        return (warning.path.empty()
                    ? "the card in " + warning.root
                    : "the folder " + warning.path + " on the card in " + warning.root) +
               " could not be read: " + SystemErrorText(warning.osError);
    }
    return {};
}

std::string Sentence(const Warning& warning) {
    std::string text = Describe(warning);
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text + ".";
}

std::string CheckLine(const Warning& warning) {
    std::string line = "warning: " + Describe(warning);
    if (warning.kind == WarningKind::TextBreaksRule)
        line += "; the window shows it changed, and veltrane-cli writes it back only with a new "
                "value";
    return line;
}

std::array<std::string, kUserEntries> PathSentences(const std::vector<Warning>& warnings) {
    std::array<std::string, kUserEntries> sentences;
    for (const Warning& warning : warnings)
        if (DisplayOf(warning.kind).onPathMark && warning.field.kind == Field::Kind::EntryPath)
            sentences.at(static_cast<std::size_t>(warning.field.entry - 1)) = Sentence(warning);
    return sentences;
}

std::string BrokenTextsNotice(const std::string& file, const std::vector<Warning>& warnings) {
    std::string broken;
    for (const Warning& warning : warnings)
        if (DisplayOf(warning.kind).onOpening)
            broken += "\n" + Describe(warning) + ".";
    if (broken.empty())
        return {};
    return file + " holds texts that a boot.ini made here cannot hold:" + broken +
           "\nThe window shows them as its edits can hold them, and \u201cMake boot.ini\u201d "
           "writes what it shows.";
}

std::string FromFileRefusal(const std::string& file, const Warning& warning,
                            const std::string& option) {
    return "--from " + file + ": " + Describe(warning) + "; give " + option +
           " a new value to write this file";
}

namespace {
// Why a file may be no boot.ini: it is none, or it could not be read to tell.
std::string NotKnownAsBootIni(const std::string& file, const std::optional<FileFacts>& unread) {
    return unread ? file + " could not be read (" + Reason(*unread) + ")"
                  : file + " is not a boot.ini";
}
} // namespace

std::string NotABootIniQuestion(const std::string& file, const std::optional<FileFacts>& unread) {
    return NotKnownAsBootIni(file, unread) + ". Replace it?";
}

std::string NotABootIniRefusal(const std::string& file, const std::string& option,
                               const std::optional<FileFacts>& unread) {
    return NotKnownAsBootIni(file, unread) + "; give " + option + " to replace it anyway";
}

} // namespace veltrane::words
