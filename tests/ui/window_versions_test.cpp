// SPDX-License-Identifier: MIT
// Earlier versions in the window: each Make boot.ini that replaces a file keeps it first,
// "Earlier versions…" lists them with what changed, from the keyboard and to screen readers,
// and Open loads one into the controls, to be saved (and so kept in turn) by Make boot.ini.
// Where no version could be kept, the save is made and the window says why, once.
#include "errors/version_facts.h"
#include "format/boot_ini_parser.h"
#include "history/version_store.h"
#include "modal_script.h"
#include "test_files.h"
#include "ui/Unit1.h"
#include "ui/scroll_bar.h"
#include "ui/warning_line.h"
#include "window_fixture.h"
#include "words/error_words.h"
#include "words/history_words.h"
#include "words/warning_words.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace veltrane;
using namespace veltrane::ui;

namespace {

// What the versions dialog listed, one row a version: its number, when, and what changed.
struct SeenList {
    QString title;
    QString accessibleName;
    QList<QStringList> rows;
    bool openEnabled = false;
};

QTreeWidget* ListOf(QWidget* dialog) {
    return dialog->findChild<QTreeWidget*>(QStringLiteral("VersionList"));
}

ModalScript::Step Look(SeenList& seen) {
    return [&seen](QWidget* dialog) {
        QVERIFY(dialog && dialog->objectName() == QStringLiteral("VersionsDialog"));
        seen.title = dialog->findChild<QLabel*>(QStringLiteral("VersionsTitle"))->text();
        QTreeWidget* list = ListOf(dialog);
        seen.accessibleName = list->accessibleName();
        for (int i = 0; i < list->topLevelItemCount(); ++i) {
            QStringList row;
            for (int c = 0; c < 3; ++c)
                row << list->topLevelItem(i)->text(c);
            seen.rows << row;
        }
        seen.openEnabled =
            dialog->findChild<QPushButton*>(QStringLiteral("OpenVersion"))->isEnabled();
    };
}

// Looks at the list, then moves down `down` rows and takes the version with Enter, as a
// keyboard user does; with `down` < 0, closes the dialog with Escape.
ModalScript::Step LookAndTake(SeenList& seen, int down) {
    return [&seen, down](QWidget* dialog) {
        Look(seen)(dialog);
        QTreeWidget* list = ListOf(dialog);
        // The list takes the keys once the dialog is active, the newest version current.
        QTRY_COMPARE(dialog->focusWidget(), static_cast<QWidget*>(list));
        QCOMPARE(list->currentItem(), list->topLevelItem(0));
        if (down < 0) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        for (int i = 0; i < down; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
    };
}

QString Q(const std::string& text) {
    return QString::fromStdString(text);
}

BootConfiguration Read(const QString& path) {
    return ParseBootIni(test::ReadBytes(QFile::encodeName(path).toStdString())).configuration;
}

} // namespace

class TestWindowVersions : public QObject, WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase() { PrepareApplication(); }
    void init() { Start(); }
    void cleanup() { Finish(); }

    void saveListOpenAndSaveAgain();
    void aDamagedVersionIsListedButCannotBeOpened();
    void noFileAtHandSaysSo();
    void aHistoryThatCannotBeUsedIsSaidOnceAndTheSaveIsMade();
    void aFileTooLargeToKeepIsSaidInTheQuestion();
};

void TestWindowVersions::saveListOpenAndSaveAgain() {
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    form->Edit2->setText(QStringLiteral("PC-Link"));
    MakeBootIni(*form, path);
    const BootConfiguration a = Read(path);
    form->Edit2->setText(QStringLiteral("Snes"));
    form->ScrollBar1->setValue(31);
    MakeBootIni(*form, path);
    const BootConfiguration b = Read(path);
    QVERIFY(form->findChild<WarningLine*>(QStringLiteral("SaveNote"))->isHidden());

    // One version, A, with what changed from it to B; Enter opens it.
    SeenList seen;
    {
        ModalScript script;
        script.then(LookAndTake(seen, 0));
        ChooseFromMenu(*form, Command(words::kVersionsCommand));
        QVERIFY(script.finished());
    }
    const QString file = QDir::toNativeSeparators(path);
    QCOMPARE(seen.title, Q(words::VersionsTitle(file.toStdString())));
    QCOMPARE(seen.accessibleName, seen.title);
    QCOMPARE(seen.rows.size(), 1);
    QCOMPARE(seen.rows[0][0], QStringLiteral("1"));
    QCOMPARE(seen.rows[0][2], Q(words::ChangesLine(a, b)));
    QVERIFY(seen.rows[0][2].contains(QStringLiteral("PC-Link \u2192 Snes")));
    // Into the controls, nothing written yet.
    QVERIFY(form->ReadControls() == a);
    QVERIFY(Read(path) == b);

    // Saved, B is kept in turn: two versions, the newest first.
    MakeBootIni(*form, path);
    QVERIFY(Read(path) == a);
    SeenList again;
    {
        ModalScript script;
        script.then(LookAndTake(again, -1));
        ChooseFromMenu(*form, Command(words::kVersionsCommand));
        QVERIFY(script.finished());
    }
    QCOMPARE(again.rows.size(), 2);
    QCOMPARE(again.rows[0][0], QStringLiteral("2"));
    QCOMPARE(again.rows[0][2], Q(words::ChangesLine(b, a)));
    QCOMPARE(again.rows[1][2], Q(words::ChangesLine(a, a)));
    QVERIFY(form->ReadControls() == a);
}

