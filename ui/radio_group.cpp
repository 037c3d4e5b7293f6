// SPDX-License-Identifier: MIT
#include "ui/radio_group.h"

#include "format/radio_arrangement.h"

#include <QButtonGroup>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QRadioButton>

namespace veltrane::ui {

RadioGroup::RadioGroup(const QString& caption, const QStringList& items, QWidget* parent)
    : QWidget(parent), caption_(caption), group_(new QButtonGroup(this)) {
    // Opaque, so that a group lying over another hides what is beneath it.
    setAutoFillBackground(true);
    setAccessibleName(caption);
    group_->setExclusive(true);
    for (int i = 0; i < items.size(); ++i) {
        auto* button = new QRadioButton(items.at(i), this);
        // The button group keeps one selected; auto-exclusive still, so that screen readers are
        // told these are radio buttons and not check boxes.
        button->setAutoExclusive(true);
        button->installEventFilter(this);
        group_->addButton(button, i);
        buttons_.push_back(button);
    }
    connect(group_, &QButtonGroup::idToggled, this, [this](int, bool) { UpdateTabStop(); });
    UpdateTabStop();
    Arrange();
}

int RadioGroup::ItemIndex() const {
    return group_->checkedId();
}

void RadioGroup::SetItemIndex(int index) {
    if (index >= 0 && index < Count())
        buttons_[static_cast<std::size_t>(index)]->setChecked(true);
}

void RadioGroup::UpdateTabStop() {
    // Qt would make only a focused button the tab stop; the selected one is meant.
    const int selected = ItemIndex();
    for (int i = 0; i < Count(); ++i)
        buttons_[static_cast<std::size_t>(i)]->setFocusPolicy(i == selected ? Qt::StrongFocus
                                                                            : Qt::ClickFocus);
}

void RadioGroup::Arrange() {
    // The layout's reference text height, whatever the font measures: the rows of the window's
    // grid rest on it.
    const auto rects = ArrangeRadioButtons(Count(), 1, width(), height(), kLayoutTextHeight);
    for (std::size_t i = 0; i < rects.size(); ++i)
        buttons_[i]->setGeometry(rects[i].left, rects[i].top, rects[i].width, rects[i].height);
}

void RadioGroup::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Arrange();
}

bool RadioGroup::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QWidget::eventFilter(watched, event);
    int step = 0;
    switch (static_cast<QKeyEvent*>(event)->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        step = -1;
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        step = 1;
        break;
    default:
        return QWidget::eventFilter(watched, event);
    }
    const int current = group_->id(qobject_cast<QAbstractButton*>(watched));
    const int next = (current + step + Count()) % Count();
    SetItemIndex(next);
    Button(next)->setFocus(Qt::TabFocusReason);
    return true;
}

QRect RadioGroup::CaptionRect() const {
    const QFontMetrics metrics = fontMetrics();
    return caption_.isEmpty() ? QRect()
                              : QRect(8, 0, metrics.horizontalAdvance(caption_), metrics.height());
}

void RadioGroup::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();
    const int top = metrics.height() / 2;
    // The etched frame of the classic look: a shadow line with a highlight line inside it.
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawRect(0, top, width() - 2, height() - top - 2);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(1, top + 1, width() - 2, height() - top - 2);

    if (caption_.isEmpty())
        return;
    const QRect textRect = CaptionRect();
    painter.fillRect(textRect, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, caption_);
}

} // namespace veltrane::ui
