// SPDX-License-Identifier: MIT
#include "ui/messages.h"

#include "ui/application.h"

#include <QMessageBox>

namespace veltrane::ui {

// Shows parentless, application-modal boxes with a single OK button, each widened for its caption
// before exec, which blocks until the user closes it.
void ApplicationMessageBox(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok);
    box.setObjectName(QStringLiteral("MessageBox"));
    box.setWindowModality(Qt::ApplicationModal);
    WidenForCaption(box);
    box.exec();
}

} // namespace veltrane::ui

namespace veltrane::ui {

void ShowNotice(const QString& text) {
    // fromLatin1 reads each byte as one character, so the title must stay within Latin-1.
    QMessageBox box(QMessageBox::Information, QString::fromLatin1(kApplicationTitle), text,
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("NoticeBox"));
    box.setWindowModality(Qt::ApplicationModal);
    WidenForCaption(box);
    box.exec();
}

} // namespace veltrane::ui
