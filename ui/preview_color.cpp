// SPDX-License-Identifier: MIT
#include "ui/preview_color.h"

namespace veltrane::ui {

PlatformColor PreviewColor(const ColorChannels& color) {
    return color.Red * 8u + (color.Green * 8u) * 256u + (color.Blue * 8u) * 65536u;
}

} // namespace veltrane::ui
