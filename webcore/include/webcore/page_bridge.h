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
// The words the page shows that do not change: the caption, the fixed entries, the radio marks'
// and edits' names for screen readers, the "Done." box.
std::string PageWords();
// The window's start values, with their warnings.
std::string Defaults();

// The bytes of a boot.ini for a configuration; false with `bytes` holding the error's JSON.
bool Make(std::string_view configuration, std::string& bytes);
// A boot.ini's values and warnings ({"configuration", "notice"}), or the reader's error.
std::string Read(std::string_view bytes, const std::string& file);
// A text as the page's edits hold it.
std::string Fit(std::string_view utf8);
// What the values say for themselves: each bar's value and each preview's colour in words, and
// the warnings.
std::string Describe(std::string_view configuration);
// Where a radio group of the given size puts its buttons.
std::string Arrange(std::string_view group);
// A save the browser refused, by the name of its DOMException: the error as the window says it.
std::string WriteError(std::string_view failure);

} // namespace veltrane::page
