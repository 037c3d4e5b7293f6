// SPDX-License-Identifier: MIT
#pragma once

#include "errors/error.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace veltrane {

// What the reader expected at the place where a file stopped being a boot.ini.
enum class Expected {
    BootDefaultLetter,
    SelectionDefaultLetter,
    LineEnd,
    LineFeed, // after a carriage return
    TextOrCarriageReturn,
    TextColorWordInPlaceOfLastLineFeed,
    WholeTextColorWord,
    WholeBackgroundColorWord,
    TextColorWordLowBit,
    BackgroundColorWordLowBit,
    ClosingCarriageReturnOrEnd,
    EndAfterClosingCarriageReturn,
    EndOfFile,
};

// What was there instead.
enum class Found { Byte, EndOfFile, MoreBytes };

struct FormatFacts {
    std::size_t offset = 0;
    Expected expected = Expected::EndOfFile;
    Found found = Found::EndOfFile;
    unsigned char byte = 0; // with Found::Byte
    std::string file{};     // empty for bytes that came from no file
    std::uint64_t size = 0; // with Found::MoreBytes: the file's whole size
};

// A file that is not a boot.ini as the writer makes it.
class BootIniFormatError : public Error {
public:
    explicit BootIniFormatError(FormatFacts facts);

    const FormatFacts& facts() const noexcept { return facts_; }
    std::size_t offset() const noexcept { return facts_.offset; }
    // The same error about a named file.
    BootIniFormatError InFile(const std::string& file) const;

private:
    FormatFacts facts_;
};

} // namespace veltrane
