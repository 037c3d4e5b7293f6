// SPDX-License-Identifier: MIT
#pragma once

#include <QProxyStyle>

namespace veltrane::ui {

// Fusion everywhere, so that a trough click steps by one on every desktop, with the parts a
// user must see drawn to stand out on any palette: the rings of radio marks and the frames of
// edits at 3:1 against the window, and keyboard focus on radio marks and push buttons as an
// outline at 3:1 against what it covers. Dialog buttons carry no icons, as the platform's own
// boxes have none.
class Style : public QProxyStyle {
public:
    Style();

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override;
};

} // namespace veltrane::ui
