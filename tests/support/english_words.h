// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <vector>

namespace veltrane::test {

// The words of plain English in a text shown under the pseudo-language, whose every message
// has accented letters: a sentence that did not go through the catalogue. Words that stay as
// they are in every language are left out: those holding a digit, '.', '/', '\', '@' or '%',
// options (-x, --name), and the `kept` texts (values, the device's names).
std::vector<std::string> EnglishWords(std::string text, const std::vector<std::string>& kept = {});

} // namespace veltrane::test
