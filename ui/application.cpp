// SPDX-License-Identifier: MIT
#include "ui/application.h"

#include "ui/accessibility.h"

#include <QApplication>
#include <QProxyStyle>
#include <veltrane/config.h>

namespace veltrane::ui {

namespace {

// One style everywhere: some desktop styles make a click in a scroll bar's trough jump to the
// pointer instead of stepping by one. Without icons on dialog buttons, as the platform's own
// boxes have none.
class Style : public QProxyStyle {
public:
    Style() : QProxyStyle(QStringLiteral("Fusion")) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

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
