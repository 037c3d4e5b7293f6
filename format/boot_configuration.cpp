// SPDX-License-Identifier: MIT
#include "format/boot_configuration.h"

#include "format/configuration_fields.h"

#include <algorithm>

namespace veltrane {

// Fills a fresh configuration with fixed start values, each inside the range that the writer
// relies on without checking.
BootConfiguration DefaultBootConfiguration() {
    BootConfiguration c;
    c.BootDefault = kBootSelector;
    // Entry 5 is the first after the four user entries, so IsFixedEntry(5) is true.
    c.SelectionDefault = 5;
    c.EntryNames = {"GPFM 1.5b", "PC-Link", "Comi", "OpenSnes9Xgp"};
    c.EntryPaths = {"gp:\\gpmm\\gpfm.fxe", "gp:\\gpmm\\pclink.fxe", "gp:\\gpmm\\comi.fxe",
                    "gp:\\gpmm\\os9xgp.fxe"};
    c.TextColor = {0, 0, 0};
    c.BackgroundColor = {kChannelMax, kChannelMax, kChannelMax};
    return c;
}

} // namespace veltrane