void TestWindowVersions::aDamagedVersionIsListedButCannotBeOpened() {
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    MakeBootIni(*form, path);
    form->Edit1->setText(QStringLiteral("other"));
    MakeBootIni(*form, path);
    const std::string kept =
        (state->path() + QStringLiteral("/veltrane/history/") +
         Q(KeyOfFile(QFile::encodeName(path).toStdString()).Id()) + QStringLiteral("/1.version"))
            .toStdString();
    test::WriteBytes(kept, test::ReadBytes(kept).substr(0, 30), 0600);
    const QStringList before = ValuesOf(*form);
    SeenList seen;
    bool openAfterEnter = false;
    ModalScript script;
    script.then([&](QWidget* dialog) {
        LookAndTake(seen, 0)(dialog);
        // Enter takes nothing; Escape closes the dialog.
        openAfterEnter = dialog->isVisible();
        QTest::keyClick(ListOf(dialog), Qt::Key_Escape);
    });
    ChooseFromMenu(*form, Command(words::kVersionsCommand));
    QVERIFY(script.finished());
    QVERIFY(openAfterEnter);
    QCOMPARE(seen.rows.size(), 1);
    QCOMPARE(seen.rows[0][2], Q(words::VersionLine(VersionState::Damaged, nullptr, 0,
                                                   CurrentState::BootIni, nullptr)));
    QVERIFY(!seen.openEnabled);
    QCOMPARE(ValuesOf(*form), before);
}

void TestWindowVersions::noFileAtHandSaysSo() {
    SeenBox seen;
    ModalScript script;
    script.then(CloseBox(seen));
    ChooseFromMenu(*form, Command(words::kVersionsCommand));
    QVERIFY(script.finished());
    QCOMPARE(seen.text, Command(words::kNoFileAtHand));
}

void TestWindowVersions::aHistoryThatCannotBeUsedIsSaidOnceAndTheSaveIsMade() {
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    MakeBootIni(*form, path);
    // A file where the history's folder should be.
    test::WriteBytes((state->path() + QStringLiteral("/veltrane")).toStdString(), "notes");
    form->Edit1->setText(QStringLiteral("new"));
    const SeenBox done = MakeBootIni(*form, path);
    QCOMPARE(done.text, Command(words::kDone));
    QCOMPARE(Read(path).EntryNames[0], std::string("new"));
    auto* note = form->findChild<WarningLine*>(QStringLiteral("SaveNote"));
    const FileFacts cause{.step = FileStep::ReachFolder,
                          .osError = ENOTDIR,
                          .file = (state->path() + QStringLiteral("/veltrane/.")).toStdString()};
    const QString said = Q(words::ErrorBoxText(
        words::NoVersionKept(QFile::encodeName(path).toStdString(),
                             NotKeptFacts{.why = NotKeptFacts::Why::NoHistory, .cause = cause})));
    QVERIFY(note->isVisible());
    QCOMPARE(note->text(), said);
    QCOMPARE(note->accessibleName(), said);
    // It lies in the window's free space, over no control.
    for (QWidget* control : form->findChildren<QWidget*>())
        if (control != note && control->isVisible() && control->parentWidget() == form.get())
            QVERIFY2(!control->geometry().intersects(note->geometry()),
                     qPrintable(control->objectName()));
    // Said once: the next change makes it old.
    form->Edit1->setText(QStringLiteral("newer"));
    QVERIFY(note->isHidden());
}

void TestWindowVersions::aFileTooLargeToKeepIsSaidInTheQuestion() {
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    const std::string large(100 * 1024, 'x');
    test::WriteBytes(QFile::encodeName(path).toStdString(), large);
    QString asked;
    SeenBox done;
    ModalScript script;
    script.then(ConfirmFile(path));
    script.then([&asked](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box);
        asked = box->text();
        box->button(QMessageBox::Yes)->click();
    });
    script.then(CloseBox(done));
    form->Button1->click();
    QVERIFY(script.finished());
    QVERIFY2(asked.startsWith(Q(words::ErrorBoxText(
                 words::TooLargeToKeep(QFile::encodeName(path).toStdString(), large.size())))),
             qPrintable(asked));
    QCOMPARE(done.text, Command(words::kDone));
    // Told before, not again after.
    QVERIFY(form->findChild<WarningLine*>(QStringLiteral("SaveNote"))->isHidden());
    QVERIFY(VersionStore(VersionStore::DefaultFolder())
                .List(KeyOfFile(QFile::encodeName(path).toStdString()))
                .empty());
}

QTEST_MAIN(TestWindowVersions)
#include "window_versions_test.moc"
