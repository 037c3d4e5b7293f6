// SPDX-License-Identifier: MIT
#include "words/columns.h"

#include "format/ansi_code_page.h"

namespace veltrane::words {

namespace {

// Unicode's East Asian Wide and Fullwidth characters, by block.
bool IsWide(char32_t c) {
    // U+303F and U+3040 lie between the ranges and count as one column.
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0x303E) ||
           (c >= 0x3041 && c <= 0x33FF) || (c >= 0x3400 && c <= 0x4DBF) ||
           (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xA000 && c <= 0xA4CF) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xAC00 && c <= 0xD7A3) ||
           (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) ||
           (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF) ||
           (c >= 0x20000 && c <= 0x3FFFD);
}

// Marks that sit on the character before them, and the joiners.
bool TakesNoColumn(char32_t c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
           (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) ||
           (c >= 0xFE20 && c <= 0xFE2F) || c == 0x200B || c == 0x200C || c == 0x200D ||
           (c >= 0xFE00 && c <= 0xFE0F);
}

} // namespace

std::size_t Columns(std::string_view utf8) {
    std::size_t columns = 0;
    // The loop has no step of its own: NextUtf8 must move offset forward, also when it yields no
    // character. Such a place counts as one column. An "e", U+0301 and U+4E2D take 1 + 0 + 2 = 3.
    for (std::size_t offset = 0; offset < utf8.size();) {
        const std::optional<char32_t> c = NextUtf8(utf8, offset);
        columns += !c ? 1 : TakesNoColumn(*c) ? 0 : IsWide(*c) ? 2 : 1;
    }
    return columns;
}

std::string PaddedTo(std::string_view text, std::size_t columns) {
    std::string padded(text);
    const std::size_t taken = Columns(text);
    // The test also keeps the unsigned subtraction from wrapping. Text that is already wide enough
    // is returned whole, never cut. U+4E2D padded to 4 gets two spaces, since its two columns
    // count and not its three bytes.
    if (taken < columns)
        padded.append(columns - taken, ' ');
    return padded;
}

} // namespace veltrane::words
