// SPDX-License-Identifier: MIT
#include "ui/balloon.h"

#include <QAccessible>
#include <QScreen>

namespace veltrane::ui {

namespace {
constexpr int kShownMilliseconds = 6000;
} // namespace

Balloon::Balloon(QWidget* window)
    : QLabel(window, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus) {
    setObjectName(QStringLiteral("Balloon"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(4);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &QWidget::hide);
}

void Balloon::Say(QWidget* at, const QString& text) {
    if (text.isEmpty()) {
        hide();
        return;
    }
    setText(text);
    // As wide as the text, up to twice the edit's width; wrapped lines below that.
    const int limit = std::max(240, at->width() * 2);
    const int wanted = fontMetrics().horizontalAdvance(text) + 2 * (margin() + frameWidth()) + 2;
    setFixedWidth(std::min(wanted, limit));
    adjustSize();
    QPoint place = at->mapToGlobal(QPoint(0, at->height() + 2));
    // Inside the screen, as tooltips keep.
    if (const QScreen* screen = at->screen()) {
        const QRect area = screen->availableGeometry();
        place.setX(
            std::clamp(place.x(), area.left(), std::max(area.left(), area.right() - width())));
        if (place.y() + height() > area.bottom())
            place.setY(at->mapToGlobal(QPoint(0, 0)).y() - height() - 2);
    }
    move(place);
    show();
    raise();
    timer_.start(kShownMilliseconds);
    // Qt tells screen readers of no tooltip window's showing; the change of name is announced.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    setAccessibleName(text);
}

Balloon& BalloonOf(QWidget* window) {
    if (auto* balloon =
            window->findChild<Balloon*>(QStringLiteral("Balloon"), Qt::FindDirectChildrenOnly))
        return *balloon;
    return *new Balloon(window);
}

} // namespace veltrane::ui
