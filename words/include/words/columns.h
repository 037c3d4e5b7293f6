// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrane::words {

// How many columns UTF-8 text takes on a terminal: two for the wide letters of East Asian
// scripts (Hangul, kana, ideographs, full-width forms), none for combining marks, one for the
// rest, a byte that is no UTF-8 included.
std::size_t Columns(std::string_view utf8);

// `text` followed by spaces up to `columns` columns; as it is when it is that wide already.
std::string PaddedTo(std::string_view text, std::size_t columns);

} // namespace veltrane::words
