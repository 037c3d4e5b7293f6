// SPDX-License-Identifier: MIT
#include "words/history_words.h"

#include "errors/file_error.h"
#include "format/ansi_code_page.h"
#include "format/configuration_changes.h"
#include "format/configuration_fields.h"
#include "words/error_words.h"
#include "words/value_words.h"

#include <ctime>
#include <iterator>
#include <vector>

namespace veltrane::words {

namespace {

// Each field as the line of changes names it, in the order of its table; a field without its
// row does not compile.
constexpr const char* kChoiceLabels[] = {N_("boot default"), N_("selection default")};
static_assert(std::size(kChoiceLabels) == kChoiceFields.size());
// TRANSLATORS: %1$s is the entry's number, 1 to 4.
constexpr const char* kTextLabels[] = {N_("Entry %1$s's name"), N_("Entry %1$s's path")};
static_assert(std::size(kTextLabels) == kTextFields.size());
constexpr const char* kColorLabels[] = {N_("text colour"), N_("background colour")};
static_assert(std::size(kColorLabels) == kColorFields.size());

// A text of the file as a line shows it: control characters written out (\x1B).
std::string Shown(const std::string& ansi) {
    if (ansi.empty())
        // TRANSLATORS: an entry's name or path that holds no text.
        return Tr("(empty)");
    std::string shown;
    for (const char c : AnsiToUtf8(ansi)) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            // Not printf's "\\x%02X": the page's core would carry all of printf for it.
            constexpr char kDigits[] = "0123456789ABCDEF";
            shown += {'\\', 'x', kDigits[byte >> 4], kDigits[byte & 15]};
        } else {
            shown += c;
        }
    }
    return shown;
}

std::string Channels(const ColorChannels& color) {
    // TRANSLATORS: a colour's red, green and blue, each 0 to 31.
    return Fill("%1$s, %2$s, %3$s", {std::to_string(color.Red), std::to_string(color.Green),
                                     std::to_string(color.Blue)});
}

// One field's change: "Entry 2's name: PC-Link → Snes".
std::string Change(const FieldChange& change, const BootConfiguration& then,
                   const BootConfiguration& now) {
    std::string label, before, after;
    switch (change.table) {
    case FieldChange::Table::Choice: {
        const auto value = kChoiceFields[change.row].value;
        label = Tr(kChoiceLabels[change.row]);
        before = EntryDisplayName(then.*value);
        after = EntryDisplayName(now.*value);
        break;
    }
    case FieldChange::Table::Text: {
        const auto texts = kTextFields[change.row].texts;
        const auto i = static_cast<std::size_t>(change.entry - 1);
        label = Fill(kTextLabels[change.row], {std::to_string(change.entry)});
        before = Shown((then.*texts)[i]);
        after = Shown((now.*texts)[i]);
        break;
    }
    case FieldChange::Table::Color: {
        const auto color = kColorFields[change.row].color;
        label = Tr(kColorLabels[change.row]);
        before = Channels(then.*color);
        after = Channels(now.*color);
        break;
    }
    }
    // TRANSLATORS: a field, its value in the version kept, and its value in the file now.
    return Fill("%1$s: %2$s \u2192 %3$s", {label, before, after});
}

// The first letter up, where it is a plain one: the labels stand mid-sentence otherwise.
std::string Capitalised(std::string line) {
    if (!line.empty() && line[0] >= 'a' && line[0] <= 'z')
        line[0] = static_cast<char>(line[0] - 'a' + 'A');
    return line;
}

} // namespace

std::string VersionsTitle(const std::string& file) {
    return Fill("Earlier versions of %1$s", {file});
}

std::string NoVersions(const std::string& file) {
    return Fill("No earlier version of %1$s is kept: one is kept each time a save replaces it.",
                {file});
}

std::string ChangesLine(const BootConfiguration& then, const BootConfiguration& now) {
    const std::vector<FieldChange> changes = ChangedFields(then, now);
    if (changes.empty())
        return Tr("The same as the file now");
    std::string line;
    for (const FieldChange& change : changes) {
        if (!line.empty())
            // TRANSLATORS: between two changes of one line.
            line += Tr("; ");
        line += Change(change, then, now);
    }
    return Capitalised(line);
}

std::string DamagedVersion() {
    return Tr("Damaged: cut short or changed since it was kept, so it cannot be opened");
}

std::string VersionLine(VersionState state, const BootConfiguration* then, std::uint64_t size,
                        CurrentState now, const BootConfiguration* current) {
    switch (state) {
    case VersionState::Damaged:
        return DamagedVersion();
    case VersionState::NotBootIni:
        return Fill("Not a boot.ini: a file of %1$s that a save replaced", {SizeText(size)});
    case VersionState::BootIni:
        break;
    }
    switch (now) {
    case CurrentState::Missing:
        return Tr("A boot.ini; no file is at its name now");
    case CurrentState::NotBootIni:
        return Tr("A boot.ini; the file at its name now is not one");
    case CurrentState::BootIni:
        break;
    }
    return then && current ? ChangesLine(*then, *current) : std::string();
}

std::string KeptAt(std::int64_t seconds) {
    const auto time = static_cast<std::time_t>(seconds);
    std::tm local{};
    char text[32] = {};
    if (!::localtime_r(&time, &local) ||
        std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local) == 0)
        return std::to_string(seconds);
    return text;
}

std::string NoVersionKept(const std::string& file, const NotKeptFacts& facts) {
    switch (facts.why) {
    case NotKeptFacts::Why::TooLarge:
        return TooLargeToKeep(file, facts.size);
    case NotKeptFacts::Why::Unreadable:
    case NotKeptFacts::Why::NoHistory:
        break;
    }
    // TRANSLATORS: %2$s says why, as an error message does.
    return Fill("The save went on, but no earlier version of %1$s could be kept: %2$s",
                {file, facts.cause ? Reason(*facts.cause) : Tr("the history could not be used")});
}

std::string NoVersionKeptByBrowser(const std::string& file, bool full) {
    return Fill("The save went on, but no earlier version of %1$s could be kept: %2$s",
                {file, full ? Tr("the browser's storage for this page is full")
                            : Tr("the browser keeps nothing for this page")});
}

std::string TooLargeToKeep(const std::string& file, std::uint64_t size) {
    // TRANSLATORS: %2$s is the file's size, %3$s the most an earlier version holds (64 KB).
    return Fill("%1$s is %2$s, more than an earlier version holds (%3$s), so no earlier version "
                "of it is kept",
                {file, SizeText(size), SizeText(64 * 1024)});
}

std::string VersionsForgotten(const std::string& file, std::size_t count) {
    return Format(
        TrN("%2$s: %1$s earlier version forgotten", "%2$s: %1$s earlier versions forgotten", count),
        {std::to_string(count), file});
}

std::string NoSuchVersion(const std::string& file, std::uint64_t number) {
    return Fill("no version %1$s of %2$s is kept (veltrane-cli history lists them)",
                {std::to_string(number), file});
}

std::string VersionNotRestorable(const std::string& file, std::uint64_t number,
                                 VersionState state) {
    if (state == VersionState::Damaged)
        return Fill("version %1$s of %2$s is damaged, so it cannot be brought back",
                    {std::to_string(number), file});
    return Fill("version %1$s of %2$s is not a boot.ini, so it is not brought back",
                {std::to_string(number), file});
}

} // namespace veltrane::words
