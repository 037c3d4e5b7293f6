// SPDX-License-Identifier: MIT
#include "ui/shape.h"

#include "ui/readable_color.h"
#include "words/value_words.h"

#include <QEvent>
#include <QPainter>

namespace veltrane::ui {

// Paints one colour as a black-framed box and, where the window is too dark for that frame to
// show, sets a light ring around it. The ring is a sibling widget because it reaches a pixel
// beyond the box, outside what the box itself may paint. PlaceEdge keeps it in step after moves,
// resizes and palette changes.
QColor ToQColor(PlatformColor color) {
    return QColor(static_cast<int>(color & 0xFF), static_cast<int>((color >> 8) & 0xFF),
                  static_cast<int>((color >> 16) & 0xFF));
}

namespace {

// A one-pixel light ring just around a shape, beneath it.
class LightEdge : public QWidget {
public:
    explicit LightEdge(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setObjectName(QStringLiteral("LightEdge"));
    }

    QColor Color() const {
        const QPalette& p = palette();
        // The ring touches the window outside and the black frame inside, so it has to stand out
        // from both.
        return ReadableColor({p.color(QPalette::Light), p.color(QPalette::WindowText), Qt::white},
                             {p.color(QPalette::Window), Qt::black}, Qt::white);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        DrawFrame(painter, rect(), 1, Color());
    }
};

} // namespace

Shape::Shape(QWidget* parent) : QWidget(parent), edge_(new LightEdge(parent)) {
    edge_->hide();
    // Qt no longer clears the background, so paintEvent must fill the whole rectangle.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleDescription(QString::fromStdString(words::PreviewColorText(brushColor_)));
}

Shape::~Shape() {
    delete edge_;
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
    painter.fillRect(rect(), ToQColor(brushColor_));
    DrawFrame(painter, rect(), 1, Qt::black);
}

void Shape::PlaceEdge() {
    // A box at (10, 10) sized 40 by 20 gets a ring at (9, 9) sized 42 by 22.
    edge_->setGeometry(geometry().adjusted(-1, -1, 1, 1));
    edge_->stackUnder(this);
    const bool dark = Contrast(Qt::black, palette().color(QPalette::Window)) < kPartContrast;
    // isVisibleTo is true for a box not hidden itself even before its window is shown, so the ring
    // is ready at first show.
    edge_->setVisible(dark && isVisibleTo(parentWidget()));
    edge_->update();
}

void Shape::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    PlaceEdge();
}

void Shape::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlaceEdge();
}

void Shape::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        PlaceEdge();
}

} // namespace veltrane::ui
