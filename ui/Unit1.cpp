// SPDX-License-Identifier: MIT
#include "ui/Unit1.h"

#include "files/boot_ini_file.h"
#include "format/ansi_code_page.h"
#include "format/configuration_fields.h"
#include "format/screen_color.h"
#include "format/warnings.h"
#include "history/version_keeping.h"
#include "ui/application.h"
#include "ui/card_marks.h"
#include "ui/card_watch.h"
#include "ui/file_opening.h"
#include "ui/fitting_edit.h"
#include "ui/marked_edit.h"
#include "ui/message_boxes.h"
#include "ui/radio_group.h"
#include "ui/save_dialog.h"
#include "ui/scroll_bar.h"
#include "ui/shape.h"
#include "ui/translation.h"
#include "ui/warning_line.h"
#include "ui/window_placement.h"
#include "words/error_words.h"
#include "words/history_words.h"
#include "words/opening_words.h"
#include "words/value_words.h"
#include "words/warning_words.h"
#include "words/window_words.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <algorithm>
#include <limits>
#include <veltrane/config.h>

namespace veltrane::ui {

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                  const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // The layout's size wherever the text fits; a wider font than the layout's grows the label
    // rather than cutting its text.
    const QSize hint = label->sizeHint();
    const bool fits = label->fontMetrics().horizontalAdvance(text) <= width;
    label->setGeometry(left, top, fits ? width : std::max(width, hint.width()),
                       std::max(height, hint.height()));
    return label;
}

void SetAnsi(QLineEdit* edit, const std::string& ansi) {
    edit->setText(QString::fromStdString(AnsiToUtf8(ansi)));
    // Show a long path from its start, as a freshly filled field does.
    edit->setCursorPosition(0);
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, const std::string& ansi,
                    const Field& field) {
    // A path edit carries a mark for a file the card lacks.
    auto* edit =
        field.kind == Field::Kind::EntryPath ? new MarkedEdit(parent) : new FittingEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(left, top, 121, 21);
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setAccessibleName(QString::fromStdString(words::EditName(field)));
    SetAnsi(edit, ansi);
    return edit;
}

