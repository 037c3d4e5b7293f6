// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

namespace veltrane::ui {

// The one file type both dialogs offer.
inline constexpr char kBootIniFilter[] = "Gp32 boot configuration (boot.ini)|boot.ini";
// The same with its description in the user's language; the pattern stays.
QString BootIniFilter();

// The settings of a file dialog and its last confirmed file. The dialog itself is built only
// when it is shown, so keeping one costs nothing at start-up.
class FileDialog : public QObject {
    Q_OBJECT
public:
    enum Option {
        ofOverwritePrompt = 0x1, // ask before replacing an existing file
        ofHideReadOnly = 0x2,    // no read-only check box (Qt's dialog never has one)
        ofEnableSizing = 0x4,    // the dialog can be resized
    };

    // "description|pattern|description|pattern…", patterns separated by ';'.
    QString Filter;
    int FilterIndex = 1;
    QString DefaultExt;
    QString Title;
    QString InitialDir;
    int Options = ofHideReadOnly | ofEnableSizing;
    QString FileName; // the chosen full path; starts the next showing

    // Shows the dialog application-modal; true when the user confirmed a file.
    bool Execute();

protected:
    FileDialog(bool saving, QObject* parent) : QObject(parent), saving_(saving) {}

private:
    QWidget* OwnerWindow() const;

    bool saving_;
};

// Asks for a folder, application-modal over `owner`'s window, starting at `start`; an empty name
// when the user cancels.
QString ChooseFolder(QWidget* owner, const QString& title, const QString& start,
                     const QString& objectName);

// The dialog's type list for a filter in the form above.
QStringList NameFiltersFor(const QString& filter);

} // namespace veltrane::ui
