// SPDX-License-Identifier: MIT
#include "words/value_words.h"

#include "format/boot_configuration.h"

namespace veltrane::words {

std::string EntryDisplayName(int value) {
    if (value == kBootSelector)
        return "Boot selector";
    if (!IsFixedEntry(value))
        return "Entry " + std::to_string(value);
    return kFixedEntryNames.at(static_cast<std::size_t>(value) - kUserEntries - 1);
}

namespace {
std::string Entry(int value, const std::string& entryName) {
    return EntryDisplayName(value) + (entryName.empty() ? "" : ", " + entryName);
}

std::string ChannelName(Channel channel) {
    switch (channel) {
    case Channel::Red:
        return "Red";
    case Channel::Green:
        return "Green";
    case Channel::Blue:
        return "Blue";
    }
    return {};
}
} // namespace

std::string BootDefaultMarkName(int value, const std::string& entryName) {
    return "Boot default: " + Entry(value, entryName);
}

std::string SelectionDefaultMarkName(int value, const std::string& entryName) {
    return "Selection default: " + Entry(value, entryName);
}

std::string PositionInGroup(int index, int count) {
    return std::to_string(index + 1) + " of " + std::to_string(count);
}

std::string EditName(const Field& field) {
    const std::string entry = std::to_string(field.entry);
    return (field.kind == Field::Kind::EntryName ? "Name of entry " : "Path of entry ") + entry;
}

std::string BarValue(Channel channel, unsigned value) {
    return ChannelName(channel) + " " + std::to_string(value) + " of " +
           std::to_string(kChannelMax);
}

std::string PreviewColorText(PlatformColor color) {
    const ColorChannels c = ChannelsOfPreview(color);
    const std::string max = std::to_string(kChannelMax);
    return "Red " + std::to_string(c.Red) + ", green " + std::to_string(c.Green) + ", blue " +
           std::to_string(c.Blue) + " of " + max;
}

} // namespace veltrane::words
