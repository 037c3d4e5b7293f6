// SPDX-License-Identifier: MIT
#pragma once

#include "core/color_channels.h"

#include <string>

namespace veltrane {

// The WCAG 2 contrast ratio (1 to 21) of two device colours as they show, each 5-bit channel
// at intensity 8·v.
double ContrastRatio(const ColorChannels& a, const ColorChannels& b);

// Below this, menu text is hard to read on its background (WCAG 2's minimum for large text).
inline constexpr double kMinimumReadableContrast = 3.0;

// What to say when text and background are too close to read, or nothing: "text and background
// colours are too close to read: contrast 1.11:1, below 3.00:1 (...)".
std::string ContrastWarning(const ColorChannels& text, const ColorChannels& background);

} // namespace veltrane
