// SPDX-License-Identifier: MIT
#pragma once

#include "files/file_system.h"
#include "format/boot_configuration.h"

#include <QObject>
#include <QStringList>
#include <QThread>
#include <memory>

namespace veltrane::ui {

class CardWorker;

// Knows the memory card of the boot.ini at hand and answers questions about it off the window's
// thread, so that a slow card never freezes the window: which entries' paths name files the
// card lacks, and what completes a path being typed. What was listed is remembered until the
// card may have changed: another card, or the application made active again.
class CardWatch : public QObject {
    Q_OBJECT
public:
    explicit CardWatch(QObject* parent);
    ~CardWatch() override;

    // The boot.ini at hand is `file` (opened or saved): the card it lies on, if any, becomes the
    // card; elsewhere there is none.
    void SetFile(const QString& file);
    // A card by its root; an empty root: no card.
    void SetRoot(const QString& root);
    // The card may have changed: list it again.
    void Refresh();
    // Asks which of the configuration's entries name files the card lacks: checked() answers.
    void Check(const BootConfiguration& configuration);
    // Asks what completes `typed` in path edit `index`: completed() answers.
    void Complete(int index, const QString& typed);
    // The system calls the card is read through; tests pass one of their own.
    void UseFileSystem(std::unique_ptr<FileSystem> fs);

signals:
    void rootChanged(const QString& root);
    // For each user entry, the warning about its file, or an empty text.
    void checked(const QStringList& warnings);
    void completed(int index, const QString& typed, const QStringList& proposals);

private:
    QThread thread_;
    CardWorker* worker_;
};

} // namespace veltrane::ui
