// SPDX-License-Identifier: MIT
// The floor: the smallest Qt Widgets program with one empty window of the same size.
#include "first_frame.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(580, 446);
    QuitAfterFirstFrame(&window);
    window.show();
    return app.exec();
}
