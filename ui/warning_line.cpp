// SPDX-License-Identifier: MIT
#include "ui/warning_line.h"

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
    setVisible(!text.isEmpty());
    // Named once shown: the change of name is what screen readers announce.
    setAccessibleName(text);
}

} // namespace veltrane::ui
