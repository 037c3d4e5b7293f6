// SPDX-License-Identifier: MIT
#include "words/value_words.h"

#include "format/boot_configuration.h"
#include "format/configuration_fields.h"
#include "words/catalogue.h"

#include <iterator>

namespace veltrane::words {

// Words entries, controls and colours for the window and for screen readers. Both mark names go
// through Entry, which starts from the display name and adds the user's own name when there is
// one. Patterns are handed over in English and translated by Fill as the values go in, so a
// pattern picked beforehand is marked with N_ rather than translated.
std::string EntryDisplayName(int value) {
    if (value == kBootSelector)
        return Tr("Boot selector");
    if (!IsFixedEntry(value))
        return Fill("Entry %1$s", {std::to_string(value)});
    // The device's own names, the same in every language.
    return kFixedEntryNames.at(static_cast<std::size_t>(value) - kUserEntries - 1);
}

namespace {
std::string Entry(int value, const std::string& entryName) {
    if (entryName.empty())
        return EntryDisplayName(value);
    // TRANSLATORS: an entry ("Entry 1") and the name the user gave it.
    return Fill("%1$s, %2$s", {EntryDisplayName(value), entryName});
}
} // namespace

std::string BootDefaultMarkName(int value, const std::string& entryName) {
    return Fill("Boot default: %1$s", {Entry(value, entryName)});
}

std::string SelectionDefaultMarkName(int value, const std::string& entryName) {
    return Fill("Selection default: %1$s", {Entry(value, entryName)});
}

std::string PositionInGroup(int index, int count) {
    // The index counts from zero: index 1 with count 9 reads "2 of 9".
    return Fill("%1$s of %2$s", {std::to_string(index + 1), std::to_string(count)});
}

namespace {
// Each text field's edit, as screen readers name it, in the order of its table; a field without
// its row does not compile.
constexpr const char* kEditNames[] = {N_("Name of entry %1$s"), N_("Path of entry %1$s")};
static_assert(std::size(kEditNames) == kTextFields.size());
} // namespace

std::string EditName(const Field& field) {
    return Fill(kEditNames[TextFieldIndex(field.kind)], {std::to_string(field.entry)});
}

std::string BarValue(Channel channel, unsigned value) {
    // Red's pattern stands unless the channel is green or blue.
    const char* pattern = N_("Red %1$s of %2$s");
    if (channel == Channel::Green)
        pattern = N_("Green %1$s of %2$s");
    else if (channel == Channel::Blue)
        pattern = N_("Blue %1$s of %2$s");
    return Fill(pattern, {std::to_string(value), std::to_string(kChannelMax)});
}

std::string PreviewColorText(PlatformColor color) {
    const ColorChannels c = ChannelsOfPreview(color);
    const std::string max = std::to_string(kChannelMax);
    return Fill("Red %1$s, green %2$s, blue %3$s of %4$s",
                {std::to_string(c.Red), std::to_string(c.Green), std::to_string(c.Blue), max});
}

} // namespace veltrane::words
