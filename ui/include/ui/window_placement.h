// SPDX-License-Identifier: MIT
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace veltrane::ui {

// Where a window's frame goes: where it was laid out, moved into `available` only as far as it
// must be to fit; a frame larger than the area starts at the area's top left.
QPoint PlaceInside(QPoint laidOut, QSize frame, const QRect& available);

// A place inside `area` for a note of one of `sizes` (in the order they are preferred) that
// overlaps none of `taken`, as near to `anchor` as there is one; an empty rectangle when no size
// fits anywhere.
QRect FreePlaceNear(const QRect& anchor, const QList<QSize>& sizes, const QList<QRect>& taken,
                    const QRect& area);

// Puts a window where it was laid out, and when it is first shown moves it into its screen's
// available area if it would not fit there. Once the window manager has framed it, the frame
// (the title bar included) is moved in too, so that the title bar stays reachable.
void PlaceOnScreen(QWidget& window, QPoint laidOut);

// The program's main window, to which its boxes and dialogs belong; none before it is made.
QWidget* MainWindow();

// Makes `dialog` a transient child of `owner`'s window, so that window managers and compositors
// keep it above that window, and shows it centred over that window, inside its screen.
void PlaceOver(QWidget& dialog, const QWidget* owner);

} // namespace veltrane::ui
