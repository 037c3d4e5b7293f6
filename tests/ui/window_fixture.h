// SPDX-License-Identifier: MIT
#pragma once

#include "modal_script.h"
#include "ui/Unit1.h"

#include <QByteArray>
#include <QMessageBox>
#include <QPalette>
#include <QString>
#include <QTemporaryDir>
#include <QWindow>
#include <memory>

// A fresh window and folder for each test function.
struct WindowFixture {
    std::unique_ptr<veltrane::ui::TForm1> form;
    std::unique_ptr<QTemporaryDir> dir;
    // The user's state folder, where saves keep earlier versions, fresh for each test.
    std::unique_ptr<QTemporaryDir> state;
    // Fails a test whose modal window nobody closes, instead of letting it hang.
    std::unique_ptr<QObject> watchdog;

    static void PrepareApplication();
    void Start();
    // Closes the window and checks that no box or dialog was left open, which would mean a
    // command never finished.
    void Finish();
};

// Makes a stray Qt warning fail the running test.
void FailOnWarnings();

// A dark palette as qt6ct's "darker" colour scheme gives it to Qt (its colors/darker.conf).
QPalette Qt6ctDarkerPalette();

// Every value the controls hold, for comparing before and after.
QStringList ValuesOf(const veltrane::ui::TForm1& form);

// The bytes the window's start values give.
QByteArray DefaultFile();

QByteArray ReadFile(const QString& path);

// What a box showed before the script closed it.
struct SeenBox {
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    bool ownedByApplication = false;
    bool applicationModal = false;
    bool okHasIcon = false;
    int width = 0;
    QWindow* transientParent = nullptr; // the window it belongs to, for the window manager
    QRect frame;                        // on the screen
};

// Notes what a message box shows, then presses its OK button.
ModalScript::Step CloseBox(SeenBox& seen);

// Types `path` into the file dialog and confirms it; `startedWith` gets the name it showed.
ModalScript::Step ConfirmFile(const QString& path, QString* startedWith = nullptr);

ModalScript::Step CancelFile();

// Right-clicks a free spot of `form` and picks the command `text` from the menu that opens;
// `offered` gets every command the menu held.
void ChooseFromMenu(QWidget& form, const QString& text, QStringList* offered = nullptr);

// A command of the window's menu, in the words it shows.
QString Command(const char* words);

// Runs "Make boot.ini" on `form`, confirms `path` and closes the box that follows; returns what
// the box showed.
SeenBox MakeBootIni(veltrane::ui::TForm1& form, const QString& path);
