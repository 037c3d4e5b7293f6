// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_configuration.h"
#include "format/warnings.h"

#include <QObject>
#include <QString>
#include <vector>

class QWidget;

namespace veltrane::ui {

// What opening a file needs of the window it opens into.
class OpeningTarget {
public:
    virtual ~OpeningTarget() = default;
    virtual void ShowConfiguration(const BootConfiguration& configuration) = 0;
    // The file the next "Make boot.ini" starts at.
    virtual QString CurrentFile() const = 0;
    virtual void SetCurrentFile(const QString& path) = 0;
    virtual void MakeBootIni() = 0;
    // The card the paths are checked against, named by the user: a folder, whatever its file
    // system; an empty name forgets it. The card the window knows now, or an empty name.
    virtual void UseCard(const QString& folder) = 0;
    virtual QString CardFolder() const = 0;
};

// Opening an existing boot.ini into the window: Ctrl+O, a file dropped on the window or on an
// edit, and the window's context menu. The next "Make boot.ini" starts at the opened file. A
// folder dropped, or chosen from the menu, becomes the card; a boot.ini at its top opens too.
class FileOpening : public QObject {
    Q_OBJECT
public:
    // Opens files into `target`, whose window is `window`.
    FileOpening(QWidget& window, OpeningTarget& target);

    // Sets every control from a boot.ini, or leaves all of them as they are and throws when the
    // file cannot be read or is not a boot.ini. Returns the file's warnings, among them the
    // texts the edits could not take as they were.
    std::vector<Warning> LoadBootIni(const QString& path);
    // Loads a boot.ini and says so once when some of its texts had to change on the way.
    void OpenFile(const QString& path);
    // Asks for a boot.ini and opens it.
    void OpenBootIni();
    // Asks for the card's folder and takes it as the card.
    void ChooseCard();
    // The folder becomes the card, and the boot.ini at its top, if any, opens.
    void OpenFolder(const QString& folder);
    // Lists the earlier versions of the file at hand; the one chosen goes into the controls.
    void ShowVersions();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMenu(const QPoint& globalPos);

    QWidget& window_;
    OpeningTarget& target_;
};

} // namespace veltrane::ui
