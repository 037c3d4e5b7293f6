// SPDX-License-Identifier: MIT
#include "window_fixture.h"

#include "test_files.h"
#include "ui/application.h"
#include "ui/radio_group.h"
#include "ui/save_dialog.h"
#include "ui/scroll_bar.h"
#include "ui/shape.h"
#include "words/catalogue.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>
#include <QTimer>

// Gives window tests their surroundings and the hands to work them. WindowFixture::Start opens a
// fresh form over temporary folders and Finish takes them down, with a watchdog running in
// between. Commands that open modal windows are driven by steps queued in a ModalScript before the
// command starts, since the command does not return until its windows close. The remaining helpers
// read files, menu words and control values for comparison.
QByteArray DefaultFile() {
    return QByteArray::fromStdString(veltrane::test::DefaultBootIni());
}

// A file that cannot be opened and an empty file give the same empty result, so a test that has to
// tell them apart must check for the file itself.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The step keeps a reference to `seen`, which must outlive the script that runs it. A failing
// QVERIFY returns from the step only, not from the test.
ModalScript::Step CloseBox(SeenBox& seen) {
    return [&seen](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box);
        QVERIFY2(box->button(QMessageBox::Ok), qPrintable(box->text()));
        // Everything is copied before the click, because the box may be gone once it is answered.
        // The values are matched to SeenBox's members by position, so both lists must keep one
        // order.
        seen = {box->windowTitle(),
                box->text(),
                box->icon(),
                box->standardButtons(),
                box->parent() == nullptr,
                box->windowModality() == Qt::ApplicationModal,
                !box->button(QMessageBox::Ok)->icon().isNull() &&
                    box->style()->styleHint(QStyle::SH_DialogButtonBox_ButtonsHaveIcons),
                box->width(),
                box->windowHandle() ? box->windowHandle()->transientParent() : nullptr,
                box->frameGeometry()};
        box->button(QMessageBox::Ok)->click();
    };
}

ModalScript::Step ConfirmFile(const QString& path, QString* startedWith) {
    return [path, startedWith](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        // These object names belong to the widgets of Qt's own file dialog; a native dialog would
        // not have them.
        auto* nameEdit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        QVERIFY(nameEdit);
        // With nothing selected, value(0) gives an empty string, and the wait for a marked file
        // below is skipped.
        const QString start = dialog->selectedFiles().value(0);
        if (startedWith)
            *startedWith = start;
        // The dialog marks an existing start file in its list once the folder has loaded, and
        // a marked file wins over typed text: type only after that, as a person would.
        if (QFileInfo(start).isFile()) {
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            QVERIFY(list);
            QTRY_VERIFY(list->selectionModel()->hasSelection());
        }
        nameEdit->setFocus();
        QTRY_VERIFY(nameEdit->hasFocus());
        nameEdit->setText(path);
        // Queued, so that the dialog closes after this step has returned and not underneath it.
        // Calling by name also reaches accept, which is protected in QFileDialog.
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    };
}

ModalScript::Step CancelFile() {
    return [](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    };
}

// The choice is scheduled before the event is sent, since a menu that runs its own event loop
// holds up sendEvent until it closes. `offered` is written from that later call and has to be
// alive then.
void ChooseFromMenu(QWidget& form, const QString& text, QStringList* offered) {
    QTimer::singleShot(0, &form, [text, offered] {
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QAction* chosen = nullptr;
        for (QAction* action : menu->actions()) {
            if (offered)
                *offered << action->text();
            if (action->text() == text)
                chosen = action;
        }
        if (chosen)
            menu->setActiveAction(chosen);
        // Return triggers the active action. If no action has the wanted text, Escape closes the
        // menu, so that it does not stay open and block the test.
        QTest::keyClick(menu, chosen ? Qt::Key_Return : Qt::Key_Escape);
    });
    // The free area right of the button.
    const QPoint free(560, 420);
    // The point must lie on the form itself, or a control there would be the one a person
    // right-clicks.
    QVERIFY(form.childAt(free) == nullptr);
    QContextMenuEvent event(QContextMenuEvent::Mouse, free, form.mapToGlobal(free));
    QApplication::sendEvent(&form, &event);
}

QString Command(const char* words) {
    return QString::fromStdString(veltrane::words::Tr(words));
}

// Both steps are queued before the click, which blocks while the windows are open. If fewer than
// two windows came up, a step is left over and the test fails.
SeenBox MakeBootIni(veltrane::ui::TForm1& form, const QString& path) {
    SeenBox seen;
    ModalScript script;
    script.then(ConfirmFile(path));
    script.then(CloseBox(seen));
    form.Button1->click();
    // QVERIFY cannot be used here: on failure it returns without a value, and this function has to
    // return one.
    if (!script.finished())
        QTest::qFail("the dialog or the box did not show", __FILE__, __LINE__);
    return seen;
}

