// SPDX-License-Identifier: MIT
#include "ui/application.h"

#include "ui/accessibility.h"
#include "ui/style.h"

#include <QApplication>
#include <veltrane/config.h>

namespace veltrane::ui {

void InitializeApplication(QApplication& app) {
    // Not applicationDisplayName: X11 and Wayland would append it to every window title.
    app.setApplicationName(QStringLiteral(VELTRANE_TITLE));
    app.setApplicationVersion(QStringLiteral(VELTRANE_VERSION));
    // Lets the desktop match the window to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(VELTRANE_APP_ID));
    app.setStyle(new Style);
    app.setWindowIcon(ApplicationIcon());
    InstallAccessibility();
}

QFont WindowFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QIcon ApplicationIcon() {
    QIcon builtIn;
    for (const int size : VELTRANE_ICON_SIZES)
        builtIn.addFile(
            QStringLiteral(":/icons/%1-%2.png").arg(QStringLiteral(VELTRANE_APP_ID)).arg(size),
            QSize(size, size));
    return QIcon::fromTheme(QStringLiteral(VELTRANE_APP_ID), builtIn);
}

} // namespace veltrane::ui
