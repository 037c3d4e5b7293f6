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

// Centres a dialog over its owner when it is first shown, its size then known.
class OverOwner : public QObject {
public:
    OverOwner(QWidget& dialog, const QWidget* owner)
        : QObject(&dialog), dialog_(dialog), owner_(const_cast<QWidget*>(owner)) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::Show || !owner_)
            return false;
        if (QWindow* own = dialog_.windowHandle())
            own->setTransientParent(owner_->windowHandle());
        const QRect over = owner_->frameGeometry();
        QRect frame = dialog_.frameGeometry();
        if (frame == dialog_.geometry())
            frame = frame.marginsAdded(kUsualFrame);
        frame.moveCenter(over.center());
        QPoint place = frame.topLeft();
        if (const QScreen* screen = owner_->screen())
            place = PlaceInside(place, frame.size(), screen->availableGeometry());
        dialog_.move(place);
        dialog_.removeEventFilter(this);
        deleteLater();
        return false;
    }

private:
    QWidget& dialog_;
    QPointer<QWidget> owner_;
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
