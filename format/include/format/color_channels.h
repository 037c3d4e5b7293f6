// SPDX-License-Identifier: MIT
#pragma once

namespace veltrane {

// The largest value of a channel: the device holds 5 bits a channel.
inline constexpr unsigned kChannelMax = 31;

// A colour as the device holds it, each channel 0..kChannelMax.
struct ColorChannels {
    unsigned Red = 0;
    unsigned Green = 0;
    unsigned Blue = 0;

    friend bool operator==(const ColorChannels&, const ColorChannels&) = default;
};

} // namespace veltrane
