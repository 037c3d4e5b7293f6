// SPDX-License-Identifier: MIT
#pragma once

#include <QLabel>
#include <QPointer>
#include <QTimer>

namespace veltrane::ui {

// A tooltip-like note about a control, as password fields show Caps Lock. It lies in the
// window, in free space as near the control as there is some, so it hides no control, moves
// and hides with the window, and lets every click through to what is beneath it. It takes no
// focus, goes by itself after a few seconds, at Escape or when the window is left, and screen
// readers hear it as a notification.
class Balloon : public QLabel {
    Q_OBJECT
public:
    explicit Balloon(QWidget* window);

    // Shows `text` near `at`; an empty text hides the note.
    void Say(QWidget* at, const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<QRect> TakenParts() const;

    QTimer* timer_;
    QPointer<QWidget> at_;
};

// The window's one balloon, made when first asked for.
Balloon& BalloonOf(QWidget* window);

} // namespace veltrane::ui