void WindowFixture::PrepareApplication() {
    // Moves Qt's standard paths to test locations, and does so before the application is set up,
    // so that the user's own settings stay out of it.
    QStandardPaths::setTestModeEnabled(true);
    // As the program sets it up: its name, style, icon and what screen readers are told.
    veltrane::ui::InitializeApplication(*qApp);
}

// The pattern matches a message unless it begins with the excused words: "This plugin does not
// support raise()" passes, while a warning with another beginning fails the test.
void FailOnWarnings() {
    // Any warning fails the test, but the offscreen platform's notes on what it lacks (size
    // hints, raising, grabbing the keyboard): it has no window manager and no keyboard.
    QTest::failOnWarning(
        QRegularExpression(QStringLiteral("^(?!This plugin does not support \\w+)")));
}

// The order matters: the watchdog runs before a window can open, and the state folder is in the
// environment before the form is built.
void WindowFixture::Start() {
    FailOnWarnings();
    watchdog = std::make_unique<QObject>();
    auto* timer = new QTimer(watchdog.get());
    // Both live on the heap because the timer's lambda uses them after Start has returned. They
    // are freed when the watchdog is destroyed, which also deletes its child timer.
    auto* since = new QElapsedTimer;
    auto* seen = new QPointer<QWidget>;
    QObject::connect(watchdog.get(), &QObject::destroyed, [since, seen] {
        delete since;
        delete seen;
    });
    QObject::connect(timer, &QTimer::timeout, [since, seen] {
        QWidget* modal = QApplication::activeModalWidget();
        // The clock restarts whenever the active modal window changes, so the 10 seconds count for
        // each window and not for the whole test. The QPointer turns null when its window is
        // deleted, so a new window at the same address is not taken for the old one.
        if (modal != *seen) {
            *seen = modal;
            since->start();
        } else if (modal && since->elapsed() > 10000) {
            QTest::qFail("a modal window stayed open for 10 s; closed it", __FILE__, __LINE__);
            modal->close();
        }
    });
    timer->start(100);
    dir = std::make_unique<QTemporaryDir>();
    QVERIFY(dir->isValid());
    state = std::make_unique<QTemporaryDir>();
    QVERIFY(state->isValid());
    qputenv("XDG_STATE_HOME", QFile::encodeName(state->path()));
    form = std::make_unique<veltrane::ui::TForm1>();
    form->show();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
}

// The watchdog goes first, so it cannot fire during the teardown, and the form goes before the
// folders it may use. A test with further windows of its own must close them before this, or they
// count as left open.
void WindowFixture::Finish() {
    watchdog.reset();
    form.reset();
    dir.reset();
    state.reset();
    for (QWidget* widget : QApplication::topLevelWidgets())
        QVERIFY2(!widget->isVisible(), qPrintable(widget->metaObject()->className()));
}

// Values come grouped by kind, in the order of the child widgets, so two lists compare well only
// when taken from forms built alike.
QStringList ValuesOf(const veltrane::ui::TForm1& form) {
    QStringList values;
    for (QLineEdit* edit : form.findChildren<QLineEdit*>())
        values << edit->text();
    for (veltrane::ui::ScrollBar* bar : form.findChildren<veltrane::ui::ScrollBar*>())
        values << QString::number(bar->value());
    values << QString::number(form.RadioGroup1->ItemIndex())
           << QString::number(form.RadioGroup2->ItemIndex())
           << QString::number(form.Shape1->BrushColor())
           << QString::number(form.Shape2->BrushColor());
    return values;
}

QPalette Qt6ctDarkerPalette() {
    // In the order of its active_colors line.
    static constexpr std::pair<QPalette::ColorRole, const char*> kRoles[] = {
        {QPalette::WindowText, "#ffffff"},    {QPalette::Button, "#424245"},
        {QPalette::Light, "#979797"},         {QPalette::Midlight, "#5e5c5b"},
        {QPalette::Dark, "#302f2e"},          {QPalette::Mid, "#4a4947"},
        {QPalette::Text, "#ffffff"},          {QPalette::BrightText, "#ffffff"},
        {QPalette::ButtonText, "#ffffff"},    {QPalette::Base, "#3d3d3d"},
        {QPalette::Window, "#222020"},        {QPalette::Shadow, "#e7e4e0"},
        {QPalette::Highlight, "#12608a"},     {QPalette::HighlightedText, "#f9f9f9"},
        {QPalette::Link, "#0986d3"},          {QPalette::LinkVisited, "#a70b06"},
        {QPalette::AlternateBase, "#5c5b5a"}, {QPalette::ToolTipBase, "#3f3f36"},
        {QPalette::ToolTipText, "#ffffff"},   {QPalette::PlaceholderText, "#80ffffff"}};
    QPalette palette;
    // Without a colour group, setColor sets the active, inactive and disabled colours alike. Eight
    // digits put alpha first: "#80ffffff" is white at 128 of 255, about half transparent.
    for (const auto& [role, color] : kRoles)
        palette.setColor(role, QColor(QString::fromLatin1(color)));
    return palette;
}
