// SPDX-License-Identifier: MIT
#pragma once

#include "format/screen_color.h"

#include <QWidget>

namespace veltrane::ui {

// A rectangle with a one-pixel solid black outline, filled with its brush colour.
class Shape : public QWidget {
    Q_OBJECT
public:
    explicit Shape(QWidget* parent);

    PlatformColor BrushColor() const { return brushColor_; }
    void SetBrushColor(PlatformColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlatformColor brushColor_ = clWhite;
};

QColor ToQColor(PlatformColor color);

} // namespace veltrane::ui
