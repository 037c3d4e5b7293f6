// SPDX-License-Identifier: MIT
#include "ui/scroll_bar.h"

#include <QKeyEvent>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace veltrane::ui {

ScrollBar::ScrollBar(int min, int max, int smallChange, int largeChange, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent) {
    setRange(min, max);
    setSingleStep(smallChange);
    setPageStep(largeChange);
    setFocusPolicy(Qt::StrongFocus);
}

void ScrollBar::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Right:
    case Qt::Key_Down:
        setValue(value() + singleStep());
        break;
    case Qt::Key_Left:
    case Qt::Key_Up:
        setValue(value() - singleStep());
        break;
    case Qt::Key_PageDown:
        setValue(value() + pageStep());
        break;
    case Qt::Key_PageUp:
        setValue(value() - pageStep());
        break;
    case Qt::Key_Home:
        setValue(minimum());
        break;
    case Qt::Key_End:
        setValue(maximum());
        break;
    default:
        QScrollBar::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace veltrane::ui

namespace veltrane::ui {

void ScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    if (!hasFocus())
        return;
    // The style draws no focus on a scroll bar; keyboard users need to see where they are.
    QStyleOptionSlider slider;
    initStyleOption(&slider);
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect =
        style()
            ->subControlRect(QStyle::CC_ScrollBar, &slider, QStyle::SC_ScrollBarSlider, this)
            .adjusted(2, 2, -2, -2);
    QStylePainter painter(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

} // namespace veltrane::ui
