// SPDX-License-Identifier: MIT
#pragma once

#include "core/boot_configuration.h"
#include "core/boot_ini_text.h"

#include <QWidget>
#include <vector>

class QContextMenuEvent;
class QDragEnterEvent;
class QDropEvent;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veltrane::ui {

class RadioGroup;
class SaveDialog;
class ScrollBar;
class Shape;

// The main window: every value of a boot.ini lives in one of its controls.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QLineEdit* Edit3;
    QLineEdit* Edit4;
    QLineEdit* Edit5;
    QLineEdit* Edit6;
    QLineEdit* Edit7;
    QLineEdit* Edit8;
    RadioGroup* RadioGroup1;
    RadioGroup* RadioGroup2;
    QLabel* Label1;
    QPushButton* Button1;
    ScrollBar* ScrollBar1;
    ScrollBar* ScrollBar2;
    ScrollBar* ScrollBar3;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLabel* Label5;
    Shape* Shape1;
    Shape* Shape2;
    ScrollBar* ScrollBar4;
    ScrollBar* ScrollBar5;
    ScrollBar* ScrollBar6;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    SaveDialog* SaveDialog1;
    QLabel* StaticText1;

    void ScrollBar3Change(QObject* Sender);
    void ScrollBar2Change(QObject* Sender);
    void ScrollBar1Change(QObject* Sender);
    void ScrollBar4Change(QObject* Sender);
    void ScrollBar5Change(QObject* Sender);
    void ScrollBar6Change(QObject* Sender);
    void Button1Click(QObject* Sender);

    // The values the controls hold now, as one boot.ini would carry them.
    BootConfiguration ReadControls() const;

    // Sets every control from a boot.ini, or leaves all of them as they are and throws when the
    // file cannot be read or is not a boot.ini. The next save starts at this file. Returns the
    // texts that the edits could not take as they were.
    std::vector<BrokenText> LoadBootIni(const QString& path);
    // Loads a boot.ini and says so once when some of its texts had to change on the way.
    void OpenFile(const QString& path);
    // Asks for a boot.ini and loads it.
    void OpenBootIni();

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectHandlers();
    void SetTabOrder();
    void SetUpOpening();
};

} // namespace veltrane::ui
