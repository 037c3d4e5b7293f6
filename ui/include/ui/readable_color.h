// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QList>

class QPainter;
class QRectF;

namespace veltrane::ui {

// Parts a user must see to use a control reach this contrast with what surrounds them
// (WCAG 2.1's 1.4.11).
inline constexpr double kPartContrast = 3.0;

// The WCAG 2 contrast ratio of two colours on the screen.
double Contrast(const QColor& a, const QColor& b);

// The first of `candidates` that stands out at kPartContrast from every colour of `against`;
// `fallback` (usually the text colour) when none does.
QColor ReadableColor(const QList<QColor>& candidates, const QList<QColor>& against,
                     const QColor& fallback);

// The colour on the way from `from` to `toward` nearest to `from` that stands out at `contrast`
// from every colour of `against`: a ring no heavier than it must be. `toward` itself when no
// mix does.
QColor MixUntilReadable(const QColor& from, const QColor& toward, const QList<QColor>& against,
                        double contrast = kPartContrast);

// Draws a frame of `width` logical pixels just inside `rect` in whole device pixels, so that it
// is as thick on every side at any scale (1.25, 1.5, 2). The painter must not be scaled.
void DrawFrame(QPainter& painter, const QRectF& rect, qreal width, const QColor& color);

} // namespace veltrane::ui
