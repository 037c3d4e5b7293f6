// SPDX-License-Identifier: MIT
#include "ui/shape.h"

#include "words/value_words.h"

#include <QPainter>

namespace veltrane::ui {

QColor ToQColor(PlatformColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

Shape::Shape(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleDescription(QString::fromStdString(words::PreviewColorText(brushColor_)));
}

void Shape::SetBrushColor(PlatformColor color) {
    if (color == brushColor_)
        return;
    brushColor_ = color;
    setAccessibleDescription(QString::fromStdString(words::PreviewColorText(color)));
    update();
}

void Shape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(ToQColor(brushColor_));
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

} // namespace veltrane::ui
