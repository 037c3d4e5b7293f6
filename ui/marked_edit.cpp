// SPDX-License-Identifier: MIT
#include "ui/marked_edit.h"

#include <QAction>
#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QToolTip>

namespace veltrane::ui {

namespace {
// Between the mark and the text, and between the mark and the frame.
constexpr int kMarkGap = 2;
} // namespace

// The action starts hidden, and the connection is made only afterwards, so this first setVisible
// does not run FollowMark. Later changes of its visibility, icon or tooltip do.
MarkedEdit::MarkedEdit(QWidget* parent) : FittingEdit(parent), mark_(new QAction(this)) {
    mark_->setVisible(false);
    connect(mark_, &QAction::changed, this, &MarkedEdit::FollowMark);
}

QRect MarkedEdit::MarkRect() const {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    // At height 24 with a frame of 1, side is 24 - 2 * (1 + 2) = 18; at width 200 the square then
    // starts at x = 179, y = 3.
    const int side = height() - 2 * (frame + kMarkGap);
    return QRect(width() - frame - kMarkGap - side, (height() - side) / 2, side, side);
}

void MarkedEdit::FollowMark() {
    const bool shown = mark_->isVisible();
    // The right margin keeps typed text from running beneath the mark: an 18-pixel mark takes 18 +
    // 2 * 2 = 22 pixels, a hidden one none.
    const QMargins room(0, 0, shown ? MarkRect().width() + 2 * kMarkGap : 0, 0);
    if (textMargins() != room)
        setTextMargins(room);
    // Only a change: screen readers hear each one.
    const QString said = shown ? mark_->toolTip() : QString();
    if (accessibleDescription() != said)
        setAccessibleDescription(said);
    update();
}

void MarkedEdit::paintEvent(QPaintEvent* event) {
    // The base paints first, since its background would otherwise cover the icon.
    FittingEdit::paintEvent(event);
    if (!mark_->isVisible())
        return;
    QPainter painter(this);
    mark_->icon().paint(&painter, MarkRect());
}

bool MarkedEdit::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip && mark_->isVisible()) {
        auto* help = static_cast<QHelpEvent*>(event);
        if (MarkRect().contains(help->pos())) {
            // Passing the rectangle makes Qt drop the tip once the pointer leaves the mark.
            QToolTip::showText(help->globalPos(), mark_->toolTip(), this, MarkRect());
            return true;
        }
    }
    return FittingEdit::event(event);
}

} // namespace veltrane::ui
