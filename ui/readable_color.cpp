// SPDX-License-Identifier: MIT
#include "ui/readable_color.h"

#include "format/screen_color.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace veltrane::ui {

namespace {
// Chooses colours by measured contrast and draws frames that stay sharp at fractional scales.
// ReadableColor picks from given candidates, while MixUntilReadable steps from one colour toward
// another; both measure through Contrast, which packs its colours for ContrastRatio and so ignores
// alpha. DrawFrame takes whatever colour its caller chose.
PlatformColor ToPlatform(const QColor& color) {
    const QColor rgb = color.toRgb();
    return static_cast<PlatformColor>(rgb.red()) | static_cast<PlatformColor>(rgb.green()) << 8 |
           static_cast<PlatformColor>(rgb.blue()) << 16;
}
} // namespace

double Contrast(const QColor& a, const QColor& b) {
    return ContrastRatio(ToPlatform(a), ToPlatform(b));
}

// The first candidate that passes against every ground wins, not the one with the highest
// contrast, so callers list them by preference. The fallback is returned unchecked and may be an
// invalid colour, which lets a caller detect failure.
QColor ReadableColor(const QList<QColor>& candidates, const QList<QColor>& against,
                     const QColor& fallback) {
    for (const QColor& candidate : candidates) {
        bool readable = true;
        for (const QColor& ground : against)
            readable = readable && Contrast(candidate, ground) >= kPartContrast;
        if (readable)
            return candidate;
    }
    return fallback;
}

QColor MixUntilReadable(const QColor& from, const QColor& toward, const QList<QColor>& against,
                        double contrast) {
    const QColor a = from.toRgb(), b = toward.toRgb();
    constexpr int kSteps = 20;
    // Starting at 1 means the plain starting colour is not tried; with no grounds to check, the
    // first step is returned.
    for (int step = 1; step <= kSteps; ++step) {
        // Multiplying before dividing keeps small differences: from 200 toward 0, step 1 gives 200
        // - 200 / 20 = 190. Step 20 gives the target exactly.
        const auto mix = [step](int x, int y) { return x + (y - x) * step / kSteps; };
        const QColor candidate(mix(a.red(), b.red()), mix(a.green(), b.green()),
                               mix(a.blue(), b.blue()));
        if (std::all_of(against.begin(), against.end(), [&](const QColor& ground) {
                return Contrast(candidate, ground) >= contrast;
            }))
            return candidate;
    }
    // Even the full target colour fell short; it is returned as the closest available.
    return b;
}

void DrawFrame(QPainter& painter, const QRectF& rect, qreal width, const QColor& color) {
    const qreal ratio = painter.device()->devicePixelRatioF();
    // In device pixels: the edges land on whole pixels and every side gets the same count.
    const auto device = [ratio](qreal logical) { return std::round(logical * ratio); };
    const qreal left = device(rect.left()), top = device(rect.top());
    const qreal right = device(rect.x() + rect.width()), bottom = device(rect.y() + rect.height());
    // At ratio 1.5 a width of 1 becomes 2 device pixels; the minimum of 1 keeps thin frames from
    // vanishing.
    const qreal thick = std::max<qreal>(1, std::round(width * ratio));
    painter.save();
    // From here on in device pixels.
    painter.scale(1 / ratio, 1 / ratio);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawRect(QRectF(left, top, right - left, thick));
    painter.drawRect(QRectF(left, bottom - thick, right - left, thick));
    // The sides stop short of the top and bottom strips, so a translucent colour is not laid twice
    // at the corners.
    painter.drawRect(QRectF(left, top + thick, thick, bottom - top - 2 * thick));
    painter.drawRect(QRectF(right - thick, top + thick, thick, bottom - top - 2 * thick));
    painter.restore();
}

} // namespace veltrane::ui
