// SPDX-License-Identifier: MIT
#pragma once

#include "core/boot_ini_text.h"

#include <QObject>
#include <QString>
#include <vector>

namespace veltrane::ui {

class TForm1;

// Opening an existing boot.ini into the window: Ctrl+O, a file dropped on the window or on an
// edit, and the window's context menu. The next "Make boot.ini" starts at the opened file.
class FileOpening : public QObject {
    Q_OBJECT
public:
    explicit FileOpening(TForm1& form);

    // Sets every control from a boot.ini, or leaves all of them as they are and throws when the
    // file cannot be read or is not a boot.ini. Returns the texts the edits could not take as
    // they were.
    std::vector<BrokenText> LoadBootIni(const QString& path);
    // Loads a boot.ini and says so once when some of its texts had to change on the way.
    void OpenFile(const QString& path);
    // Asks for a boot.ini and opens it.
    void OpenBootIni();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowMenu(const QPoint& globalPos);

    TForm1& form_;
};

} // namespace veltrane::ui
