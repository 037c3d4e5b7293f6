// SPDX-License-Identifier: MIT
#include "format/ansi_code_page.h"

#include <array>

namespace veltrane {

namespace {

// Bytes 0x80..0x9F; the others stand for the code point of their own value.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

// Byte 0x85 takes index 5 of the table and gives 0x2026, while 0xE9 lies outside the table's range
// and stays 0xE9.
char32_t CharacterForAnsi(unsigned char byte) {
    return byte >= 0x80 && byte <= 0x9F ? kHighControls[byte - 0x80] : char32_t{byte};
}

// The reverse of CharacterForAnsi, by a linear search of the table. Characters 0x80 to 0x9F skip
// the shortcut on purpose: 0x81 is in the table and gets its own byte back, but 0x80 is not and
// gives no byte.
std::optional<unsigned char> AnsiByteFor(char32_t character) {
    if (character < 0x80 || (character >= 0xA0 && character <= 0xFF))
        return static_cast<unsigned char>(character);
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == character)
            return static_cast<unsigned char>(0x80 + i);
    return std::nullopt;
}

// Reads one character at `offset`, which must be below the size, and moves `offset` past it. Bad
// input moves it by one byte only, so a caller's loop still ends and tries again at the very next
// byte.
std::optional<char32_t> NextUtf8(std::string_view utf8, std::size_t& offset) {
    const auto lead = static_cast<unsigned char>(utf8[offset]);
    std::size_t length;
    char32_t value;
    char32_t smallest;
    if (lead < 0x80) {
        ++offset;
        return lead;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1F, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0F, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07, smallest = 0x10000;
    } else {
        ++offset;
        return std::nullopt;
    }
    if (utf8.size() - offset < length) {
        ++offset;
        return std::nullopt;
    }
    for (std::size_t i = 1; i < length; ++i) {
        const auto next = static_cast<unsigned char>(utf8[offset + i]);
        if ((next & 0xC0) != 0x80) {
            ++offset;
            return std::nullopt;
        }
        // Each following byte adds six bits: for E2 82 AC the value goes from 0x2 to 0x82 to
        // 0x20AC.
        value = (value << 6) | (next & 0x3F);
    }
    // Refuses values spelled with more bytes than they need (C0 80 would give 0), values past the
    // end of Unicode, and surrogates, which UTF-8 may not carry.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        ++offset;
        return std::nullopt;
    }
    offset += length;
    return value;
}

void AppendUtf8(std::string& utf8, char32_t c) {
    if (c < 0x80) {
        utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (c >> 18));
        utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t offset = 0; offset < utf8.size();) {
        const std::optional<char32_t> character = NextUtf8(utf8, offset);
        const std::optional<unsigned char> byte =
            character ? AnsiByteFor(*character) : std::nullopt;
        out += byte ? static_cast<char>(*byte) : '?';
    }
    return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    // Only a lower bound: byte 0x80 alone grows to three bytes.
    out.reserve(ansi.size());
    for (const char byte : ansi)
        AppendUtf8(out, CharacterForAnsi(static_cast<unsigned char>(byte)));
    return out;
}

} // namespace veltrane
