// SPDX-License-Identifier: MIT
// libFuzzer entry point: the reader must reject or accept any bytes without reading out of
// bounds, and what it accepts must be exactly what the writer makes of the values it read: the
// same bytes, with the closing carriage return the writer always adds. Whatever it accepts, and
// every start of it, is what a save's leftover may hold.
#include "format/boot_ini_bytes.h"
#include "format/boot_ini_parser.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    try {
        const veltrane::ParsedBootIni parsed = veltrane::ParseBootIni(input);
        const std::string written = veltrane::BootIniBytes(parsed.configuration);
        const std::string expected = parsed.layout.closingByte ? input : input + '\r';
        if (written != expected)
            std::abort();
        if (parsed.layout.textLength > size + 1)
            std::abort();
        if (!veltrane::IsStartOfBootIni(input) ||
            !veltrane::IsStartOfBootIni(std::string_view(input).substr(0, size / 2)))
            std::abort();
    } catch (const veltrane::BootIniFormatError& error) {
        if (error.offset() > size)
            std::abort();
    }
    return 0;
}
