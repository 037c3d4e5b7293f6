// SPDX-License-Identifier: MIT
#include "format/warnings.h"

#include "format/screen_color.h"

namespace veltrane {

std::vector<Warning> Warnings(const BootConfiguration& c) {
    std::vector<Warning> warnings;
    for (const BrokenText& text : BrokenTexts(c))
        warnings.push_back({WarningKind::TextBreaksRule, text.field, 0, text.problem});
    if (const double ratio = ContrastRatio(c.TextColor, c.BackgroundColor);
        ratio < kMinimumReadableContrast)
        warnings.push_back({WarningKind::UnreadableColors, {Field::Kind::Colors}, ratio, {}});
    return warnings;
}

} // namespace veltrane
