// SPDX-License-Identifier: MIT
#include "files/file_system.h"
#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/command_line.h"
#include "ui/file_opening.h"
#include "ui/message_boxes.h"
#include "ui/translation.h"
#include "words/catalogue.h"
#include "words/error_words.h"
#include "words/usage_words.h"

#include <QApplication>
#include <QTimer>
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

std::vector<std::string> Arguments(int argc, char** argv) {
    return {argv + std::min(argc, 1), argv + argc};
}

} // namespace

int main(int argc, char** argv) {
    veltrane::HandleOutOfMemory("veltrane", veltrane::words::kNotEnoughMemory);
    // Before anything writes a file: past a file-size limit a write must fail, not kill.
    veltrane::IgnoreFileSizeSignal();
    // Before the first word: the help too is in the user's language.
    veltrane::ui::UseLanguageOfEnvironment();
    using veltrane::ui::Invocation;
    // Help and version need no display; Qt's own options are only known once it has started.
    const Invocation early = veltrane::ui::ParseArguments(Arguments(argc, argv));
    if (early.action == Invocation::Action::Help) {
        std::fputs(veltrane::ui::UsageText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (early.action == Invocation::Action::Version) {
        std::fputs(veltrane::ui::VersionText().c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (!HasDisplay()) {
        const std::string line =
            veltrane::words::Tr("veltrane: no display found (DISPLAY and WAYLAND_DISPLAY are not "
                                "set); start it on a desktop or under Xvfb") +
            "\n";
        std::fputs(line.c_str(), stderr);
        return 1;
    }
    QApplication app(argc, argv);
    const Invocation invocation = veltrane::ui::ParseArguments(Arguments(argc, argv));
    if (invocation.action == Invocation::Action::Error) {
        const std::string line = "veltrane: " + veltrane::words::SeeHelp(invocation.message) + "\n";
        std::fputs(line.c_str(), stderr);
        return 2;
    }
    veltrane::ui::InstallQtTranslations(app);
    veltrane::ui::InitializeApplication(app);
    veltrane::ui::TForm1 Form1;
    if (!invocation.card.empty())
        Form1.UseCard(QString::fromLocal8Bit(invocation.card.c_str()));
    Form1.show();
    if (!invocation.file.empty()) {
        // As Ctrl+O would, once the window is up: a file that cannot be opened shows its box
        // over the window with its start values.
        const QString file = QString::fromLocal8Bit(invocation.file.c_str());
        QTimer::singleShot(
            0, &Form1, veltrane::ui::Guarded([&Form1, file] { Form1.Opening->OpenFile(file); }));
    }
    return app.exec();
}
