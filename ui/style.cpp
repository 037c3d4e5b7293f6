// SPDX-License-Identifier: MIT
#include "ui/style.h"

#include "ui/readable_color.h"

#include <QPainter>
#include <QRadioButton>
#include <QStyleOption>

namespace veltrane::ui {

namespace {

// Antialiased, a one-pixel ring's edge pixels lose some of its colour; asked for more, they
// keep the 3:1 the ring must have.
constexpr double kAntialiasedContrast = 4.5;

// Fusion's own outline, darkened or lightened just as far as the window needs.
QColor PartRing(const QPalette& palette) {
    const QColor window = palette.color(QPalette::Window);
    return MixUntilReadable(window.darker(140), palette.color(QPalette::WindowText), {window},
                            kAntialiasedContrast);
}

// A focus outline standing out from everything it is drawn over or beside.
QColor FocusColor(const QPalette& palette, const QList<QColor>& against) {
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor found = ReadableColor({highlight, highlight.darker(150), highlight.darker(200),
                                        highlight.lighter(150), highlight.lighter(200)},
                                       against, QColor());
    return found.isValid()
               ? found
               : MixUntilReadable(highlight, palette.color(QPalette::WindowText), against);
}

void DrawRadioMark(const QStyleOption& option, QPainter& painter) {
    const QPalette& p = option.palette;
    const int side = std::min(option.rect.width(), option.rect.height());
    QRectF circle(0, 0, side, side);
    circle.moveCenter(QRectF(option.rect).center());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor base = p.color(QPalette::Base);
    const QColor text = p.color(QPalette::Text);
    painter.setBrush((option.state & QStyle::State_Sunken)
                         ? MixUntilReadable(base, text, {}) // the first step toward the text
                         : base);
    // The pen's middle on half pixels: the ring's sides land on whole pixels. Focused, the
    // ring is twice as thick, in a colour apart from the ring, the fill and the window.
    if (option.state & QStyle::State_HasFocus) {
        painter.setPen(QPen(FocusColor(p, {p.color(QPalette::Window), base, PartRing(p)}), 2));
        painter.drawEllipse(circle.adjusted(1, 1, -1, -1));
    } else {
        painter.setPen(QPen(PartRing(p), 1));
        painter.drawEllipse(circle.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (option.state & QStyle::State_On) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(text);
        const qreal inset = side * 0.3;
        painter.drawEllipse(circle.adjusted(inset, inset, -inset, -inset));
    }
    painter.restore();
}

void DrawEditFrame(const QStyleOption& option, QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(PartRing(option.palette), 1));
    // Where Fusion draws its own, rounded alike.
    painter.drawRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
    painter.restore();
}

} // namespace

Style::Style() : QProxyStyle(QStringLiteral("Fusion")) {}

int Style::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                     QStyleHintReturn* returnData) const {
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void Style::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const {
    if (element == PE_IndicatorRadioButton) {
        DrawRadioMark(*option, *painter);
        return;
    }
    // A radio mark shows its focus on its ring.
    if (element == PE_FrameFocusRect && qobject_cast<const QRadioButton*>(widget))
        return;
    if (element == PE_FrameLineEdit && !(option->state & State_HasFocus)) {
        DrawEditFrame(*option, *painter);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void Style::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                        const QWidget* widget) const {
    if (!(option->state & State_HasFocus) || element != CE_PushButton) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    const QPalette& p = option->palette;
    const QColor window = p.color(QPalette::Window);
    // A push button: an outline round its edge, apart from its face, its own outline and the
    // window at its rounded corners.
    QStyleOptionButton unfocused = *qstyleoption_cast<const QStyleOptionButton*>(option);
    unfocused.state &= ~State_HasFocus;
    QProxyStyle::drawControl(element, &unfocused, painter, widget);
    DrawFrame(*painter, option->rect, 2,
              FocusColor(p, {window, p.color(QPalette::Button), window.darker(140)}));
}

} // namespace veltrane::ui
