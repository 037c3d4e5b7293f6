// SPDX-License-Identifier: MIT
#include "ui/warning_line.h"

#include <QAccessible>

namespace veltrane::ui {

WarningLine::WarningLine(QWidget* parent) : QLabel(parent) {
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    hide();
}

void WarningLine::Say(const QString& text) {
    if (text == this->text() && isVisible() == !text.isEmpty())
        return;
    setText(text);
    setAccessibleName(text);
    setVisible(!text.isEmpty());
    if (!text.isEmpty()) {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
        QAccessibleEvent named(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&named);
    }
}

} // namespace veltrane::ui
