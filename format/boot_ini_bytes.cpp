// SPDX-License-Identifier: MIT
#include "format/boot_ini_bytes.h"

#include "format/boot_ini_encoding.h"
#include "format/configuration_fields.h"

#include <cstdint>

namespace veltrane {

namespace {
void AppendLowByteFirst(std::string& bytes, std::uint16_t word) {
    bytes += static_cast<char>(word & 0xFF);
    bytes += static_cast<char>(word >> 8);
}
} // namespace

std::string BootIniBytes(const BootConfiguration& c) {
    // Line 1, the colour words and the closing byte, then each text with its line end.
    std::size_t size = kFirstLineSize + kColorWordsSize + 1;
    for (const TextField& field : kTextFields)
        for (const std::string& text : c.*field.texts)
            size += text.size() + kLineEnd.size();
    std::string bytes;
    bytes.reserve(size);
    // Each field in the order of the table, which is the file's.
    for (const ChoiceField& field : kChoiceFields)
        bytes += EntryLetter(c.*field.value);
    bytes += kLineEnd;
    for (const TextField& field : kTextFields)
        for (const std::string& text : c.*field.texts) {
            bytes += text;
            bytes += kLineEnd;
        }
    // The colour words go at the last whole 2-byte record of the text: for an odd text part that
    // is over the final line feed. The device reads exactly this layout.
    bytes.resize(bytes.size() / 2 * 2);
    for (const ColorField& field : kColorFields)
        AppendLowByteFirst(bytes, DeviceColorWord(c.*field.color));
    // The closing carriage return goes after the words, so that it overwrites nothing.
    bytes += kClosingByte;
    return bytes;
}

} // namespace veltrane
