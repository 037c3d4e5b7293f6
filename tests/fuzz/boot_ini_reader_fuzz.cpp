// SPDX-License-Identifier: MIT
// libFuzzer entry point: the reader must reject or accept any bytes without reading out of
// bounds, and what it accepts must hold values in range.
#include "core/boot_ini_reader.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const veltrane::ParsedBootIni parsed =
            veltrane::ParseBootIni({reinterpret_cast<const char*>(data), size});
        const veltrane::BootConfiguration& c = parsed.configuration;
        if (c.BootDefault < 0 || c.BootDefault > 8 || c.SelectionDefault < 1 ||
            c.SelectionDefault > 8 || c.TextColor.Red > 31 || c.BackgroundColor.Blue > 31)
            std::abort();
        if (parsed.layout.textLength > size + 1)
            std::abort();
    } catch (const veltrane::BootIniFormatError& error) {
        if (error.offset() > size)
            std::abort();
    }
    return 0;
}
