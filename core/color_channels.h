// SPDX-License-Identifier: MIT
#pragma once

namespace veltrane {

// A colour as the device holds it: 5 bits a channel, 0..31.
struct ColorChannels {
    unsigned Red = 0;
    unsigned Green = 0;
    unsigned Blue = 0;

    friend bool operator==(const ColorChannels&, const ColorChannels&) = default;
};

} // namespace veltrane
