// SPDX-License-Identifier: MIT
#include "ui/message_boxes.h"

#include "ui/window_placement.h"
#include "words/error_words.h"

#include <QGridLayout>
#include <QSpacerItem>
#include <veltrane/config.h>

namespace veltrane::ui {

void ShowOkBox(QMessageBox::Icon icon, const QString& caption, const QString& text,
               const QString& objectName) {
    QMessageBox box(icon, caption, text, QMessageBox::Ok);
    box.setObjectName(objectName);
    box.setWindowModality(Qt::ApplicationModal);
    PlaceOver(box, MainWindow());
    // At least as wide as the caption needs in a title bar beside the window manager's three
    // buttons and their margins.
    const int width =
        std::max(260, QFontMetrics(box.font()).horizontalAdvance(box.windowTitle()) + 160);
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout()))
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    box.exec();
}

void ApplicationMessageBox(const QString& text, const QString& caption) {
    ShowOkBox(QMessageBox::NoIcon, caption, text, QStringLiteral("MessageBox"));
}

bool AskYesNo(const QString& text, const QString& objectName) {
    QMessageBox box(QMessageBox::Question, QStringLiteral(VELTRANE_TITLE), text,
                    QMessageBox::Yes | QMessageBox::No);
    box.setObjectName(objectName);
    box.setWindowModality(Qt::ApplicationModal);
    PlaceOver(box, MainWindow());
    // A wrong Enter must not destroy a file.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

void ShowNotice(const QString& text) {
    ShowOkBox(QMessageBox::Information, QStringLiteral(VELTRANE_TITLE), text,
              QStringLiteral("NoticeBox"));
}

void ShowException(const QString& message) {
    ShowOkBox(QMessageBox::Critical, QStringLiteral(VELTRANE_TITLE),
              QString::fromStdString(words::ErrorBoxText(message.toStdString())),
              QStringLiteral("ExceptionBox"));
}

void ShowException(const std::exception& error) {
    // Our own errors carry facts, said by the words; file names in them are the system's bytes.
    ShowException(QString::fromLocal8Bit(words::Message(error)));
}

} // namespace veltrane::ui
