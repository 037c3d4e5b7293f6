// SPDX-License-Identifier: MIT
#include "ui/Unit1.h"

#include "core/ansi_code_page.h"
#include "core/boot_ini_reader.h"
#include "core/boot_ini_text.h"
#include "core/boot_ini_writer.h"
#include "ui/application.h"
#include "ui/messages.h"
#include "ui/open_dialog.h"
#include "ui/preview_color.h"
#include "ui/radio_group.h"
#include "ui/save_dialog.h"
#include "ui/scroll_bar.h"
#include "ui/shape.h"
#include "ui/text_rule_validator.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <algorithm>
#include <limits>

namespace veltrane::ui {

namespace {

QLabel* MakeLabel(QWidget* parent, const char* name, int left, int top, int width, int height,
                  const QString& text) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    // Labels size themselves to their text, so a wider font than the layout's never cuts it.
    const QSize hint = label->sizeHint();
    label->setGeometry(left, top, std::max(width, hint.width()), std::max(height, hint.height()));
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, int left, int top, const QString& text,
                    const QString& accessibleName) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(left, top, 121, 21);
    edit->setMaxLength(std::numeric_limits<int>::max());
    edit->setValidator(new TextRuleValidator(edit));
    edit->setAccessibleName(accessibleName);
    // Show a long path from its start, as a freshly filled field does.
    edit->setCursorPosition(0);
    return edit;
}

ScrollBar* MakeScrollBar(QWidget* parent, const char* name, int top, int position,
                         const QString& accessibleName) {
    auto* bar = new ScrollBar(0, 31, 1, 1, parent);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setGeometry(352, top, 121, 17);
    bar->setValue(position);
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
    QStringList items(4, QString());
    for (const char* name : kFixedEntryNames)
        items << QString::fromLatin1(name);
    return items;
}

std::string AnsiOf(const QLineEdit* edit) {
    return Utf8ToAnsi(edit->text().toStdString());
}

void SetAnsi(QLineEdit* edit, const std::string& ansi) {
    edit->setText(QString::fromStdString(AnsiToUtf8(ansi)));
    edit->setCursorPosition(0);
}

void SetChannels(const ColorChannels& color, ScrollBar* red, ScrollBar* green, ScrollBar* blue) {
    red->setValue(static_cast<int>(color.Red));
    green->setValue(static_cast<int>(color.Green));
    blue->setValue(static_cast<int>(color.Blue));
}

// The one local file a drag carries, or an empty string.
QString DroppedFile(const QMimeData* mime) {
    if (!mime || !mime->hasUrls() || mime->urls().size() != 1 ||
        !mime->urls().first().isLocalFile())
        return {};
    return mime->urls().first().toLocalFile();
}

