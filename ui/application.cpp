// SPDX-License-Identifier: MIT
#include "ui/application.h"

#include "core/in_out_error.h"

#include <QApplication>
#include <QMessageBox>

namespace veltrane::ui {

void InitializeApplication(QApplication& app) {
    // Not applicationDisplayName: X11 and Wayland would append it to every window title.
    app.setApplicationName(QString::fromLatin1(kApplicationTitle));
    app.setApplicationVersion(QStringLiteral("1.5"));
    // Lets the desktop match the window to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.veltrane.Veltrane"));
    // One style everywhere: some desktop styles make a click in a scroll bar's trough jump to
    // the pointer instead of stepping by one.
    app.setStyle(QStringLiteral("Fusion"));
}

QString ExceptionBoxText(const QString& message) {
    return QString::fromStdString(ErrorBoxText(message.toStdString()));
}

void ShowException(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle),
                    ExceptionBoxText(message), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ExceptionBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.exec();
}

} // namespace veltrane::ui
