// SPDX-License-Identifier: MIT
#include "ui/Unit1.h"
#include "ui/application.h"

#include <QApplication>
#include <cstdio>
#include <cstdlib>

namespace {
// Qt would print a screenful of warnings and abort; one line says it better.
bool HasDisplay() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value && *value;
    };
    return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}
} // namespace

int main(int argc, char** argv) {
    if (!HasDisplay()) {
        std::fputs("veltrane: no display found (DISPLAY and WAYLAND_DISPLAY are not set); "
                   "start it on a desktop or under Xvfb\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    veltrane::ui::InitializeApplication(app);
    veltrane::ui::TForm1 Form1;
    Form1.show();
    return app.exec();
}
