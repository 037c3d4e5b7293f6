// SPDX-License-Identifier: MIT
#include "core/ansi_code_page.h"

#include <algorithm>
#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace veltrane {

namespace {

// Converts between UTF-8 and Windows-1252 with iconv, stepping in by hand where iconv stops. Both
// directions run the same loop: convert as far as possible, settle one refused character, drop it
// and go on with the rest.
bool IsUndefinedInAnsi(unsigned value) {
    return value == 0x81 || value == 0x8D || value == 0x8F || value == 0x90 || value == 0x9D;
}

// A byte that can start no sequence counts as 1, so the caller's loop moves on whatever the input.
std::size_t Utf8SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead & 0xE0) == 0xC0)
        return 2;
    if ((lead & 0xF0) == 0xE0)
        return 3;
    if ((lead & 0xF8) == 0xF0)
        return 4;
    return 1;
}

class Converter {
public:
    // When this throws, the destructor does not run, so a descriptor that was never opened is not
    // closed.
    Converter(const char* to, const char* from) : cd_(::iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("no converter from ") + from + " to " + to);
    }
    ~Converter() { ::iconv_close(cd_); }
    // A copy would close the same descriptor twice.
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts as much as it can; returns how much of `in` it did not take.
    std::string_view Convert(std::string_view in, std::string& out) {
        char* inPtr = const_cast<char*>(in.data());
        std::size_t inLeft = in.size();
        char buffer[256];
        while (inLeft > 0) {
            char* outPtr = buffer;
            std::size_t outLeft = sizeof buffer;
            const std::size_t rc = ::iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
            // E2BIG only means that the buffer is full, so the loop goes on with it emptied. After
            // another error inPtr stands at the sequence that was refused.
            if (rc == static_cast<std::size_t>(-1) && errno != E2BIG)
                break;
        }
        return {inPtr, inLeft};
    }

private:
    iconv_t cd_;
};

} // namespace

std::string Utf8ToAnsi(std::string_view utf8) {
    Converter converter("WINDOWS-1252", "UTF-8");
    std::string out;
    while (!utf8.empty()) {
        utf8 = converter.Convert(utf8, out);
        if (utf8.empty())
            break;
        const auto lead = static_cast<unsigned char>(utf8[0]);
        // A sequence cut off at the end is shorter than its lead byte says, and remove_prefix must
        // not go past the end.
        const std::size_t length = std::min(Utf8SequenceLength(lead), utf8.size());
        // U+0080..U+00BF is C2 followed by the code point itself.
        const bool kept =
            length == 2 && lead == 0xC2 && IsUndefinedInAnsi(static_cast<unsigned char>(utf8[1]));
        out += kept ? utf8[1] : '?';
        utf8.remove_prefix(length);
    }
    return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
    Converter converter("UTF-8", "WINDOWS-1252");
    std::string out;
    while (!ansi.empty()) {
        ansi = converter.Convert(ansi, out);
        if (ansi.empty())
            break;
        // Writes the byte's value as a two-byte character: 0x81 becomes C2 81, which Utf8ToAnsi
        // turns back into 0x81.
        const auto value = static_cast<unsigned char>(ansi[0]);
        out += static_cast<char>(0xC0 | (value >> 6));
        out += static_cast<char>(0x80 | (value & 0x3F));
        ansi.remove_prefix(1);
    }
    return out;
}

} // namespace veltrane
