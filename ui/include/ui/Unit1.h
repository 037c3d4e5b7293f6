// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_configuration.h"
#include "ui/file_opening.h"

#include <QWidget>
#include <array>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veltrane {
struct ChoiceField;
struct ColorField;
struct TextField;
} // namespace veltrane

namespace veltrane::ui {

class CardMarks;
class CardWatch;
class RadioGroup;
class SaveDialog;
class ScrollBar;
class Shape;
class WarningLine;

// The main window: every value of a boot.ini lives in one of its controls.
class TForm1 : public QWidget, public OpeningTarget {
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

    // Says, in the empty part of the window, what a boot.ini of these values would warn of.
    WarningLine* ContrastWarning;
    // Below it: why the last save kept no earlier version of the file it replaced, if it kept
    // none, until a value changes.
    WarningLine* SaveNote;
    // Under "Make boot.ini": the card the paths are checked against, while there is one.
    QLabel* CardLine;

    // Opening existing files into the controls: Ctrl+O, drops, the context menu.
    FileOpening* Opening;

    // The memory card of the boot.ini at hand: marks in the path edits for files it lacks, and
    // completion of the paths from what it holds; its watch and the marks.
    CardMarks* CardAssist;
    CardWatch* Card;
    std::array<QAction*, kUserEntries> PathMarks{};

    void ScrollBar3Change(QObject* Sender);
    void ScrollBar2Change(QObject* Sender);
    void ScrollBar1Change(QObject* Sender);
    void ScrollBar4Change(QObject* Sender);
    void ScrollBar5Change(QObject* Sender);
    void ScrollBar6Change(QObject* Sender);
    void Button1Click(QObject* Sender);

    // The values the controls hold now, as one boot.ini would carry them.
    BootConfiguration ReadControls() const;
    // Sets every control to the values of a boot.ini; the previews follow through the bars.
    void ShowConfiguration(const BootConfiguration& configuration) override;
    QString CurrentFile() const override;
    void SetCurrentFile(const QString& path) override;
    void MakeBootIni() override;
    void UseCard(const QString& folder) override;
    QString CardFolder() const override;

private:
    void ShowWarnings();
    void NameMarks(int value);
    void SetUpCard();
    void FollowFile(const QString& path);
    QLineEdit* NameEdit(std::size_t index) const;
    // The controls of a field of the configuration, by the names its table gives them.
    RadioGroup* GroupOf(const ChoiceField& field) const;
    QLineEdit* EditOf(const TextField& field, std::size_t index) const;
    std::array<ScrollBar*, 3> BarsOf(const ColorField& field) const;

    void ConnectHandlers();
    void SetTabOrder();
    void FitLongerTexts();
    void SetUpShortcuts();
};

} // namespace veltrane::ui
