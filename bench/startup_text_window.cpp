// SPDX-License-Identifier: MIT
// The fair floor: the smallest Qt Widgets program that shows one line of text in the program's
// font, so that loading and rasterising the font is counted on both sides.
#include "first_frame.h"
#include "ui/application.h"

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("Make boot.ini"));
    window.setFont(veltrane::ui::WindowFont());
    window.setFixedSize(580, 446);
    QuitAfterFirstFrame(&window);
    window.show();
    return app.exec();
}
