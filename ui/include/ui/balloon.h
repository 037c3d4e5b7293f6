// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QTimer>

namespace veltrane::ui {

// A tooltip-like note at a control, as password fields show Caps Lock: it takes no focus, moves
// nothing, goes by itself after a few seconds, and screen readers hear it as a notification.
class Balloon : public QLabel {
    Q_OBJECT
public:
    explicit Balloon(QWidget* window);

    // Shows `text` just below `at`; an empty text hides the note.
    void Say(QWidget* at, const QString& text);

private:
    QTimer timer_;
};

// The window's one balloon, made when first asked for.
Balloon& BalloonOf(QWidget* window);

} // namespace veltrane::ui
