// SPDX-License-Identifier: MIT
#include "ui/application.h"

#include "ui/accessibility.h"
#include "ui/style.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <algorithm>
#include <veltrane/config.h>

namespace veltrane::ui {

namespace {

// The icon built in, each bitmap decoded only when a size of it is asked for: the window
// system asks when it shows the window, the offscreen platform never.
class BuiltInIcon : public QIconEngine {
public:
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = Side(size);
        return QSize(side, side).boundedTo(size);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        const int side = Side(size);
        const QString file =
            QStringLiteral(":/icons/%1-%2.png").arg(QStringLiteral(VELTRANE_APP_ID)).arg(side);
        QPixmap pixmap;
        if (!QPixmapCache::find(file, &pixmap) && pixmap.load(file))
            QPixmapCache::insert(file, pixmap);
        return pixmap.size() == size
                   ? pixmap
                   : pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const int side : VELTRANE_ICON_SIZES)
            sizes << QSize(side, side);
        return sizes;
    }

    QIconEngine* clone() const override { return new BuiltInIcon; }
    QString key() const override { return QStringLiteral("veltrane-built-in"); }

private:
    // The smallest bitmap at least as large as asked, or the largest.
    static int Side(const QSize& size) {
        const int wanted = std::max(size.width(), size.height());
        int side = 0;
        for (const int candidate : VELTRANE_ICON_SIZES) {
            side = candidate;
            if (side >= wanted)
                break;
        }
        return side;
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
    return QIcon::fromTheme(QStringLiteral(VELTRANE_APP_ID), QIcon(new BuiltInIcon));
}

} // namespace veltrane::ui
