// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace veltrane::page {

// What the page asks of the core, JSON in and JSON out, every name and value in the shape of
// json/configuration_json.h. Failures come back as {"error": {"kind", "code", "message"}}.

// The facts the page lays itself out by: channel maximum, entry counts, the layout's text
// height, and the version.
std::string Constants();
// Speaks the language of a catalogue the page loaded beside it: {"language": "de",
// "plural_forms": the header's "nplurals=2; plural=(n != 1);", "messages": {text: [its
// translation, one a plural form]}}, a text with a context being the context, 0x04 and the text.
// Anything else, or null, is English. Returns the language now spoken ("" for English).
std::string UseLanguage(std::string_view catalogue);
// The words the page shows that do not change: the caption, the fixed entries, the radio marks'
// and edits' names for screen readers, the "Done." box, the menu's commands, and what it says of
// folders it cannot use.
std::string PageWords();
// The window's start values, with their warnings.
std::string Defaults();

// The bytes of a boot.ini for a configuration; false with `bytes` holding the error's JSON.
bool Make(std::string_view configuration, std::string& bytes);
// A boot.ini's values and warnings ({"configuration", "notice"}), or the reader's error.
std::string Read(std::string_view bytes, const std::string& file);
// A text as the page's edits hold it.
std::string Fit(std::string_view utf8);
// A text typed or pasted into an edit, as the window's edits take it: {"text": its first line,
// fitted, "notice": what that changed, as the window's note says it, or ""}.
std::string FitTyped(std::string_view utf8);
// What the values say for themselves: each bar's value and each preview's colour in words, and
// the warnings.
std::string Describe(std::string_view configuration);
// Where a radio group of the given size puts its buttons.
std::string Arrange(std::string_view group);
// The entries' paths against a card the page lists itself, from the request {"paths": [four
// texts], "root": the card's name, "folders": {folder: [{"name", "folder"}] or null}}, folders
// named by the card's names joined by '/' ("" is the root, null could not be listed):
// {"entries": [{"on_card": true, false or null, "words": the mark's sentence or ""}],
//  "to_list": [folders the page has yet to list before the answers are whole],
//  "card": which card this is, with the files in the folders listed ("Card: card, 12 files")}.
std::string CardCheck(std::string_view request);
// What completes a path being typed, from {"typed", "folders"} as above:
// {"proposals": [...], "to_list": a folder to list first, or null}.
std::string CardComplete(std::string_view request);
// An earlier version the page keeps of a file it made, as the window lists it, from {"file",
// "now": the newest's values, "then": the earlier one's values, or null}: {"title", "none": what
// the list says where there is no version, "line": what changed from it to the newest}.
std::string Versions(std::string_view request);
// Why the browser kept no version of a file the page made, by the name of the exception its
// storage threw ({"name", "file"}): {"message"}.
std::string VersionNotKept(std::string_view request);
// A file the browser would not read or write, by the name of its DOMException ({"name", "file",
// "reading"}): the error as the window says it.
std::string FileFailure(std::string_view failure);

} // namespace veltrane::page