ScrollBar* MakeScrollBar(QWidget* parent, const char* name, int top, unsigned position,
                         words::Channel channel, const QString& accessibleName) {
    auto* bar = new ScrollBar(0, static_cast<int>(kChannelMax), 1, 1, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setGeometry(352, top, 121, 17);
    bar->setValue(static_cast<int>(position));
    bar->SetChannel(channel);
    bar->setAccessibleName(accessibleName);
    return bar;
}

Shape* MakeShape(QWidget* parent, const char* name, int left, int top,
                 const QString& accessibleName) {
    auto* shape = new Shape(parent);
    shape->setObjectName(QString::fromLatin1(name));
    shape->setGeometry(left, top, 33, 33);
    shape->setAccessibleName(accessibleName);
    return shape;
}

RadioGroup* MakeRadioGroup(QWidget* parent, const char* name, int left, int top, int width,
                           int height, const QString& caption, const QStringList& items) {
    auto* group = new RadioGroup(caption, items, parent);
    group->setObjectName(QString::fromLatin1(name));
    group->setGeometry(left, top, width, height);
    return group;
}

ColorChannels ChannelsOf(const ScrollBar* red, const ScrollBar* green, const ScrollBar* blue) {
    return {static_cast<unsigned>(red->value()), static_cast<unsigned>(green->value()),
            static_cast<unsigned>(blue->value())};
}

// Four empty captions for the user's entries, whose edits lie over them, then the fixed ones.
QStringList SelectionItems() {
    QStringList items(kUserEntries, QString());
    for (int entry = static_cast<int>(kUserEntries) + 1; entry <= kEntries; ++entry)
        items << QString::fromStdString(words::EntryDisplayName(entry));
    return items;
}

std::string AnsiOf(const QLineEdit* edit) {
    return Utf8ToAnsi(edit->text().toStdString());
}

void SetChannels(const ColorChannels& color, ScrollBar* red, ScrollBar* green, ScrollBar* blue) {
    red->setValue(static_cast<int>(color.Red));
    green->setValue(static_cast<int>(color.Green));
    blue->setValue(static_cast<int>(color.Blue));
}

// The left edge of each text field's column of edits, in the order of its table; a field
// without its column does not compile.
constexpr int kEditColumns[] = {72, 200};
static_assert(std::size(kEditColumns) == kTextFields.size());

// Edit1 .. Edit8, by the number the field table gives each edit.
QLineEdit* TForm1::*const kEdits[] = {&TForm1::Edit1, &TForm1::Edit2, &TForm1::Edit3,
                                      &TForm1::Edit4, &TForm1::Edit5, &TForm1::Edit6,
                                      &TForm1::Edit7, &TForm1::Edit8};
static_assert(std::size(kEdits) == kTextFields.size() * kUserEntries);

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    const BootConfiguration start = DefaultBootConfiguration();
    setObjectName(QStringLiteral("Form1"));
    // A caption bar with a close button only, and a fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral(VELTRANE_CAPTION));
    setFixedSize(580, 446);
    PlaceOnScreen(*this, QPoint(194, 115));
    setFont(WindowFont());
    setAutoFillBackground(true);

    // Created in this order so that later controls lie above earlier ones where they overlap.
    Label1 = MakeLabel(this, "Label1", 352, 32, 53, 13, QTr(words::kTextColorLabel));
    Label2 = MakeLabel(this, "Label2", 352, 128, 90, 13, QTr(words::kBackgroundColorLabel));
    Label3 = MakeLabel(this, "Label3", 480, 56, 20, 13, QTr(words::kRedLabel));
    Label4 = MakeLabel(this, "Label4", 480, 80, 29, 13, QTr(words::kGreenLabel));
    Label5 = MakeLabel(this, "Label5", 480, 104, 21, 13, QTr(words::kBlueLabel));
    Shape1 = MakeShape(this, "Shape1", 528, 72, QTr(words::kTextPreviewName));
    Shape1->SetBrushColor(clBlack);
    Shape2 = MakeShape(this, "Shape2", 528, 152, QTr(words::kBackgroundPreviewName));
    Label6 = MakeLabel(this, "Label6", 480, 144, 20, 13, QTr(words::kRedLabel));
    Label7 = MakeLabel(this, "Label7", 480, 168, 29, 13, QTr(words::kGreenLabel));
    Label8 = MakeLabel(this, "Label8", 480, 192, 21, 13, QTr(words::kBlueLabel));

    RadioGroup1 =
        MakeRadioGroup(this, "RadioGroup1", 8, 8, 329, 385, QTr(words::kBootDefaultCaption),
                       QStringList(kEntries + 1, QString()));
    RadioGroup1->SetItemIndex(start.BootDefault);
    RadioGroup2 = MakeRadioGroup(this, "RadioGroup2", 40, 48, 297, 345,
                                 QTr(words::kSelectionDefaultCaption), SelectionItems());
    RadioGroup2->SetItemIndex(start.SelectionDefault - 1);

    // Each text field's edits, a column of them, entry by entry, as the field table names them.
    for (std::size_t f = 0; f < kTextFields.size(); ++f) {
        const TextField& field = kTextFields[f];
        for (std::size_t i = 0; i < kUserEntries; ++i) {
            const int number = field.firstEdit + static_cast<int>(i);
            const std::string name = "Edit" + std::to_string(number);
            this->*kEdits[static_cast<std::size_t>(number - 1)] = MakeEdit(
                this, name.c_str(), kEditColumns[f], 72 + 40 * static_cast<int>(i),
                (start.*field.texts)[i], {.kind = field.field, .entry = static_cast<int>(i + 1)});
        }
    }

    Button1 = new QPushButton(QTr(words::kMakeButton), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(400, 240, 129, 25);

    const ColorChannels& text = start.TextColor;
    const ColorChannels& back = start.BackgroundColor;
    using words::Channel;
    const Channel red = Channel::Red, green = Channel::Green, blue = Channel::Blue;
    ScrollBar1 = MakeScrollBar(this, "ScrollBar1", 48, text.Red, red, QTr(words::kBarNames[0]));
    ScrollBar2 = MakeScrollBar(this, "ScrollBar2", 72, text.Green, green, QTr(words::kBarNames[1]));
    ScrollBar3 = MakeScrollBar(this, "ScrollBar3", 96, text.Blue, blue, QTr(words::kBarNames[2]));
    ScrollBar4 = MakeScrollBar(this, "ScrollBar4", 144, back.Red, red, QTr(words::kBarNames[3]));
    ScrollBar5 =
        MakeScrollBar(this, "ScrollBar5", 168, back.Green, green, QTr(words::kBarNames[4]));
    ScrollBar6 = MakeScrollBar(this, "ScrollBar6", 192, back.Blue, blue, QTr(words::kBarNames[5]));

    // A widget of its own, so that it lies above the group rather than beneath it.
    StaticText1 = MakeLabel(this, "StaticText1", 40, 32, 66, 17,
                            QString::fromStdString(words::EntryDisplayName(kBootSelector)));
    StaticText1->setAutoFillBackground(true);

    SaveDialog1 = new SaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->Filter = BootIniFilter();
    SaveDialog1->DefaultExt = QStringLiteral("boot.ini");
    SaveDialog1->Options = SaveDialog::ofHideReadOnly | SaveDialog::ofEnableSizing;

    // The marks have no captions of their own; screen readers get the entry they stand for and
    // its place in the group.
    for (int value = 0; value < RadioGroup1->Count(); ++value)
        NameMarks(value);
    for (const RadioGroup* group : {RadioGroup1, RadioGroup2})
        for (int i = 0; i < group->Count(); ++i)
            group->Button(i)->setAccessibleDescription(
                QString::fromStdString(words::PositionInGroup(i, group->Count())));

    // Below "Make boot.ini", where the layout leaves the window empty: no control moves.
    CardLine = new QLabel(this);
    CardLine->setObjectName(QStringLiteral("CardLine"));
    CardLine->setGeometry(352, 270, 220, 15);
    CardLine->setTextFormat(Qt::PlainText);
    CardLine->hide();
    ContrastWarning = new WarningLine(this);
    ContrastWarning->setObjectName(QStringLiteral("ContrastWarning"));
    ContrastWarning->setGeometry(352, 290, 220, 60);
    SaveNote = new WarningLine(this);
    SaveNote->setObjectName(QStringLiteral("SaveNote"));
    SaveNote->setGeometry(352, 355, 220, 85);

    FitLongerTexts();
    SetTabOrder();
    // The start positions are in place before any handler is attached: no preview runs at
    // start-up, so the background preview shows the shape's own white.
    ConnectHandlers();
    SetUpShortcuts();
    Opening = new FileOpening(*this, *this);
    SetUpCard();
    Edit1->setFocus(Qt::OtherFocusReason);
}

// Another language's texts may need more room than English's, which the layout was made for:
// the labels have grown with their texts already; here the colours' previews move right of
// their labels, the button grows, and the window widens to hold what moved. The rows and the
// tab order stay. English changes nothing.
void TForm1::FitLongerTexts() {
    // The margin the layout leaves right of its right-most controls, the previews.
    const int margin = width() - (Shape1->geometry().right() + 1);
    const int buttonWidth = Button1->sizeHint().width();
    if (buttonWidth > Button1->width())
        Button1->resize(buttonWidth, Button1->height());
    // Room between a colour's labels and its preview, at least.
    constexpr int kGap = 8;
    int labelsRight = 0;
    for (const QLabel* label : {Label3, Label4, Label5, Label6, Label7, Label8})
        labelsRight = std::max(labelsRight, label->geometry().right() + 1);
    if (const int shift = labelsRight + kGap - Shape1->x(); shift > 0)
        for (Shape* shape : {Shape1, Shape2})
            shape->move(shape->x() + shift, shape->y());
    int right = 0;
    for (const QWidget* widget :
         std::initializer_list<const QWidget*>{Label1, Label2, Label3, Label4, Label5, Label6,
                                               Label7, Label8, Shape1, Shape2, Button1})
        right = std::max(right, widget->geometry().right() + 1);
    if (right + margin > width())
        setFixedSize(right + margin, height());
}

void TForm1::SetUpShortcuts() {
    auto* make = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    connect(make, &QShortcut::activated, this, Guarded([this] { Button1Click(Button1); }));
    // Closing asks nothing, whichever way it is asked for.
    for (const QKeySequence& keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Q), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
        auto* close = new QShortcut(keys, this);
        connect(close, &QShortcut::activated, this, &QWidget::close);
    }
}

