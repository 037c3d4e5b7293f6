// SPDX-License-Identifier: MIT
#include "core/boot_configuration.h"

namespace veltrane {

// Supplies the starting configuration and turns a menu choice into the name shown for it.
BootConfiguration DefaultBootConfiguration() {
    BootConfiguration c;
    c.BootDefault = 0;
    c.SelectionDefault = 5;
    c.EntryNames = {"GPFM 1.5b", "PC-Link", "Comi", "OpenSnes9Xgp"};
    c.EntryPaths = {"gp:\\gpmm\\gpfm.fxe", "gp:\\gpmm\\pclink.fxe", "gp:\\gpmm\\comi.fxe",
                    "gp:\\gpmm\\os9xgp.fxe"};
    c.TextColor = {0, 0, 0};
    c.BackgroundColor = {31, 31, 31};
    return c;
}

std::string EntryDisplayName(int value) {
    if (value == 0)
        return "Boot selector";
    if (value >= 1 && value <= 4)
        return "Entry " + std::to_string(value);
    // 5 gives index 0 and 8 gives index 3. A value outside 0..8 makes at() throw
    // std::out_of_range, negative ones too, as they wrap to huge indexes.
    return kFixedEntryNames.at(static_cast<std::size_t>(value - 5));
}

} // namespace veltrane
