// SPDX-License-Identifier: MIT
#include "core/boot_ini_reader.h"

#include <algorithm>
#include <cstdint>

namespace veltrane {

namespace {

// Reads the bytes of a boot.ini strictly from front to back into a configuration and a note of its
// layout. One parser with a single position takes the entry letters, names, paths, colour words
// and closing byte in file order. A step moves the position past what it has read or fails where
// it stands, so an error's offset is the place that did not fit. In prefix mode the same parser
// tells whether a partial file could still become a whole one, by keeping bytes that run out apart
// from bytes that are wrong.
constexpr char CR = 13;
constexpr char LF = 10;

std::string Describe(std::string_view bytes, std::size_t offset) {
    if (offset >= bytes.size())
        return "the end of the file";
    return "byte " + std::to_string(static_cast<unsigned char>(bytes[offset]));
}

// Thrown instead of a format error when the bytes end where a boot.ini would go on.
struct EndedEarly {};

class Parser {
public:
    // With `prefix`, bytes that end early are not wrong, only short: EndedEarly says so.
    explicit Parser(std::string_view bytes, bool prefix = false) : bytes_(bytes), prefix_(prefix) {}

    ParsedBootIni Parse() {
        ParsedBootIni result;
        BootConfiguration& c = result.configuration;
        c.BootDefault =
            Letter("the boot default entry letter (a..h, or z for the boot selector)", true);
        c.SelectionDefault = Letter("the selection default entry letter (a..h)", false);
        LineEnd();
        for (int k = 0; k < 4; ++k) {
            c.EntryNames[static_cast<std::size_t>(k)] = Text();
            LineEnd();
        }
        for (int k = 0; k < 3; ++k) {
            c.EntryPaths[static_cast<std::size_t>(k)] = Text();
            LineEnd();
        }
        // The fourth path stays out of the loop because its line feed may be missing, which
        // LineEnd would refuse.
        c.EntryPaths[3] = Text();
        result.layout = LastLineEnd();
        c.TextColor = ColorWord("the text colour word");
        c.BackgroundColor = ColorWord("the background colour word");
        // The file may end right after the colours; otherwise exactly one carriage return may
        // follow.
        if (pos_ < bytes_.size()) {
            if (bytes_[pos_] != CR)
                Fail("the closing carriage return (13) or the end of the file");
            ++pos_;
            result.layout.closingByte = true;
            if (pos_ < bytes_.size())
                Fail("the end of the file after the closing carriage return");
        }
        return result;
    }

private:
    // Does not return, which is why Letter can leave its value unset on that branch. The error
    // describes the byte at pos_, so a caller sets the position before calling.
    [[noreturn]] void Fail(const std::string& expected) const {
        if (prefix_ && pos_ >= bytes_.size())
            throw EndedEarly{};
        throw BootIniFormatError(pos_, expected, Describe(bytes_, pos_));
    }

    int Letter(const std::string& expected, bool menuAllowed) {
        if (pos_ >= bytes_.size())
            Fail(expected);
        const char letter = bytes_[pos_];
        int value;
        // 'a' is 97, so the letters a..h give 1..8.
        if (letter >= 'a' && letter <= 'h')
            value = letter - 96;
        else if (letter == 'z' && menuAllowed)
            value = 0;
        else
            Fail(expected);
        ++pos_;
        return value;
    }

    std::string Text() {
        const std::size_t start = pos_;
        // Without a carriage return find gives npos, which min turns into the end of the bytes;
        // the step after Text then reports the missing line end.
        const std::size_t end = std::min(bytes_.find(CR, pos_), bytes_.size());
        const std::size_t lineFeed = bytes_.find(LF, pos_);
        // A missing line feed is npos and never below end, so only one inside the text fails.
        // Moving pos_ there makes the error point at it.
        if (lineFeed < end) {
            pos_ = lineFeed;
            Fail("text or a carriage return (13); a line feed alone ends no line");
        }
        pos_ = end;
        return std::string(bytes_.substr(start, end - start));
    }

