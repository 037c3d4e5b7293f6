// SPDX-License-Identifier: MIT
#include "ui/scroll_bar.h"

#include "ui/readable_color.h"
#include "words/value_words.h"

#include <QImage>
#include <QKeyEvent>
#include <QPainter>
#include <QStyleOptionSlider>
#include <algorithm>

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

void ScrollBar::paintEvent(QPaintEvent*) {
    // Drawn aside first, so that the colours the style chose can be read back: the thumb's edge
    // and the focus outline are picked to stand out from them on any palette.
    QStyleOptionSlider option;
    initStyleOption(&option);
    // As QScrollBar's own paint: without it the style draws no groove, arrows or thumb.
    option.subControls = QStyle::SC_All;
    const qreal ratio = devicePixelRatioF();
    QImage drawn((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(palette().color(QPalette::Window));
    {
        QPainter aside(&drawn);
        style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &aside, this);
    }
    const auto colorAt = [&drawn, ratio](QPoint at) {
        return drawn.pixelColor(std::clamp(qRound(at.x() * ratio), 0, drawn.width() - 1),
                                std::clamp(qRound(at.y() * ratio), 0, drawn.height() - 1));
    };
    const QRect thumb =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    const QRect groove =
        style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, this);
    // The trough where the thumb leaves the most of it.
    const int before = thumb.left() - groove.left(), after = groove.right() - thumb.right();
    const QColor trough = colorAt(
        {before > after ? (groove.left() + thumb.left()) / 2 : (thumb.right() + groove.right()) / 2,
         groove.center().y()});
    const QColor text = palette().color(QPalette::WindowText);

    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), drawn);
    const QPalette& p = palette();
    const QColor edge =
        ReadableColor({p.color(QPalette::Dark), p.color(QPalette::Shadow), p.color(QPalette::Mid)},
                      {trough}, text);
    DrawFrame(painter, thumb, 1, edge);
    if (!hasFocus())
        return;
    // The style draws no focus on a scroll bar. An outline all round, standing out from the
    // window around it and from the bar's own parts, shows keyboard users where they are.
    const QColor highlight = p.color(QPalette::Highlight);
    const QColor outline = ReadableColor(
        {highlight.darker(200), highlight, highlight.lighter(150), highlight.lighter(200)},
        {p.color(QPalette::Window), trough, colorAt({3, height() / 2})}, text);
    DrawFrame(painter, rect(), 2, outline);
}

} // namespace veltrane::ui