constexpr char kBootIniFilter[] = "Gp32 boot configuration (boot.ini)|boot.ini";

} // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("Form1"));
    // A caption bar with a close button only, and a fixed size.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Veltrane v1.5"));
    setFixedSize(580, 446);
    move(194, 115);
    QFont font(QStringLiteral("Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);
    setAutoFillBackground(true);

    // Created in this order so that later controls lie above earlier ones where they overlap.
    Label1 = MakeLabel(this, "Label1", 352, 32, 53, 13, QStringLiteral("Text color :"));
    Label2 = MakeLabel(this, "Label2", 352, 128, 90, 13, QStringLiteral("Background color :"));
    Label3 = MakeLabel(this, "Label3", 480, 56, 20, 13, QStringLiteral("Red"));
    Label4 = MakeLabel(this, "Label4", 480, 80, 29, 13, QStringLiteral("Green"));
    Label5 = MakeLabel(this, "Label5", 480, 104, 21, 13, QStringLiteral("Blue"));
    Shape1 = MakeShape(this, "Shape1", 528, 72, QStringLiteral("Text color preview"));
    Shape1->SetBrushColor(clBlack);
    Shape2 = MakeShape(this, "Shape2", 528, 152, QStringLiteral("Background color preview"));
    Label6 = MakeLabel(this, "Label6", 480, 144, 20, 13, QStringLiteral("Red"));
    Label7 = MakeLabel(this, "Label7", 480, 168, 29, 13, QStringLiteral("Green"));
    Label8 = MakeLabel(this, "Label8", 480, 192, 21, 13, QStringLiteral("Blue"));

    RadioGroup1 = MakeRadioGroup(this, "RadioGroup1", 8, 8, 329, 385,
                                 QStringLiteral("Boot default"), QStringList(9, QString()));
    RadioGroup1->SetItemIndex(0);
    RadioGroup2 = MakeRadioGroup(this, "RadioGroup2", 40, 48, 297, 345,
                                 QStringLiteral("Selection default"), SelectionItems());
    RadioGroup2->SetItemIndex(4);

    Edit1 = MakeEdit(this, "Edit1", 72, 72, QStringLiteral("GPFM 1.5b"), tr("Name of entry 1"));
    Edit2 = MakeEdit(this, "Edit2", 72, 112, QStringLiteral("PC-Link"), tr("Name of entry 2"));
    Edit3 = MakeEdit(this, "Edit3", 72, 152, QStringLiteral("Comi"), tr("Name of entry 3"));
    Edit4 = MakeEdit(this, "Edit4", 72, 192, QStringLiteral("OpenSnes9Xgp"), tr("Name of entry 4"));
    Edit5 = MakeEdit(this, "Edit5", 200, 72, QStringLiteral("gp:\\gpmm\\gpfm.fxe"),
                     tr("Path of entry 1"));
    Edit6 = MakeEdit(this, "Edit6", 200, 112, QStringLiteral("gp:\\gpmm\\pclink.fxe"),
                     tr("Path of entry 2"));
    Edit7 = MakeEdit(this, "Edit7", 200, 152, QStringLiteral("gp:\\gpmm\\comi.fxe"),
                     tr("Path of entry 3"));
    Edit8 = MakeEdit(this, "Edit8", 200, 192, QStringLiteral("gp:\\gpmm\\os9xgp.fxe"),
                     tr("Path of entry 4"));

    Button1 = new QPushButton(QStringLiteral("Make boot.ini"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(400, 240, 129, 25);

    ScrollBar1 = MakeScrollBar(this, "ScrollBar1", 48, 0, tr("Text color red"));
    ScrollBar2 = MakeScrollBar(this, "ScrollBar2", 72, 0, tr("Text color green"));
    ScrollBar3 = MakeScrollBar(this, "ScrollBar3", 96, 0, tr("Text color blue"));
    ScrollBar4 = MakeScrollBar(this, "ScrollBar4", 144, 31, tr("Background color red"));
    ScrollBar5 = MakeScrollBar(this, "ScrollBar5", 168, 31, tr("Background color green"));
    ScrollBar6 = MakeScrollBar(this, "ScrollBar6", 192, 31, tr("Background color blue"));

    // A widget of its own, so that it lies above the group rather than beneath it.
    StaticText1 = MakeLabel(this, "StaticText1", 40, 32, 66, 17, QStringLiteral("Boot selector"));
    StaticText1->setAutoFillBackground(true);

    SaveDialog1 = new SaveDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->Filter = QString::fromLatin1(kBootIniFilter);
    SaveDialog1->DefaultExt = QStringLiteral("boot.ini");
    SaveDialog1->Options = SaveDialog::ofHideReadOnly | SaveDialog::ofEnableSizing;

    // The marks have no captions of their own; screen readers get the entry they stand for.
    for (int i = 0; i < RadioGroup1->Count(); ++i)
        RadioGroup1->Button(i)->setAccessibleName(
            tr("Boot default: %1").arg(QString::fromStdString(EntryDisplayName(i))));
    for (int i = 0; i < RadioGroup2->Count(); ++i)
        RadioGroup2->Button(i)->setAccessibleName(
            tr("Selection default: %1").arg(QString::fromStdString(EntryDisplayName(i + 1))));

    SetTabOrder();
    // The start positions are in place before any handler is attached: no preview runs at
    // start-up, so the background preview shows the shape's own white.
    ConnectHandlers();
    SetUpOpening();
    Edit1->setFocus(Qt::OtherFocusReason);
}

void TForm1::SetUpOpening() {
    auto* open = new QShortcut(QKeySequence::Open, this);
    connect(open, &QShortcut::activated, this, Guarded([this] { OpenBootIni(); }));
    setAcceptDrops(true);
    // A file dropped on an edit loads too, instead of pasting its name.
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8})
        edit->installEventFilter(this);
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
    const auto onChange = [this](ScrollBar* bar, void (TForm1::*handler)(QObject*)) {
        connect(bar, &QScrollBar::valueChanged, this,
                Guarded([this, bar, handler] { (this->*handler)(bar); }));
    };
    onChange(ScrollBar1, &TForm1::ScrollBar1Change);
    onChange(ScrollBar2, &TForm1::ScrollBar2Change);
    onChange(ScrollBar3, &TForm1::ScrollBar3Change);
    onChange(ScrollBar4, &TForm1::ScrollBar4Change);
    onChange(ScrollBar5, &TForm1::ScrollBar5Change);
    onChange(ScrollBar6, &TForm1::ScrollBar6Change);
    connect(Button1, &QPushButton::clicked, this, Guarded([this] { Button1Click(Button1); }));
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

BootConfiguration TForm1::ReadControls() const {
    BootConfiguration c;
    c.BootDefault = RadioGroup1->ItemIndex();
    c.SelectionDefault = RadioGroup2->ItemIndex() + 1;
    c.EntryNames = {AnsiOf(Edit1), AnsiOf(Edit2), AnsiOf(Edit3), AnsiOf(Edit4)};
    c.EntryPaths = {AnsiOf(Edit5), AnsiOf(Edit6), AnsiOf(Edit7), AnsiOf(Edit8)};
    c.TextColor = ChannelsOf(ScrollBar1, ScrollBar2, ScrollBar3);
    c.BackgroundColor = ChannelsOf(ScrollBar4, ScrollBar5, ScrollBar6);
    return c;
}

std::vector<BrokenText> TForm1::LoadBootIni(const QString& path) {
    const BootConfiguration c = ReadBootIni(QFile::encodeName(path).toStdString()).configuration;
    RadioGroup1->SetItemIndex(c.BootDefault);
    RadioGroup2->SetItemIndex(c.SelectionDefault - 1);
    QLineEdit* const names[] = {Edit1, Edit2, Edit3, Edit4};
    QLineEdit* const paths[] = {Edit5, Edit6, Edit7, Edit8};
    for (std::size_t i = 0; i < 4; ++i) {
        SetAnsi(names[i], c.EntryNames[i]);
        SetAnsi(paths[i], c.EntryPaths[i]);
    }
    // The previews follow through the bars' own handlers.
    SetChannels(c.TextColor, ScrollBar1, ScrollBar2, ScrollBar3);
    SetChannels(c.BackgroundColor, ScrollBar4, ScrollBar5, ScrollBar6);
    SaveDialog1->FileName = QFileInfo(path).absoluteFilePath();
    return BrokenTexts(c);
}

void TForm1::OpenFile(const QString& path) {
    const std::vector<BrokenText> broken = LoadBootIni(path);
    if (broken.empty())
        return;
    QString text = tr("%1 holds texts that a boot.ini made here cannot hold:")
                       .arg(QDir::toNativeSeparators(path));
    for (const BrokenText& item : broken)
        text += QLatin1Char('\n') +
                QString::fromStdString(item.label + ": " + DescribeTextProblem(item.problem)) +
                QLatin1Char('.');
    text += QLatin1Char('\n') + tr("The window shows them as its edits can hold them, and "
                                   "\u201cMake boot.ini\u201d writes what it shows.");
    ShowNotice(text);
}

void TForm1::OpenBootIni() {
    OpenDialog dialog(this);
    dialog.Filter = QString::fromLatin1(kBootIniFilter);
    dialog.FileName = SaveDialog1->FileName;
    if (dialog.Execute())
        OpenFile(dialog.FileName);
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("FormMenu"));
    QAction* open = menu.addAction(tr("Open boot.ini\u2026"));
    open->setShortcut(QKeySequence::Open);
    QAction* make = menu.addAction(tr("Make boot.ini\u2026"));
    QAction* chosen = menu.exec(event->globalPos());
    if (chosen == open)
        Guarded([this] { OpenBootIni(); })();
    else if (chosen == make)
        Guarded([this] { Button1Click(Button1); })();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    Guarded([this, path] { OpenFile(path); })();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (DroppedFile(drop->mimeData()).isEmpty())
            break;
        if (event->type() == QEvent::Drop)
            dropEvent(drop);
        else
            drop->acceptProposedAction();
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::Button1Click(QObject*) {
    if (!SaveDialog1->Execute())
        return;
    const std::string path = QFile::encodeName(SaveDialog1->FileName).toStdString();
    WriteBootIni(path, ReadControls());
    ApplicationMessageBox(QStringLiteral("Done."), QStringLiteral("!"));
}

} // namespace veltrane::ui
