// SPDX-License-Identifier: MIT
#pragma once

#include "format/screen_color.h"

#include <QPointer>
#include <QWidget>

namespace veltrane::ui {

// A rectangle with a one-pixel solid black outline, filled with its brush colour. On a window
// too dark for a black outline to show, a light edge around it sets it off.
class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(QWidget* parent);
    // Takes its edge along, a sibling that the parent would otherwise keep.
    ~Shape() override;

    PlatformColor BrushColor() const { return brushColor_; }
    void SetBrushColor(PlatformColor color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void PlaceEdge();

    PlatformColor brushColor_ = clWhite;
    QPointer<QWidget> edge_; // the parent may delete it first
};

QColor ToQColor(PlatformColor color);

} // namespace veltrane::ui
