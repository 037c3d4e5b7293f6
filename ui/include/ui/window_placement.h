// SPDX-License-Identifier: MIT
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace veltrane::ui {

// Where a window's frame goes: where it was laid out, moved into `available` only as far as it
// must be to fit; a frame larger than the area starts at the area's top left.
QPoint PlaceInside(QPoint laidOut, QSize frame, const QRect& available);

// Puts a window where it was laid out, and when it is first shown moves it into its screen's
// available area if it would not fit there.
void PlaceOnScreen(QWidget& window, QPoint laidOut);

} // namespace veltrane::ui