void TForm1::SetTabOrder() {
    QList<QWidget*> chain = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8};
    // Every button joins the chain; only each group's selected one is a tab stop.
    for (const RadioGroup* group : {RadioGroup1, RadioGroup2})
        for (int i = 0; i < group->Count(); ++i)
            chain << group->Button(i);
    chain << Button1 << ScrollBar1 << ScrollBar2 << ScrollBar3 << ScrollBar4 << ScrollBar5
          << ScrollBar6;
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        setTabOrder(chain.at(i), chain.at(i + 1));
}

void TForm1::ConnectHandlers() {
    // Each connection lives in its control, which the control's lifetime bounds as well as the
    // window's: screen readers would otherwise be told the control controls the whole window.
    const auto onChange = [this](ScrollBar* bar, void (TForm1::*handler)(QObject*)) {
        // Besides the preview: the handlers themselves touch nothing but their shape.
        connect(bar, &QScrollBar::valueChanged, bar, Guarded([this, bar, handler] {
                    (this->*handler)(bar);
                    ShowWarnings();
                }));
    };
    onChange(ScrollBar1, &TForm1::ScrollBar1Change);
    onChange(ScrollBar2, &TForm1::ScrollBar2Change);
    onChange(ScrollBar3, &TForm1::ScrollBar3Change);
    onChange(ScrollBar4, &TForm1::ScrollBar4Change);
    onChange(ScrollBar5, &TForm1::ScrollBar5Change);
    onChange(ScrollBar6, &TForm1::ScrollBar6Change);
    connect(Button1, &QPushButton::clicked, Button1, Guarded([this] { Button1Click(Button1); }));
    // What the last save said of its earlier version is said once: any change makes it old.
    const auto noteGoes = [this] { SaveNote->Say(QString()); };
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8})
        connect(edit, &QLineEdit::textChanged, edit, noteGoes);
    for (const RadioGroup* group : {RadioGroup1, RadioGroup2})
        for (int i = 0; i < group->Count(); ++i)
            connect(group->Button(i), &QRadioButton::toggled, group->Button(i), noteGoes);
    for (ScrollBar* bar : {ScrollBar1, ScrollBar2, ScrollBar3, ScrollBar4, ScrollBar5, ScrollBar6})
        connect(bar, &QScrollBar::valueChanged, bar, noteGoes);
    // The marks are named after their entries, whose names change as they are typed.
    for (std::size_t i = 0; i < kUserEntries; ++i) {
        const int value = static_cast<int>(i) + 1;
        connect(NameEdit(i), &QLineEdit::textChanged, NameEdit(i),
                [this, value] { NameMarks(value); });
    }
}

