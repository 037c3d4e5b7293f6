// SPDX-License-Identifier: MIT
#include "ui/messages.h"

#include <QMessageBox>

namespace veltrane::ui {

void ApplicationMessageBox(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace veltrane::ui
