// SPDX-License-Identifier: MIT
#include "ui/shape.h"

#include <QPainter>

namespace veltrane::ui {

QColor ToQColor(PlatformColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

Shape::Shape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleDescription(DescribeColor(brushColor_));
}

void Shape::SetBrushColor(PlatformColor color) {
    if (color == brushColor_)
        return;
    brushColor_ = color;
    setAccessibleDescription(DescribeColor(color));
    update();
}

QString DescribeColor(PlatformColor color) {
    const QColor c = ToQColor(color);
    // On the bars' scale: each channel v shows at 8·v, and the white 255 counts as 31.
    return QObject::tr("Red %1, green %2, blue %3 of 31")
        .arg(c.red() / 8)
        .arg(c.green() / 8)
        .arg(c.blue() / 8);
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ToQColor(brushColor_));
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

} // namespace veltrane::ui
