// SPDX-License-Identifier: MIT
#include "ui/balloon.h"

#include "ui/radio_group.h"
#include "ui/window_placement.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QRadioButton>
#include <QStyleOptionButton>

namespace veltrane::ui {

namespace {
constexpr int kShownMilliseconds = 6000;
// Apart from the controls around it, so that it does not read as part of one.
constexpr int kClearance = 2;
// Wrapped at these widths when one line does not fit anywhere near.
constexpr int kWrapWidths[] = {300, 240, 180};

QRect In(const QWidget* widget, const QWidget* window, const QRect& rect) {
    return rect.translated(widget->mapTo(window, QPoint(0, 0)));
}
} // namespace

Balloon::Balloon(QWidget* window) : QLabel(window) {
    setObjectName(QStringLiteral("Balloon"));
    // Clicks go to whatever lies beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setAutoFillBackground(true);
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setMargin(3);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    hide();
    timer_ = new QTimer(this);
    timer_->setObjectName(QStringLiteral("BalloonTimer"));
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &QWidget::hide);
    window->installEventFilter(this);
}

// What the note must leave in view: every control, label and line of the window, but of a
// radio button only its mark and its caption, and of a group its caption.
QList<QRect> Balloon::TakenParts() const {
    QWidget* window = parentWidget();
    QList<QRect> taken;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (widget == this || widget->isWindow() || !widget->isVisibleTo(window))
            continue;
        if (const auto* group = qobject_cast<RadioGroup*>(widget)) {
            taken << In(group, window, group->CaptionRect());
        } else if (auto* radio = qobject_cast<QRadioButton*>(widget)) {
            QStyleOptionButton option;
            option.initFrom(radio);
            option.text = radio->text();
            QRect part =
                radio->style()->subElementRect(QStyle::SE_RadioButtonClickRect, &option, radio);
            if (radio->text().isEmpty())
                part =
                    radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
            taken << In(radio, window, part);
        } else {
            taken << In(widget, window, widget->rect());
        }
    }
    for (QRect& rect : taken)
        rect.adjust(-kClearance, -kClearance, kClearance, kClearance);
    return taken;
}

void Balloon::Say(QWidget* at, const QString& text) {
    if (text.isEmpty()) {
        hide();
        return;
    }
    QWidget* window = parentWidget();
    setText(text);
    const int frame = 2 * (margin() + frameWidth()) + 2;
    const int oneLine = fontMetrics().horizontalAdvance(text) + frame;
    const QRect area = window->rect().adjusted(4, 4, -4, -4);
    QList<QSize> sizes;
    if (oneLine <= area.width())
        sizes << QSize(oneLine, heightForWidth(oneLine));
    for (const int width : kWrapWidths)
        if (width < oneLine)
            sizes << QSize(width, heightForWidth(width));
    const QRect anchor(at->mapTo(window, QPoint(0, 0)), at->size());
    QRect place = FreePlaceNear(anchor, sizes, TakenParts(), area);
    // No free space at all: below the control, as a tooltip would be.
    if (place.isEmpty())
        place = QRect(anchor.bottomLeft() + QPoint(0, 2), sizes.value(0, QSize(oneLine, 20)));
    setGeometry(place);
    at_ = at;
    at->installEventFilter(this);
    show();
    raise();
    timer_->start(kShownMilliseconds);
    // Named once shown: the change of name is what screen readers announce.
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    setAccessibleName(text);
}

bool Balloon::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        if (watched == parentWidget())
            hide();
        break;
    case QEvent::WindowStateChange:
        if (watched == parentWidget() && parentWidget()->isMinimized())
            hide();
        break;
    case QEvent::KeyPress:
        if (isVisible() && watched == at_ &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape)
            hide();
        break;
    default:
        break;
    }
    return QLabel::eventFilter(watched, event);
}

Balloon& BalloonOf(QWidget* window) {
    if (auto* balloon =
            window->findChild<Balloon*>(QStringLiteral("Balloon"), Qt::FindDirectChildrenOnly))
        return *balloon;
    return *new Balloon(window);
}

} // namespace veltrane::ui
