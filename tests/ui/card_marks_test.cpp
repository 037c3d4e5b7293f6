// SPDX-License-Identifier: MIT
// The card in the window: a mark in each path edit whose file the card lacks, appearing and
// going as the text changes and as a card becomes known, and paths completed from the card.
#include "forwarding_file_system.h"
#include "test_files.h"
#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/card_watch.h"
#include "ui/file_opening.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QCompleter>
#include <QDir>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <filesystem>
#include <linux/magic.h>

using namespace veltrane;
using namespace veltrane::ui;

class TestCardMarks : public QObject, WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase() { PrepareApplication(); }
    void init();
    void cleanup() { Finish(); }

    void noCardNoMarks();
    void marksAppearWhenTheFileAtHandLiesOnACard_data();
    void marksAppearWhenTheFileAtHandLiesOnACard();
    void marksFollowTheTextAsItIsTyped_data();
    void marksFollowTheTextAsItIsTyped();
    void aCardThatChangedIsListedAgainOnRefresh();
    void completionByKeyboard();

private:
    QString CardRoot() const { return dir->filePath(QStringLiteral("card")); }
    void UseCard() {
        form->Card->SetRoot(CardRoot());
        QTRY_VERIFY(form->PathMarks[2]->isVisible());
    }
    QList<bool> Marks() const {
        QList<bool> marks;
        for (QAction* mark : form->PathMarks)
            marks << mark->isVisible();
        return marks;
    }
};

void TestCardMarks::init() {
    Start();
    // The start values' entries 1 and 2 are on it, in other cases; 3 and 4 are not.
    QDir(dir->path()).mkpath(QStringLiteral("card/GPMM"));
    for (const char* file : {"card/GPMM/GPFM.FXE", "card/GPMM/PcLink.fxe"})
        test::WriteBytes(dir->filePath(QString::fromLatin1(file)).toStdString(), "");
}

void TestCardMarks::noCardNoMarks() {
    // A save in an ordinary folder knows no card: nothing is checked.
    MakeBootIni(*form, dir->filePath(QStringLiteral("boot.ini")));
    QSignalSpy checked(form->Card, &CardWatch::checked);
    form->Edit7->setText(QStringLiteral("gp:\\gpmm\\nothing.fxe"));
    QTRY_VERIFY(!checked.isEmpty());
    QCOMPARE(Marks(), QList<bool>({false, false, false, false}));
}

void TestCardMarks::marksAppearWhenTheFileAtHandLiesOnACard_data() {
    QTest::addColumn<bool>("saved");
    QTest::addRow("saved there") << true;
    QTest::addRow("opened from there") << false;
}

void TestCardMarks::marksAppearWhenTheFileAtHandLiesOnACard() {
    QFETCH(bool, saved);
    const std::string mount = std::filesystem::canonical(CardRoot().toStdString());
    form->Card->UseFileSystem(std::make_unique<test::PretendMountedCard>(mount, MSDOS_SUPER_MAGIC));
    const QString path = QDir(CardRoot()).filePath(QStringLiteral("GPMM/boot.ini"));
    if (saved) {
        MakeBootIni(*form, path);
    } else {
        test::WriteBytes(path.toStdString(), test::DefaultBootIni());
        form->Opening->LoadBootIni(path);
    }
    QTRY_COMPARE(Marks(), QList<bool>({false, false, true, true}));
    const QString words = QStringLiteral("Entry 3's file gp:\\gpmm\\comi.fxe is not on the card "
                                         "in %1.")
                              .arg(QString::fromStdString(mount));
    QCOMPARE(form->PathMarks[2]->toolTip(), words);
    QCOMPARE(form->Edit7->accessibleDescription(), words);
    QCOMPARE(form->Edit5->accessibleDescription(), QString());
    // Inside the edit: the layout's geometry stays as it was.
    QCOMPARE(form->Edit7->geometry(), QRect(200, 152, 121, 21));
}

void TestCardMarks::marksFollowTheTextAsItIsTyped_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("marked");
    QTest::addRow("on the card, another case") << "GP:\\gpmm\\pclink.FXE" << false;
    QTest::addRow("missing file") << "gp:\\GPMM\\comi2.fxe" << true;
    QTest::addRow("missing folder") << "gp:\\games\\comi.fxe" << true;
    QTest::addRow("no card path") << "c:\\gpmm\\comi.fxe" << false;
    QTest::addRow("empty") << "" << false;
}

void TestCardMarks::marksFollowTheTextAsItIsTyped() {
    QFETCH(QString, text);
    QFETCH(bool, marked);
    UseCard();
    form->Edit7->setFocus();
    form->Edit7->selectAll();
    QTest::keyClicks(form->Edit7, text.isEmpty() ? QStringLiteral("x") : text);
    if (text.isEmpty())
        QTest::keyClick(form->Edit7, Qt::Key_Backspace);
    QTRY_COMPARE(form->PathMarks[2]->isVisible(), marked);
    QCOMPARE(form->Edit7->accessibleDescription().isEmpty(), !marked);
    QCOMPARE(form->PathMarks[3]->isVisible(), true);
}

void TestCardMarks::aCardThatChangedIsListedAgainOnRefresh() {
    UseCard();
    test::WriteBytes(dir->filePath(QStringLiteral("card/GPMM/COMI.FXE")).toStdString(), "");
    form->Card->Refresh();
    form->Card->Check(form->ReadControls());
    QTRY_VERIFY(!form->PathMarks[2]->isVisible());
    QVERIFY(form->PathMarks[3]->isVisible());
}

void TestCardMarks::completionByKeyboard() {
    UseCard();
    QLineEdit* edit = form->Edit5;
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("gp:\\g"));
    QCompleter* completer = edit->completer();
    QAbstractItemView* list = completer->popup();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), 1);
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("gp:\\GPMM\\"));
    // Screen readers hear a list.
    QCOMPARE(QAccessible::queryAccessibleInterface(list)->role(), QAccessible::List);
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(edit->text(), QStringLiteral("gp:\\GPMM\\"));
    // What the folder holds is offered next.
    QTRY_VERIFY(list->isVisible());
    QTRY_COMPARE(list->model()->rowCount(), 2);
    QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("gp:\\GPMM\\PcLink.fxe"));
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("gp:\\GPMM\\"));
}

QTEST_MAIN(TestCardMarks)
#include "card_marks_test.moc"