    void LineEnd() {
        if (pos_ >= bytes_.size() || bytes_[pos_] != CR)
            Fail("a line end (13, 10)");
        ++pos_;
        if (pos_ >= bytes_.size() || bytes_[pos_] != LF)
            Fail("a line feed (10) after the carriage return");
        ++pos_;
    }

    // The last line feed is there only when the text part has even length; otherwise the text
    // colour word starts in its place. A colour word's low byte is odd, so never a line feed.
    BootIniLayout LastLineEnd() {
        if (pos_ >= bytes_.size() || bytes_[pos_] != CR)
            Fail("a line end (13, 10)");
        ++pos_;
        BootIniLayout layout;
        // Counts the final line feed whether or not it is there. With the carriage return at
        // offset 99 the length is 101, odd, and the colour word starts at 100; with it at 100 the
        // length is 102, the line feed sits at 101 and the word starts at 102. Either way the word
        // has an even offset.
        layout.textLength = pos_ + 1;
        layout.oddTextPart = layout.textLength % 2 == 1;
        const bool lineFeed = pos_ < bytes_.size() && bytes_[pos_] == LF;
        if (layout.oddTextPart && lineFeed)
            Fail("the text colour word in place of the last line feed (the text part is odd)");
        if (!layout.oddTextPart) {
            if (!lineFeed)
                Fail("a line feed (10) after the carriage return");
            ++pos_;
        }
        return layout;
    }

    ColorChannels ColorWord(const std::string& what) {
        // pos_ never passes the end, so this subtraction cannot wrap.
        if (bytes_.size() - pos_ < 2) {
            // Half a word is a start as long as its low byte could begin one.
            if (prefix_ && (pos_ == bytes_.size() || (bytes_[pos_] & 1)))
                throw EndedEarly{};
            Fail(what + " (2 bytes)");
        }
        const auto low = static_cast<unsigned char>(bytes_[pos_]);
        const auto high = static_cast<unsigned char>(bytes_[pos_ + 1]);
        if ((low & 1) == 0)
            Fail(what + " with its lowest bit set");
        // The low byte comes first. C1 07 makes 0x07C1, which splits into red 0, green 31 and blue
        // 0, the reverse of DeviceColorWord.
        const std::uint16_t word = static_cast<std::uint16_t>(low | (high << 8));
        pos_ += 2;
        return {static_cast<unsigned>(word >> 11) & 31u, static_cast<unsigned>(word >> 6) & 31u,
                static_cast<unsigned>(word >> 1) & 31u};
    }

    // Only a view: the caller's bytes must outlive the parser.
    std::string_view bytes_;
    bool prefix_;
    std::size_t pos_ = 0;
};

} // namespace

BootIniFormatError::BootIniFormatError(std::size_t offset, const std::string& expected,
                                       const std::string& found, const std::string& file)
    : std::runtime_error("Not a boot.ini: at byte " + std::to_string(offset) +
                         (file.empty() ? "" : " of " + file) + ", expected " + expected +
                         ", found " + found),
      offset_(offset), expected_(expected), found_(found) {}

// Builds the message anew from the stored parts, as what() cannot be changed once made.
BootIniFormatError BootIniFormatError::InFile(const std::string& file) const {
    return BootIniFormatError(offset_, expected_, found_, file);
}

ParsedBootIni ParseBootIni(std::string_view bytes) {
    return Parser(bytes).Parse();
}

bool IsStartOfBootIni(std::string_view bytes) {
    // Running out of bytes is caught and falls through to true, so empty input counts as a start
    // as well.
    try {
        Parser(bytes, true).Parse();
    } catch (const EndedEarly&) {
    } catch (const BootIniFormatError&) {
        return false;
    }
    return true;
}

} // namespace veltrane
