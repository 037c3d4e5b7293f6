// SPDX-License-Identifier: MIT
#include "ui/window_placement.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <limits>

namespace veltrane::ui {

namespace {

// Before the window manager has framed a window its frame is unknown; reckon with a usual one.
constexpr QMargins kUsualFrame(8, 32, 8, 8);

// How long the window manager may take to frame a new window.
constexpr int kFramingMilliseconds = 3000;
constexpr int kFramingPollMilliseconds = 50;
constexpr int kLooksOnceFramed = 6;

class Placement : public QObject {
public:
    Placement(QWidget& window, QPoint laidOut)
        : QObject(&window), window_(window), laidOut_(laidOut) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Show)
            return false;
        QRect frame = window_.frameGeometry();
        if (frame == window_.geometry())
            frame = frame.marginsAdded(kUsualFrame);
        if (const QScreen* screen = window_.screen()) {
            const QPoint place = PlaceInside(laidOut_, frame.size(), screen->availableGeometry());
            if (place != laidOut_)
                window_.move(place);
        }
        // Only the first showing: later the user's own placement stands.
        window_.removeEventFilter(this);
        // Until it is framed, a window is placed by its inside: once the frame is known, the
        // title bar may turn out to lie off the screen.
        elapsed_.start();
        startTimer(kFramingPollMilliseconds);
        return false;
    }

    void timerEvent(QTimerEvent*) override {
        // The frame from its margins: Qt's own frame geometry may lag behind the window's.
        const QMargins margins =
            window_.windowHandle() ? window_.windowHandle()->frameMargins() : QMargins();
        if (margins.isNull()) {
            if (elapsed_.elapsed() > kFramingMilliseconds)
                deleteLater();
            return;
        }
        const QRect frame = window_.geometry().marginsAdded(margins);
        if (const QScreen* screen = window_.screen()) {
            const QPoint place =
                PlaceInside(frame.topLeft(), frame.size(), screen->availableGeometry());
            // By the inside's geometry: a move to a frame position Qt believes the window
            // already has is dropped, even when the window manager put the frame elsewhere.
            if (place != frame.topLeft())
                window_.setGeometry(
                    QRect(place + QPoint(margins.left(), margins.top()), window_.size()));
        }
        // A few looks more, in case the window manager still moved it.
        if (++looks_ == kLooksOnceFramed)
            deleteLater();
    }

private:
    QWidget& window_;
    QPoint laidOut_;
    QElapsedTimer elapsed_;
    int looks_ = 0;
};

// Centres a dialog over its owner when it is first shown, and again each time it takes its
// size before it is first painted: a message box sizes itself to its text only in its own
// show handler, which runs after this filter's first look. Once a window manager has framed
// it, it is centred by its real frame, which a window manager may have placed otherwise.
class OverOwner : public QObject {
public:
    OverOwner(QWidget& dialog, const QWidget* owner)
        : QObject(&dialog), dialog_(dialog), owner_(const_cast<QWidget*>(owner)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
            shown_ = true;
            Centre(QMargins());
            break;
        case QEvent::Resize:
            if (shown_ && !elapsed_.isValid())
                Centre(QMargins());
            break;
        case QEvent::Paint:
            if (shown_ && !elapsed_.isValid()) {
                elapsed_.start();
                startTimer(kFramingPollMilliseconds);
            }
            break;
        default:
            break;
        }
        return false;
    }

    void timerEvent(QTimerEvent*) override {
        const QMargins margins =
            dialog_.windowHandle() ? dialog_.windowHandle()->frameMargins() : QMargins();
        if (!margins.isNull() && ++looks_ <= kLooksOnceFramed)
            Centre(margins);
        if (looks_ >= kLooksOnceFramed || elapsed_.elapsed() > kFramingMilliseconds) {
            dialog_.removeEventFilter(this);
            deleteLater();
        }
    }

private:
    // Centres the frame of `margins` around the inside over the owner's frame, moving the
    // inside: Qt's frame positions assume a frame it may not know yet.
    void Centre(const QMargins& margins) {
        if (!owner_)
            return;
        if (QWindow* own = dialog_.windowHandle())
            own->setTransientParent(owner_->windowHandle());
        QRect frame = dialog_.geometry().marginsAdded(margins);
        frame.moveCenter(owner_->frameGeometry().center());
        QPoint place = frame.topLeft();
        if (const QScreen* screen = owner_->screen())
            place = PlaceInside(place, frame.size(), screen->availableGeometry());
        const QRect inside(place + QPoint(margins.left(), margins.top()), dialog_.size());
        if (inside != dialog_.geometry())
            dialog_.setGeometry(inside);
    }

    QWidget& dialog_;
    QPointer<QWidget> owner_;
    bool shown_ = false;
    QElapsedTimer elapsed_;
    int looks_ = 0;
};

} // namespace

QPoint PlaceInside(QPoint laidOut, QSize frame, const QRect& available) {
    const auto fit = [](int at, int size, int start, int length) {
        return size >= length ? start : std::clamp(at, start, start + length - size);
    };
    return {fit(laidOut.x(), frame.width(), available.left(), available.width()),
            fit(laidOut.y(), frame.height(), available.top(), available.height())};
}

QRect FreePlaceNear(const QRect& anchor, const QList<QSize>& sizes, const QList<QRect>& taken,
                    const QRect& area) {
    // Every place on a grid of a few pixels: the window is small, and a note is rare.
    constexpr int kStep = 2;
    const auto gap = [](int aStart, int aEnd, int bStart, int bEnd) {
        return std::max({0, bStart - aEnd, aStart - bEnd});
    };
    // Nearest first; among equally near places, the one most like a tooltip's, starting below
    // the anchor at its left edge.
    const auto cost = [&anchor, &gap](const QRect& place) {
        const int near = gap(place.left(), place.right(), anchor.left(), anchor.right()) +
                         gap(place.top(), place.bottom(), anchor.top(), anchor.bottom());
        const int unlike =
            std::abs(place.left() - anchor.left()) + std::abs(place.top() - anchor.bottom() - 1);
        return std::pair(near, unlike);
    };
    QRect best;
    std::pair<int, int> bestCost(std::numeric_limits<int>::max(), 0);
    for (const QSize& size : sizes) {
        for (int y = area.top(); y + size.height() - 1 <= area.bottom(); y += kStep) {
            for (int x = area.left(); x + size.width() - 1 <= area.right(); x += kStep) {
                const QRect place(QPoint(x, y), size);
                const std::pair<int, int> placeCost = cost(place);
                if (placeCost >= bestCost)
                    continue;
                if (std::none_of(taken.begin(), taken.end(),
                                 [&place](const QRect& r) { return r.intersects(place); })) {
                    best = place;
                    bestCost = placeCost;
                }
            }
        }
    }
    return best;
}

void PlaceOnScreen(QWidget& window, QPoint laidOut) {
    window.move(laidOut);
    window.installEventFilter(new Placement(window, laidOut));
}

QWidget* MainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("Form1") && widget->isVisible())
            return widget;
    return QApplication::activeWindow();
}

void PlaceOver(QWidget& dialog, const QWidget* owner) {
    if (!owner)
        return;
    // The native window must exist for the transient parent to reach the window manager with
    // the first map.
    dialog.winId();
    if (QWindow* own = dialog.windowHandle())
        own->setTransientParent(owner->window()->windowHandle());
    dialog.installEventFilter(new OverOwner(dialog, owner->window()));
}

} // namespace veltrane::ui
