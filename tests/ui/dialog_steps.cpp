// SPDX-License-Identifier: MIT
#include "dialog_steps.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QTest>

// Gives the window tests the default file as bytes and ready-made steps for a ModalScript, which
// passes each step the modal window to act on. The steps check the window's type first, then
// answer it as a user would. The length is spelled out because the bytes contain a zero, where
// QByteArray would otherwise stop: 124 of text, 4 of colour words and 1 to close.
const QByteArray kDefaultFile("ze\r\nGPFM 1.5b\r\nPC-Link\r\nComi\r\nOpenSnes9Xgp\r\n"
                              "gp:\\gpmm\\gpfm.fxe\r\ngp:\\gpmm\\pclink.fxe\r\n"
                              "gp:\\gpmm\\comi.fxe\r\ngp:\\gpmm\\os9xgp.fxe\r\n"
                              "\x01\x00\xFF\xFF\r",
                              129);

// A file that cannot be opened gives the same empty result as an empty file.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The step keeps a reference, so `seen` must outlive the script that runs it.
ModalScript::Step CloseBox(SeenBox& seen) {
    return [&seen](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box);
        // Everything is copied before the click, as the box may be gone once it is closed.
        seen = {box->windowTitle(),
                box->text(),
                box->icon(),
                box->standardButtons(),
                box->parent() == nullptr,
                box->windowModality() == Qt::ApplicationModal};
        box->button(QMessageBox::Ok)->click();
    };
}

ModalScript::Step ConfirmFile(const QString& path, QString* startedWith) {
    // The path is copied into the step, but `startedWith` is only a pointer and must stay valid
    // until the step has run.
    return [path, startedWith](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameEdit);
        // value(0) gives an empty string when nothing is selected, where indexing would fail.
        const QString start = dialog->selectedFiles().value(0);
        if (startedWith)
            *startedWith = start;
        // The dialog marks an existing start file in its list once the folder has loaded, and
        // a marked file wins over typed text: type only after that, as a person would.
        if (QFileInfo(start).isFile()) {
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            QVERIFY(list);
            QTRY_VERIFY(list->selectionModel()->hasSelection());
        }
        nameEdit->setFocus();
        QTRY_VERIFY(nameEdit->hasFocus());
        nameEdit->setText(path);
        // Accepting is queued, so the step is finished before the dialog's own event loop ends.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
}

ModalScript::Step CancelFile() {
    return [](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    };
}
