// SPDX-License-Identifier: MIT
#include "history/version_file.h"

#include <charconv>
#include <cstdio>
#include <optional>

namespace veltrane {

namespace {

// Turns a version into the contents of one file, and back. EncodeVersion writes this first line,
// then named header lines in a fixed order, an empty line and the raw bytes. DecodeVersion reads
// the lines in the same order, `at` carrying the position from one Line call to the next, so the
// two must change together. It checks the values before filling in a Version; a failed check gives
// a damaged one that holds just the number asked for.
constexpr std::string_view kMagic = "veltrane version 1\n";

// Paths may hold any byte: all but printable ASCII (and the escape itself) as %XX.
std::string Escaped(std::string_view text) {
    std::string escaped;
    for (const unsigned char c : text) {
        // Spaces are escaped as well, and so are line feeds, which would end a header line early:
        // "a b%" becomes "a%20b%25".
        if (c > 0x20 && c < 0x7F && c != '%') {
            escaped += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            escaped += hex;
        }
    }
    return escaped;
}

std::optional<std::string> Unescaped(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            plain += text[i];
            continue;
        }
        unsigned value = 0;
        // Both digits must be there: "%4" at the end fails here, and "%4G" below, where from_chars
        // stops at the G.
        if (i + 2 >= text.size())
            return std::nullopt;
        const auto [end, error] =
            std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
        if (error != std::errc() || end != text.data() + i + 3)
            return std::nullopt;
        plain += static_cast<char>(value);
        i += 2;
    }
    return plain;
}

template <typename Number> std::optional<Number> NumberOf(std::string_view text, int base = 10) {
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    // The whole text must be the number: "12x" gives nothing, nor does a value too large for the
    // type.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Reads "name: value\n" at `at`, moving past it.
std::optional<std::string_view> Line(std::string_view file, std::size_t& at,
                                     std::string_view name) {
    // `at` only ever moves to just after a line feed that was found, so it stays within the file
    // and substr does not throw. The second substr runs only once the name has matched.
    if (file.substr(at, name.size()) != name || file.substr(at + name.size(), 2) != ": ")
        return std::nullopt;
    const std::size_t start = at + name.size() + 2;
    const std::size_t end = file.find('\n', start);
    if (end == std::string_view::npos)
        return std::nullopt;
    at = end + 1;
    return file.substr(start, end - start);
}

std::string Hex(std::uint64_t value) {
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(value));
    return hex;
}

} // namespace

std::uint64_t Fnv1a(std::string_view bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ULL;
    for (const unsigned char c : bytes) {
        // FNV-1a needs the xor before the multiplication, which wraps at 64 bits. Stored checksums
        // and the names of history folders both rest on this result.
        hash ^= c;
        hash *= 0x100000001b3ULL;
    }
    return hash;
}

std::string EncodeVersion(const Version& v) {
    std::string file(kMagic);
    file += "number: " + std::to_string(v.number) + "\n";
    // The nanoseconds are a plain count, not a decimal fraction: 5 of them after second 12 are
    // written "12.5" and read back as 5.
    file += "time: " + std::to_string(v.seconds) + "." + std::to_string(v.nanoseconds) + "\n";
    file += "path: " + Escaped(v.key.path) + "\n";
    file += "volume: " + Escaped(v.key.volume) + "\n";
    file += "inside: " + Escaped(v.key.inside) + "\n";
    file += "size: " + std::to_string(v.bytes.size()) + "\n";
    file += "checksum: " + Hex(Fnv1a(v.bytes)) + "\n\n";
    file += v.bytes;
    return file;
}

Version DecodeVersion(std::string_view file, std::uint64_t number) {
    Version damaged;
    damaged.number = number;
    damaged.damaged = true;
    if (file.substr(0, kMagic.size()) != kMagic)
        return damaged;
    std::size_t at = kMagic.size();
    const auto numberLine = Line(file, at, "number");
    const auto time = Line(file, at, "time");
    const auto path = Line(file, at, "path");
    const auto volume = Line(file, at, "volume");
    const auto inside = Line(file, at, "inside");
    const auto size = Line(file, at, "size");
    const auto checksum = Line(file, at, "checksum");
    if (!numberLine || !time || !path || !volume || !inside || !size || !checksum ||
        file.substr(at, 1) != "\n")
        return damaged;
    ++at;
    Version v;
    const auto written = NumberOf<std::uint64_t>(*numberLine);
    // Without a dot, substr takes the whole text as the seconds, and the nanoseconds are 0.
    const std::size_t dot = time->find('.');
    const auto seconds = NumberOf<std::int64_t>(time->substr(0, dot));
    const auto nanoseconds = dot == std::string_view::npos
                                 ? std::optional<std::uint32_t>(0)
                                 : NumberOf<std::uint32_t>(time->substr(dot + 1));
    // Compared below with what is left after the header, which shows a file cut short or added to.
    const auto length = NumberOf<std::uint64_t>(*size);
    const auto sum = NumberOf<std::uint64_t>(*checksum, 16);
    auto fullPath = Unescaped(*path), volumeName = Unescaped(*volume), within = Unescaped(*inside);
    // Its own number, as its name says: a file copied over another's name is not that version.
    if (!written || *written != number || !seconds || !nanoseconds || *nanoseconds >= 1000000000 ||
        !length || !sum || !fullPath || !volumeName || !within || *length != file.size() - at)
        return damaged;
    v.bytes = std::string(file.substr(at));
    // The length has matched by now, so this finds bytes changed in place.
    if (Fnv1a(v.bytes) != *sum)
        return damaged;
    v.number = number;
    v.seconds = *seconds;
    v.nanoseconds = *nanoseconds;
    v.key = {std::move(*fullPath), std::move(*volumeName), std::move(*within)};
    return v;
}

} // namespace veltrane
