// SPDX-License-Identifier: MIT
#include "cli/terminal_text.h"

#include "format/ansi_code_page.h"

#include <cstdio>

namespace veltrane::cli {

// Walks the text one UTF-8 character at a time, copying its bytes unchanged or writing an escape
// in their place.
std::string Escaped(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t offset = 0; offset < text.size();) {
        const std::size_t start = offset;
        const std::optional<char32_t> c = NextUtf8(text, offset);
        char escape[12];
        // Tested first, because c holds no character when decoding failed; the escape then shows
        // the byte at start.
        if (!c || *c < 32 || *c == 127) {
            std::snprintf(escape, sizeof escape, "\\x%02X",
                          static_cast<unsigned char>(text[start]));
            out += escape;
        } else if (*c >= 0x80 && *c <= 0x9F) {
            std::snprintf(escape, sizeof escape, "\\u%04X", static_cast<unsigned>(*c));
            out += escape;
        } else {
            out.append(text.substr(start, offset - start));
        }
    }
    return out;
}

} // namespace veltrane::cli
