// SPDX-License-Identifier: MIT
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

// The device's texts are bytes in Windows-1252.

// The byte Windows-1252 has for a character. The five bytes it leaves undefined come back from
// the C1 controls of the same value, so that decoding and encoding again gives the same bytes.
std::optional<unsigned char> AnsiByteFor(char32_t character);
// The character a byte stands for, each of the five undefined bytes giving that C1 control.
char32_t CharacterForAnsi(unsigned char byte);

// The next character of UTF-8 text at `offset`, which moves past it; none for a byte that
// starts no valid sequence (overlong forms and surrogates included), which moves past that byte.
std::optional<char32_t> NextUtf8(std::string_view utf8, std::size_t& offset);
void AppendUtf8(std::string& utf8, char32_t character);

// A character it cannot hold, and each byte that is not UTF-8, becomes '?'.
std::string Utf8ToAnsi(std::string_view utf8);
// Every byte decodes.
std::string AnsiToUtf8(std::string_view ansi);

} // namespace veltrane
