// SPDX-License-Identifier: MIT
#include "ui/window_placement.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace veltrane::ui {

namespace {

// Before the window manager has framed a window its frame is unknown; reckon with a usual one.
constexpr QMargins kUsualFrame(8, 32, 8, 8);

class Placement : public QObject {
public:
    Placement(QWidget& window, QPoint laidOut) : QObject(&window), laidOut_(laidOut) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        auto* window = static_cast<QWidget*>(watched);
        QRect frame = window->frameGeometry();
        if (frame == window->geometry())
            frame = frame.marginsAdded(kUsualFrame);
        if (const QScreen* screen = window->screen()) {
            const QPoint place = PlaceInside(laidOut_, frame.size(), screen->availableGeometry());
            if (place != laidOut_)
                window->move(place);
        }
        // Only the first showing: later the user's own placement stands.
        window->removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QPoint laidOut_;
};

} // namespace

QPoint PlaceInside(QPoint laidOut, QSize frame, const QRect& available) {
    const auto fit = [](int at, int size, int start, int length) {
        return size >= length ? start : std::clamp(at, start, start + length - size);
    };
    return {fit(laidOut.x(), frame.width(), available.left(), available.width()),
            fit(laidOut.y(), frame.height(), available.top(), available.height())};
}

void PlaceOnScreen(QWidget& window, QPoint laidOut) {
    window.move(laidOut);
    window.installEventFilter(new Placement(window, laidOut));
}

} // namespace veltrane::ui
