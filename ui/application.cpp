// SPDX-License-Identifier: MIT
#include "ui/application.h"

#include "core/in_out_error.h"
#include "ui/accessibility.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QProxyStyle>
#include <QSpacerItem>
#include <veltrane/config.h>

namespace veltrane::ui {

namespace {

constexpr char kAppId[] = "org.veltrane.Veltrane";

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
    app.setApplicationName(QString::fromLatin1(kApplicationTitle));
    app.setApplicationVersion(QStringLiteral(VELTRANE_VERSION));
    // Lets the desktop match the window to the installed entry and its icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(kAppId));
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
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        builtIn.addFile(
            QStringLiteral(":/icons/%1-%2.png").arg(QString::fromLatin1(kAppId)).arg(size),
            QSize(size, size));
    return QIcon::fromTheme(QString::fromLatin1(kAppId), builtIn);
}

QString ExceptionBoxText(const QString& message) {
    return QString::fromStdString(ErrorBoxText(message.toStdString()));
}

void WidenForCaption(QMessageBox& box) {
    // The caption, the window manager's three buttons and the margins around them.
    const int width =
        std::max(260, QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + 160);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
}

void ShowException(const QString& message) {
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(kApplicationTitle),
                    ExceptionBoxText(message), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ExceptionBox"));
    box.setWindowModality(Qt::ApplicationModal);
    WidenForCaption(box);
    box.exec();
}

} // namespace veltrane::ui