// The marks of the row of entry `value`, named with the entry's name as its edit holds it.
void TForm1::NameMarks(int value) {
    const bool user = value >= 1 && !IsFixedEntry(value);
    const std::string name =
        user ? NameEdit(static_cast<std::size_t>(value - 1))->text().toStdString() : std::string();
    RadioGroup1->Button(value)->setAccessibleName(
        QString::fromStdString(words::BootDefaultMarkName(value, name)));
    if (value >= 1)
        RadioGroup2->Button(value - 1)->setAccessibleName(
            QString::fromStdString(words::SelectionDefaultMarkName(value, name)));
}

void TForm1::ShowWarnings() {
    // The page's box says the same sentences, one after another.
    QStringList sentences;
    for (const Warning& warning : Warnings(ReadControls()))
        if (DisplayOf(warning.kind).onLine)
            sentences << QString::fromStdString(words::Sentence(warning));
    ContrastWarning->Say(sentences.join(QLatin1Char(' ')));
}

void TForm1::ScrollBar3Change(QObject*) {
    Shape1->SetBrushColor(PreviewColor(ChannelsOf(ScrollBar1, ScrollBar2, ScrollBar3)));
}

void TForm1::ScrollBar2Change(QObject*) {
    Shape1->SetBrushColor(PreviewColor(ChannelsOf(ScrollBar1, ScrollBar2, ScrollBar3)));
}

void TForm1::ScrollBar1Change(QObject*) {
    Shape1->SetBrushColor(PreviewColor(ChannelsOf(ScrollBar1, ScrollBar2, ScrollBar3)));
}

void TForm1::ScrollBar4Change(QObject*) {
    Shape2->SetBrushColor(PreviewColor(ChannelsOf(ScrollBar4, ScrollBar5, ScrollBar6)));
}

void TForm1::ScrollBar5Change(QObject*) {
    Shape2->SetBrushColor(PreviewColor(ChannelsOf(ScrollBar4, ScrollBar5, ScrollBar6)));
}

void TForm1::ScrollBar6Change(QObject*) {
    Shape2->SetBrushColor(PreviewColor(ChannelsOf(ScrollBar4, ScrollBar5, ScrollBar6)));
}

RadioGroup* TForm1::GroupOf(const ChoiceField& field) const {
    return findChild<RadioGroup*>(QLatin1String(field.windowControl), Qt::FindDirectChildrenOnly);
}

QLineEdit* TForm1::EditOf(const TextField& field, std::size_t index) const {
    return findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(field.firstEdit + index),
                                 Qt::FindDirectChildrenOnly);
}

