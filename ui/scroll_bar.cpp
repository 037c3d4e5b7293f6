// SPDX-License-Identifier: MIT
#include "ui/scroll_bar.h"

#include "words/value_words.h"

#include <QKeyEvent>
#include <QPainter>

namespace veltrane::ui {

ScrollBar::ScrollBar(int min, int max, int smallChange, int largeChange, QWidget* parent)
    : QScrollBar(Qt::Horizontal, parent) {
    setRange(min, max);
    setSingleStep(smallChange);
    setPageStep(largeChange);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractSlider::valueChanged, this, &ScrollBar::DescribeValue);
}

void ScrollBar::SetChannel(words::Channel channel) {
    channel_ = channel;
    DescribeValue();
}

void ScrollBar::DescribeValue() {
    const QString text =
        QString::fromStdString(words::BarValue(channel_, static_cast<unsigned>(value())));
    setToolTip(text);
    setAccessibleDescription(text);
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

void ScrollBar::paintEvent(QPaintEvent* event) {
    QScrollBar::paintEvent(event);
    if (!hasFocus())
        return;
    // The style draws no focus on a scroll bar. An outline all round, dark enough to stand out
    // at 3:1 from the bar's own light frame, shows keyboard users where they are.
    QPainter painter(this);
    QPen pen(palette().color(QPalette::Highlight).darker(200), 2);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

} // namespace veltrane::ui
