// SPDX-License-Identifier: MIT
#include "format/boot_ini_parser.h"

#include "format/boot_ini_bytes.h"
#include "format/boot_ini_encoding.h"
#include "format/configuration_fields.h"
#include "format/text_rule.h"

#include <algorithm>
#include <cstdint>

namespace veltrane {

namespace {

constexpr char CR = kLineEnd[0];
constexpr char LF = kLineEnd[1];

// What each field of the table is expected as where it is missing or wrong, in the order of its
// table; a field without its row does not compile.
constexpr Expected kLetterExpected[] = {Expected::BootDefaultLetter,
                                        Expected::SelectionDefaultLetter};
static_assert(std::size(kLetterExpected) == kChoiceFields.size());
struct ColorWordExpected {
    Expected whole, lowBit;
};
constexpr ColorWordExpected kColorWordExpected[] = {
    {Expected::WholeTextColorWord, Expected::TextColorWordLowBit},
    {Expected::WholeBackgroundColorWord, Expected::BackgroundColorWordLowBit}};
static_assert(std::size(kColorWordExpected) == kColorFields.size());

// Thrown instead of a format error when the bytes end where a boot.ini would go on.
struct EndedEarly {};
// Thrown when a text breaks the rule and the parser was asked to hold texts to it.
struct BreaksRule {};

class Parser {
public:
    // With `prefix`, bytes that end early are not wrong, only short: EndedEarly says so. With
    // `textsKeepRule`, a text that breaks the rule throws BreaksRule.
    explicit Parser(std::string_view bytes, bool prefix = false, bool textsKeepRule = false)
        : bytes_(bytes), prefix_(prefix), textsKeepRule_(textsKeepRule) {}

    ParsedBootIni Parse() {
        ParsedBootIni result;
        BootConfiguration& c = result.configuration;
        // In the table's order, which is the file's.
        for (std::size_t f = 0; f < kChoiceFields.size(); ++f)
            c.*kChoiceFields[f].value =
                Letter(kLetterExpected[f], kChoiceFields[f].min == kBootSelector);
        LineEnd();
        for (std::size_t f = 0; f < kTextFields.size(); ++f) {
            auto& texts = c.*kTextFields[f].texts;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                texts[i] = Text();
                // The last line end is not always whole.
                if (f + 1 < kTextFields.size() || i + 1 < texts.size())
                    LineEnd();
            }
        }
        result.layout = LastLineEnd();
        for (std::size_t f = 0; f < kColorFields.size(); ++f)
            c.*kColorFields[f].color = ColorWord(kColorWordExpected[f]);
        if (pos_ < bytes_.size()) {
            if (bytes_[pos_] != kClosingByte)
                Fail(Expected::ClosingCarriageReturnOrEnd);
            ++pos_;
            result.layout.closingByte = true;
            if (pos_ < bytes_.size())
                Fail(Expected::EndAfterClosingCarriageReturn);
        }
        return result;
    }

private:
    [[noreturn]] void Fail(Expected expected) const {
        if (prefix_ && pos_ >= bytes_.size())
            throw EndedEarly{};
        FormatFacts facts{.offset = pos_, .expected = expected};
        if (pos_ < bytes_.size()) {
            facts.found = Found::Byte;
            facts.byte = static_cast<unsigned char>(bytes_[pos_]);
        }
        throw BootIniFormatError(facts);
    }

    int Letter(Expected expected, bool menuAllowed) {
        if (pos_ >= bytes_.size())
            Fail(expected);
        const int value = EntryOfLetter(bytes_[pos_]);
        if (value < 0 || (value == kBootSelector && !menuAllowed))
            Fail(expected);
        ++pos_;
        return value;
    }

    std::string Text() {
        const std::size_t start = pos_;
        const std::size_t end = std::min(bytes_.find(CR, pos_), bytes_.size());
        const std::size_t lineFeed = bytes_.find(LF, pos_);
        if (lineFeed < end) {
            pos_ = lineFeed;
            Fail(Expected::TextOrCarriageReturn);
        }
        pos_ = end;
        const std::string_view text = bytes_.substr(start, end - start);
        if (textsKeepRule_ && FindTextProblemInBytes(text))
            throw BreaksRule{};
        return std::string(text);
    }

    void LineEnd() {
        if (pos_ >= bytes_.size() || bytes_[pos_] != CR)
            Fail(Expected::LineEnd);
        ++pos_;
        if (pos_ >= bytes_.size() || bytes_[pos_] != LF)
            Fail(Expected::LineFeed);
        ++pos_;
    }

    // The last line feed is there only when the text part has even length; otherwise the text
    // colour word starts in its place. A colour word's low byte is odd, so never a line feed.
    BootIniLayout LastLineEnd() {
        if (pos_ >= bytes_.size() || bytes_[pos_] != CR)
            Fail(Expected::LineEnd);
        ++pos_;
        BootIniLayout layout;
        layout.textLength = pos_ + 1;
        layout.oddTextPart = layout.textLength % 2 == 1;
        const bool lineFeed = pos_ < bytes_.size() && bytes_[pos_] == LF;
        if (layout.oddTextPart && lineFeed)
            Fail(Expected::TextColorWordInPlaceOfLastLineFeed);
        if (!layout.oddTextPart) {
            if (!lineFeed)
                Fail(Expected::LineFeed);
            ++pos_;
        }
        return layout;
    }

    ColorChannels ColorWord(const ColorWordExpected& expected) {
        if (bytes_.size() - pos_ < 2) {
            // Half a word is a start as long as its low byte could begin one.
            if (prefix_ && (pos_ == bytes_.size() || (bytes_[pos_] & 1)))
                throw EndedEarly{};
            Fail(expected.whole);
        }
        const auto low = static_cast<unsigned char>(bytes_[pos_]);
        const auto high = static_cast<unsigned char>(bytes_[pos_ + 1]);
        if ((low & 1) == 0)
            Fail(expected.lowBit);
        pos_ += 2;
        return ChannelsOfDeviceWord(static_cast<std::uint16_t>(low | (high << 8)));
    }

    std::string_view bytes_;
    bool prefix_;
    bool textsKeepRule_;
    std::size_t pos_ = 0;
};

} // namespace

ParsedBootIni ParseBootIni(std::string_view bytes) {
    return Parser(bytes).Parse();
}

bool IsStartOfBootIni(std::string_view bytes) {
    try {
        Parser(bytes, true).Parse();
    } catch (const EndedEarly&) {
    } catch (const BootIniFormatError&) {
        return false;
    }
    return true;
}

bool IsStartOfSavedBootIni(std::string_view bytes) {
    try {
        Parser(bytes, true, true).Parse();
    } catch (const EndedEarly&) {
    } catch (const BreaksRule&) {
        return false;
    } catch (const BootIniFormatError&) {
        return false;
    }
    return true;
}

} // namespace veltrane