std::array<ScrollBar*, 3> TForm1::BarsOf(const ColorField& field) const {
    std::array<ScrollBar*, 3> bars{};
    for (std::size_t i = 0; i < bars.size(); ++i)
        bars[i] = findChild<ScrollBar*>(QStringLiteral("ScrollBar%1").arg(field.firstBar + i),
                                        Qt::FindDirectChildrenOnly);
    return bars;
}

BootConfiguration TForm1::ReadControls() const {
    BootConfiguration c;
    for (const ChoiceField& field : kChoiceFields)
        c.*field.value = GroupOf(field)->ItemIndex() + field.min;
    for (const TextField& field : kTextFields)
        for (std::size_t i = 0; i < kUserEntries; ++i)
            (c.*field.texts)[i] = AnsiOf(EditOf(field, i));
    for (const ColorField& field : kColorFields) {
        const auto [red, green, blue] = BarsOf(field);
        c.*field.color = ChannelsOf(red, green, blue);
    }
    return c;
}

void TForm1::ShowConfiguration(const BootConfiguration& c) {
    for (const ChoiceField& field : kChoiceFields)
        GroupOf(field)->SetItemIndex(c.*field.value - field.min);
    for (const TextField& field : kTextFields)
        for (std::size_t i = 0; i < kUserEntries; ++i)
            SetAnsi(EditOf(field, i), (c.*field.texts)[i]);
    for (const ColorField& field : kColorFields) {
        const auto [red, green, blue] = BarsOf(field);
        SetChannels(c.*field.color, red, green, blue);
    }
}

void TForm1::Button1Click(QObject*) {
    if (!SaveDialog1->Execute())
        return;
    const std::string path = QFile::encodeName(SaveDialog1->FileName).toStdString();
    // Replacing a boot.ini asks nothing; any other file would be lost, so the user decides.
    SaveCheck check = WhatSaveReplaces(path);
    // A file too large to keep as an earlier version is said to be before it is agreed to.
    const std::optional<NotKeptFacts> tooLarge = TooLargeToKeep(check);
    bool told = false;
    if (check.NeedsConsent()) {
        // Other saves need not wait for the user's answer; one that comes meanwhile changes
        // the file asked about, and this save then fails in words.
        check.turn.reset();
        std::string question = words::NotABootIniQuestion(path, check.unreadable);
        if (tooLarge) {
            question =
                words::ErrorBoxText(words::NoVersionKept(path, *tooLarge)) + "\n\n" + question;
            told = true;
        }
        if (!AskYesNo(QString::fromStdString(question), QStringLiteral("ReplaceQuestion")))
            return;
    }
    VersionKeeping keeping(VersionStore(VersionStore::DefaultFolder()), path);
    WriteBootIni(path, ReadControls(), check, keeping.Keeper());
    FollowFile(SaveDialog1->FileName);
    const std::optional<NotKeptFacts>& notKept = keeping.NotKept();
    SaveNote->Say(
        notKept && !(told && notKept->why == NotKeptFacts::Why::TooLarge)
            ? QString::fromStdString(words::ErrorBoxText(words::NoVersionKept(path, *notKept)))
            : QString());
    ApplicationMessageBox(QTr(words::kDone), QString::fromLatin1(words::kDoneCaption));
}

QString TForm1::CurrentFile() const {
    return SaveDialog1->FileName;
}

void TForm1::SetCurrentFile(const QString& path) {
    SaveDialog1->FileName = path;
    FollowFile(path);
}

// The card of the file at hand, unless the user named one.
void TForm1::FollowFile(const QString& path) {
    CardAssist->FollowFile(path);
}

void TForm1::UseCard(const QString& folder) {
    CardAssist->UseCard(folder);
}

QString TForm1::CardFolder() const {
    return CardAssist->Folder();
}

QLineEdit* TForm1::NameEdit(std::size_t index) const {
    return EditOf(kTextFields[TextFieldIndex(Field::Kind::EntryName)], index);
}

void TForm1::SetUpCard() {
    std::array<QLineEdit*, kUserEntries> paths{};
    for (std::size_t i = 0; i < kUserEntries; ++i)
        paths[i] = EditOf(kTextFields[TextFieldIndex(Field::Kind::EntryPath)], i);
    CardAssist = new CardMarks(*this, paths, *CardLine, [this] { return ReadControls(); });
    Card = CardAssist->Watch();
    PathMarks = CardAssist->Marks();
}

void TForm1::MakeBootIni() {
    Button1Click(Button1);
}

} // namespace veltrane::ui
