// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_configuration.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

class QAction;
class QCompleter;
class QLabel;
class QLineEdit;

namespace veltrane::ui {

class CardWatch;

// The memory card in the window: a mark in each path edit whose file the card lacks, the
// completion of a path being typed from what the card holds, and the line that names the card.
// The card is the one the file at hand lies on, or one the user named until it is forgotten.
class CardMarks : public QObject {
    Q_OBJECT
public:
    // Marks `paths` (MarkedEdit), names the card on `line`, and checks the values `values` gives.
    CardMarks(QWidget& window, const std::array<QLineEdit*, kUserEntries>& paths, QLabel& line,
              std::function<BootConfiguration()> values);

    CardWatch* Watch() const { return watch_; }
    const std::array<QAction*, kUserEntries>& Marks() const { return marks_; }

    // The boot.ini at hand: its card counts, unless the user named one.
    void FollowFile(const QString& path);
    // The card the user named: a folder, whatever its file system; an empty name forgets it.
    void UseCard(const QString& folder);
    // The card's root, or an empty name.
    QString Folder() const { return root_; }

private:
    void Check();
    void ShowWarnings(const QStringList& warnings);
    void ShowRoot(const QString& root);
    void Offer(int index, const QString& typed, const QStringList& proposals);
    QCompleter* CompleterOf(std::size_t index);

    std::array<QLineEdit*, kUserEntries> paths_;
    QLabel& line_;
    std::function<BootConfiguration()> values_;
    CardWatch* watch_;
    std::array<QAction*, kUserEntries> marks_{};
    bool checkDue_ = false;
    bool chosen_ = false;
    QString root_;
};

} // namespace veltrane::ui
