// SPDX-License-Identifier: MIT
// The core as the web page calls it: plain C functions over UTF-8 strings and byte buffers, so
// that the page's bytes come from the same code as the desktop tool's. A result stays in one
// buffer the module owns until the next call.
#include "core/ansi_code_page.h"
#include "core/boot_configuration.h"
#include "core/boot_ini_layout.h"
#include "core/boot_ini_reader.h"
#include "core/boot_ini_text.h"
#include "core/color_contrast.h"
#include "core/file_error.h"
#include "core/in_out_error.h"
#include "ui/preview_color.h"
#include "ui/radio_group_layout.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <emscripten/emscripten.h>
#include <string>
#include <vector>
#include <veltrane/config.h>

namespace {

std::string result;

const char* Result(std::string text) {
    result = std::move(text);
    return result.c_str();
}

std::vector<std::string> Lines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        lines.emplace_back(text.substr(0, end));
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return lines;
}

veltrane::ColorChannels Channels(const std::string& text) {
    unsigned r = 0, g = 0, b = 0;
    std::sscanf(text.c_str(), "%u,%u,%u", &r, &g, &b);
    return {r & 31u, g & 31u, b & 31u};
}

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

std::string Channels(const veltrane::ColorChannels& c) {
    return "[" + std::to_string(c.Red) + "," + std::to_string(c.Green) + "," +
           std::to_string(c.Blue) + "]";
}

std::string ConfigurationJson(const veltrane::BootConfiguration& c) {
    std::string json = "{\"boot\":" + std::to_string(c.BootDefault) +
                       ",\"selection\":" + std::to_string(c.SelectionDefault) + ",\"names\":[";
    for (std::size_t i = 0; i < 4; ++i)
        json += (i ? "," : "") + JsonString(veltrane::AnsiToUtf8(c.EntryNames[i]));
    json += "],\"paths\":[";
    for (std::size_t i = 0; i < 4; ++i)
        json += (i ? "," : "") + JsonString(veltrane::AnsiToUtf8(c.EntryPaths[i]));
    return json + "],\"text\":" + Channels(c.TextColor) +
           ",\"background\":" + Channels(c.BackgroundColor);
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* vt_version() {
    return VELTRANE_VERSION;
}

// The window's start values, as vt_read gives a file's.
EMSCRIPTEN_KEEPALIVE const char* vt_defaults() {
    return Result(ConfigurationJson(veltrane::DefaultBootConfiguration()) + ",\"broken\":[]}");
}

// What the window calls a boot menu choice: "Boot selector", "Entry 1", "European firmware".
EMSCRIPTEN_KEEPALIVE const char* vt_entry_name(int value) {
    return Result(veltrane::EntryDisplayName(value));
}

// Where a radio group places button `index`: part 0..3 gives left, top, width, height.
EMSCRIPTEN_KEEPALIVE int vt_arrange(int count, int columns, int width, int height, int textHeight,
                                    int index, int part) {
    const auto rects = veltrane::ui::ArrangeRadioButtons(count, columns, width, height, textHeight);
    const veltrane::ui::ButtonRect& r = rects.at(static_cast<std::size_t>(index));
    const int values[] = {r.left, r.top, r.width, r.height};
    return values[part & 3];
}

// The bytes of a boot.ini. `request` holds one value a line: boot default, selection default,
// the four names, the four paths, the text colour and the background colour as "r,g,b". Texts
// are UTF-8 as the page's edits hold them. Returns the number of bytes; they are at
// vt_buffer().
EMSCRIPTEN_KEEPALIVE int vt_make(const char* request) {
    std::vector<std::string> lines = Lines(request);
    // An empty last text ends the request with its line break.
    while (lines.size() < 12)
        lines.emplace_back();
    if (lines.size() != 12)
        return -1;
    veltrane::BootConfiguration c;
    c.BootDefault = std::atoi(lines[0].c_str());
    c.SelectionDefault = std::atoi(lines[1].c_str());
    for (std::size_t i = 0; i < 4; ++i) {
        c.EntryNames[i] = veltrane::Utf8ToAnsi(lines[2 + i]);
        c.EntryPaths[i] = veltrane::Utf8ToAnsi(lines[6 + i]);
    }
    c.TextColor = Channels(lines[10]);
    c.BackgroundColor = Channels(lines[11]);
    result = veltrane::BootIniBytes(c);
    return static_cast<int>(result.size());
}

EMSCRIPTEN_KEEPALIVE const char* vt_buffer() {
    return result.data();
}

// Reads a boot.ini's bytes. Returns 0 with the values as a JSON object at vt_buffer(), or 1 with
// the reader's message for the file named `file`.
EMSCRIPTEN_KEEPALIVE int vt_read(const char* bytes, int size, const char* file) {
    try {
        const veltrane::ParsedBootIni parsed =
            veltrane::ParseBootIni(std::string_view(bytes, static_cast<std::size_t>(size)));
        const std::vector<veltrane::BrokenText> broken =
            veltrane::BrokenTexts(parsed.configuration);
        std::string json = ConfigurationJson(parsed.configuration) + ",\"broken\":[";
        for (std::size_t i = 0; i < broken.size(); ++i)
            json += (i ? "," : "") + JsonString(broken[i].label);
        json += "],\"notice\":" +
                JsonString(broken.empty() ? "" : veltrane::BrokenTextsNotice(file, broken));
        Result(json + "}");
        return 0;
    } catch (const veltrane::BootIniFormatError& error) {
        Result(veltrane::ErrorBoxText(error.InFile(file).what()));
        return 1;
    }
}

// A text as the page's edits hold it.
EMSCRIPTEN_KEEPALIVE const char* vt_fit(const char* utf8) {
    return Result(veltrane::FitToTextRule(utf8));
}

// The platform colour a preview shows, 0xBBGGRR.
EMSCRIPTEN_KEEPALIVE unsigned vt_preview(unsigned red, unsigned green, unsigned blue) {
    return veltrane::ui::PreviewColor({red, green, blue});
}

// The error box's text for a save the browser refused: `kind` 1 when permission was denied,
// 2 when there is no room, anything else an I/O error described by `detail`.
EMSCRIPTEN_KEEPALIVE const char* vt_write_error(int kind, const char* file, const char* detail) {
    const veltrane::InOutError error =
        kind == 1   ? veltrane::FileError(EACCES, veltrane::FileStep::OpenForWriting, file)
        : kind == 2 ? veltrane::FileError(ENOSPC, veltrane::FileStep::Write, file)
                    : veltrane::InOutError(veltrane::io_code::DeviceFailure,
                                           std::string(detail) + " while writing " + file);
    return Result(veltrane::ErrorBoxText(error.what()));
}

// A preview and a bar in words, as the window's screen readers hear them.
EMSCRIPTEN_KEEPALIVE const char* vt_describe_color(unsigned red, unsigned green, unsigned blue) {
    return Result(
        veltrane::ui::DescribePreviewColor(veltrane::ui::PreviewColor({red, green, blue})));
}

EMSCRIPTEN_KEEPALIVE const char* vt_describe_bar(const char* channel, int value) {
    return Result(veltrane::ui::DescribeBarValue(channel, value, 31));
}

// The contrast warning for the page, or an empty text.
EMSCRIPTEN_KEEPALIVE const char* vt_contrast_warning(unsigned r1, unsigned g1, unsigned b1,
                                                     unsigned r2, unsigned g2, unsigned b2) {
    return Result(veltrane::ContrastWarning({r1, g1, b1}, {r2, g2, b2}));
}

} // extern "C"
