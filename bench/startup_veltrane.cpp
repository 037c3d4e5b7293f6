// SPDX-License-Identifier: MIT
// The program as it starts, ending after the window's first frame.
#include "first_frame.h"
#include "ui/Unit1.h"
#include "ui/application.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    veltrane::ui::InitializeApplication(app);
    veltrane::ui::TForm1 Form1;
    QuitAfterFirstFrame(&Form1);
    Form1.show();
    return app.exec();
}
