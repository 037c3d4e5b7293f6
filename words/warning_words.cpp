// SPDX-License-Identifier: MIT
#include "words/warning_words.h"

#include "format/screen_color.h"
#include "words/catalogue.h"
#include "words/error_words.h"
#include "words/text_words.h"

#include <cstdint>
#include <cstring>

namespace veltrane::words {

namespace {
// A ratio with two decimals, rounded as printf's "%.2f" rounds the exact value (a tie to the
// even hundredth), without printf or floating-point rounding, whose code would weigh more in
// the page's core than all the rest of these words. The double is mantissa * 2^exponent; a
// ratio lies between 1 and 21, so that mantissa * 100 and the shift fit 64 bits.
std::string TwoDecimals(double value) {
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    const int shift = 1075 - static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t scaled = ((bits & ((1ULL << 52) - 1)) | (1ULL << 52)) * 100;
    std::uint64_t hundredths = 0;
    if (shift <= 0) {
        hundredths = scaled << -shift;
    } else if (shift < 64) {
        hundredths = scaled >> shift;
        const std::uint64_t rest = scaled & ((1ULL << shift) - 1);
        const std::uint64_t half = 1ULL << (shift - 1);
        if (rest > half || (rest == half && hundredths % 2 != 0))
            ++hundredths;
    }
    const auto cents = static_cast<unsigned>(hundredths % 100);
    return std::to_string(hundredths / 100) + '.' + static_cast<char>('0' + cents / 10) +
           static_cast<char>('0' + cents % 10);
}
} // namespace

std::string Describe(const Warning& warning) {
    switch (warning.kind) {
    case WarningKind::UnreadableColors:
        return Fill("text and background colours are too close to read: contrast %1$s:1, "
                    "below %2$s:1 (WCAG 2 contrast ratio of the colours as the device shows "
                    "them)",
                    {TwoDecimals(warning.ratio), TwoDecimals(kMinimumReadableContrast)});
    case WarningKind::TextBreaksRule:
        // TRANSLATORS: the text ("the name of entry 1"), then what is wrong with it.
        return Fill("%1$s: %2$s", {FieldName(warning.field), DescribeTextProblem(warning.problem)});
    case WarningKind::NotOnCard:
        return Fill("Entry %1$s's file %2$s is not on the card in %3$s",
                    {std::to_string(warning.field.entry), warning.path, warning.root});
    case WarningKind::CardUnreadable:
        if (warning.path.empty())
            // TRANSLATORS: %2$s is the system's own description of the error.
            return Fill("the card in %1$s could not be read: %2$s",
                        {warning.root, SystemErrorText(warning.osError)});
        // TRANSLATORS: %3$s is the system's own description of the error.
        return Fill("the folder %1$s on the card in %2$s could not be read: %3$s",
                    {warning.path, warning.root, SystemErrorText(warning.osError)});
    }
    return {};
}

std::string Sentence(const Warning& warning) {
    std::string text = Describe(warning);
    // Only an ASCII small letter is raised: "text and" becomes "Text and", while "Entry 1's file"
    // stays. A translation that begins with a multibyte UTF-8 letter is left alone, since changing
    // its first byte alone would break the character.
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    return text + ".";
}

std::string CheckLine(const Warning& warning) {
    if (warning.kind == WarningKind::TextBreaksRule)
        return Fill("warning: %1$s; the window shows it changed, and veltrane-cli writes it "
                    "back only with a new value",
                    {Describe(warning)});
    return Fill("warning: %1$s", {Describe(warning)});
}

// Entries count from one and the array from zero, so entry 1 fills index 0; at() throws for an
// entry outside the array. When several warnings concern the same entry's path, the last one in
// the list is kept.
std::array<std::string, kUserEntries> PathSentences(const std::vector<Warning>& warnings) {
    std::array<std::string, kUserEntries> sentences;
    for (const Warning& warning : warnings)
        if (DisplayOf(warning.kind).onPathMark && warning.field.kind == Field::Kind::EntryPath)
            sentences.at(static_cast<std::size_t>(warning.field.entry - 1)) = Sentence(warning);
    return sentences;
}

// Each clause is put on a line of its own by a line break before it, which is why the pattern has
// no space or break between its colon and %2$s. A list with no warning to show on opening leaves
// the text empty, and so the notice.
std::string BrokenTextsNotice(const std::string& file, const std::vector<Warning>& warnings) {
    std::string broken;
    for (const Warning& warning : warnings)
        if (DisplayOf(warning.kind).onOpening)
            broken += "\n" + Describe(warning) + ".";
    if (broken.empty())
        return {};
    // TRANSLATORS: %2$s is the list of texts, each on a line of its own.
    return Fill("%1$s holds texts that a boot.ini made here cannot hold:%2$s\nThe window "
                "shows them as its edits can hold them, and \u201cMake boot.ini\u201d "
                "writes what it shows.",
                {file, broken});
}

std::string FromFileRefusal(const std::string& file, const Warning& warning,
                            const std::string& option) {
    // TRANSLATORS: %3$s is an option of veltrane-cli, such as --name1.
    return Fill("--from %1$s: %2$s; give %3$s a new value to write this file",
                {file, Describe(warning), option});
}

// With `unread` set the file's nature is unknown, so the question gives the reason for the failed
// read instead of saying that it is no boot.ini.
std::string NotABootIniQuestion(const std::string& file, const std::optional<FileFacts>& unread) {
    return unread ? Fill("%1$s could not be read (%2$s). Replace it?", {file, Reason(*unread)})
                  : Fill("%1$s is not a boot.ini. Replace it?", {file});
}

// The option is the third argument when a reason is given and the second when not, so the two
// patterns number it differently; keep each pattern in step with its own list.
std::string NotABootIniRefusal(const std::string& file, const std::string& option,
                               const std::optional<FileFacts>& unread) {
    // TRANSLATORS: the option is the one of veltrane-cli that replaces it anyway.
    return unread ? Fill("%1$s could not be read (%2$s); give %3$s to replace it anyway",
                         {file, Reason(*unread), option})
                  : Fill("%1$s is not a boot.ini; give %2$s to replace it anyway", {file, option});
}

} // namespace veltrane::words
