// SPDX-License-Identifier: MIT
#pragma once

#include "format/field.h"
#include "format/screen_color.h"

#include <string>

namespace veltrane::words {

// What the window calls a boot menu choice: "Boot selector" for kBootSelector, "Entry n" for
// the user's entries, the fixed entry's name for the device's own.
std::string EntryDisplayName(int value);

// The two radio marks of a row, as screen readers hear them: "Boot default: Entry 1", and with
// a user entry's current name, "Boot default: Entry 1, GPFM 1.5b".
std::string BootDefaultMarkName(int value, const std::string& entryName = {});
std::string SelectionDefaultMarkName(int value, const std::string& entryName = {});

// Where a control stands among its group's, counted from one: "2 of 9".
std::string PositionInGroup(int index, int count);

// An edit of a name or path, as screen readers hear it: "Name of entry 1".
std::string EditName(const Field& field);

enum class Channel { Red, Green, Blue };

// A bar's value in words, for its tooltip and screen readers: "Red 12 of 31".
std::string BarValue(Channel channel, unsigned value);

// A preview in words for screen readers, on the bars' scale (the shape's own white counts as
// 31): "Red 31, green 0, blue 0 of 31". The window and the page both say it so.
std::string PreviewColorText(PlatformColor color);

} // namespace veltrane::words
