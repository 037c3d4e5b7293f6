// SPDX-License-Identifier: MIT
// The card in the window: a mark in each path edit whose file the card lacks, appearing and
// going as the text changes and as a card becomes known, and paths completed from the card.
#include "forwarding_file_system.h"
#include "modal_script.h"
#include "test_files.h"
#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/card_watch.h"
#include "ui/file_opening.h"
#include "ui/marked_edit.h"
#include "window_fixture.h"
#include "words/opening_words.h"
#include "words/value_words.h"
#include "words/warning_words.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>
#include <filesystem>
#include <linux/magic.h>

using namespace veltrane;
using namespace veltrane::ui;

// Drives the real window against a folder that plays the card, and checks which path edits are
// marked, what is said about them and what completion offers. Before each test a new form is
// started and a card folder with two of the four default files is laid out; the test then makes
// that folder the card through the card watch, the form, or a file saved or opened in it. Answers
// from the card may come after the call that caused them, so the tests wait for a mark or a signal
// before they compare. Marks are numbered from 0 and entries from 1: Edit7 holds entry 3's path
// and its mark is PathMarks[2].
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
    void completionListIsAsWideAsItsLongestName();
    void theMarkLeavesTheEndOfThePathInView();
    void theMarkIsHeardOnceFromTheEdit();
    void aFolderBecomesTheCardUntilForgotten_data();
    void aFolderBecomesTheCardUntilForgotten();
    void aChosenCardOutlastsTheFilesOpened();

private:
    QString CardRoot() const { return dir->filePath(QStringLiteral("card")); }
    // Sets the root on the card watch directly, past the form's own UseCard. Entry 3's file is
    // missing from the card, so its mark showing means the first answer has arrived and a test can
    // go on from a known state.
    void UseCard() {
        form->Card->SetRoot(CardRoot());
        QTRY_VERIFY(form->PathMarks[2]->isVisible());
    }
    // In entry order, so {false, false, true, true} says that entries 1 and 2 are on the card and
    // 3 and 4 are missing.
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
    // Empty files will do, as the marks depend on names and not on contents.
    for (const char* file : {"card/GPMM/GPFM.FXE", "card/GPMM/PcLink.fxe"})
        test::WriteBytes(dir->filePath(QString::fromLatin1(file)).toStdString(), "");
}

void TestCardMarks::noCardNoMarks() {
    // A save in an ordinary folder knows no card: nothing is checked.
    MakeBootIni(*form, dir->filePath(QStringLiteral("boot.ini")));
    // The signal comes even when no card is known. Waiting for it shows that the new text was
    // dealt with, so the absent marks are an answer and not just a look taken too early.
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
    // The warning names the card by this path, and it is compared as text below, so links are
    // resolved first. canonical needs the folder to exist, which init has seen to.
    const std::string mount = std::filesystem::canonical(CardRoot().toStdString());
    // The test's folder is presented as a mounted FAT file system, so that a file lying in it is
    // enough to make it the card; no test step names the card here.
    form->Card->UseFileSystem(std::make_unique<test::PretendMountedCard>(mount, MSDOS_SUPER_MAGIC));
    const QString path = QDir(CardRoot()).filePath(QStringLiteral("GPMM/boot.ini"));
    if (saved) {
        MakeBootIni(*form, path);
    } else {
        test::WriteBytes(path.toStdString(), test::DefaultBootIni());
        form->Opening->LoadBootIni(path);
    }
    // Both ways in must end in the same marks: the boot.ini in GPMM holds the start values whether
    // the window saved it or the test wrote it.
    QTRY_COMPARE(Marks(), QList<bool>({false, false, true, true}));
    const QString words = QString::fromStdString(words::Sentence({.kind = WarningKind::NotOnCard,
                                                                  .field = PathOf(3),
                                                                  .path = "gp:\\gpmm\\comi.fxe",
                                                                  .root = mount}));
    QCOMPARE(form->PathMarks[2]->toolTip(), words);
    QCOMPARE(form->Edit7->accessibleDescription(), words);
    // Entry 1's file is on the card, so its edit has nothing to describe.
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
    // Paths that do not begin with the card's own gp: are left unchecked, so this one goes
    // unmarked although no such file exists.
    QTest::addRow("no card path") << "c:\\gpmm\\comi.fxe" << false;
    QTest::addRow("empty") << "" << false;
}

void TestCardMarks::marksFollowTheTextAsItIsTyped() {
    QFETCH(QString, text);
    QFETCH(bool, marked);
    UseCard();
    form->Edit7->setFocus();
    form->Edit7->selectAll();
    // Typing an empty string would send no keys and leave the selected text standing. One letter
    // replaces it, and the Backspace below then empties the edit by a real key press.
    QTest::keyClicks(form->Edit7, text.isEmpty() ? QStringLiteral("x") : text);
    if (text.isEmpty())
        QTest::keyClick(form->Edit7, Qt::Key_Backspace);
    QTRY_COMPARE(form->PathMarks[2]->isVisible(), marked);
    QCOMPARE(form->Edit7->accessibleDescription().isEmpty(), !marked);
    // Entry 4's path was not touched, so its mark must outlast the typing in entry 3.
    QCOMPARE(form->PathMarks[3]->isVisible(), true);
}

void TestCardMarks::aCardThatChangedIsListedAgainOnRefresh() {
    UseCard();
    // The file arrives after the card's first answer, so the mark goes only if the folder is read
    // anew. Its upper case name still matches the comi.fxe in the edit.
    test::WriteBytes(dir->filePath(QStringLiteral("card/GPMM/COMI.FXE")).toStdString(), "");
    form->Card->Refresh();
    // No text changed, so the check is asked for by hand, with what the controls hold now.
    form->Card->Check(form->ReadControls());
    QTRY_VERIFY(!form->PathMarks[2]->isVisible());
    QVERIFY(form->PathMarks[3]->isVisible());
}

void TestCardMarks::completionByKeyboard() {
    UseCard();
    QLineEdit* edit = form->Edit5;
    edit->setFocus();
    // A completer shows its list only for an edit that has the focus.
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("gp:\\g"));
    QCompleter* completer = edit->completer();
    QAbstractItemView* list = completer->popup();
    QTRY_VERIFY(list->isVisible());
    QCOMPARE(list->model()->rowCount(), 1);
    // The small g typed finds the folder, which is offered in the card's own spelling and with a
    // closing backslash, so that accepting it leads straight into the folder.
    QCOMPARE(list->model()->index(0, 0).data().toString(), QStringLiteral("gp:\\GPMM\\"));
    // Screen readers hear a list.
    QCOMPARE(QAccessible::queryAccessibleInterface(list)->role(), QAccessible::List);
    // While the list is open it takes the keys, so they are sent to it and not to the edit. Down
    // picks the first row and Return accepts it.
    QTest::keyClick(list, Qt::Key_Down);
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(edit->text(), QStringLiteral("gp:\\GPMM\\"));
    // What the folder holds is offered next.
    QTRY_VERIFY(list->isVisible());
    // GPFM.FXE and PcLink.fxe, in that order. The row count is waited for because the list may
    // still show the earlier folder row.
    QTRY_COMPARE(list->model()->rowCount(), 2);
    QCOMPARE(list->model()->index(1, 0).data().toString(), QStringLiteral("gp:\\GPMM\\PcLink.fxe"));
    // Escape closes the list without taking a row, so the text stays at the folder.
    QTest::keyClick(list, Qt::Key_Escape);
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(edit->text(), QStringLiteral("gp:\\GPMM\\"));
}

void TestCardMarks::completionListIsAsWideAsItsLongestName() {
    const QString longName = QStringLiteral("A_FILE_WITH_A_NAME_FAR_LONGER_THAN_THE_EDIT.FXE");
    // Written before the card is set, so that the first listing already has it.
    test::WriteBytes(dir->filePath(QStringLiteral("card/GPMM/") + longName).toStdString(), "");
    UseCard();
    QLineEdit* edit = form->Edit6;
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("gp:\\GPMM\\"));
    QAbstractItemView* list = edit->completer()->popup();
    QTRY_VERIFY(list->isVisible());
    // The long name and the two files from init.
    QTRY_COMPARE(list->model()->rowCount(), 3);
    // Rows show the whole path, so the folder's part counts towards the width as well as the name.
    const int needed =
        list->fontMetrics().horizontalAdvance(QStringLiteral("gp:\\GPMM\\") + longName);
    QVERIFY2(list->viewport()->width() >= needed,
             qPrintable(QStringLiteral("%1 < %2").arg(list->viewport()->width()).arg(needed)));
    // The widened list must still fit on the screen.
    QVERIFY(list->screen()->availableGeometry().contains(list->geometry()));
    QTest::keyClick(list, Qt::Key_Escape);
}

// The text's room ends where the mark begins: the end of a long path is not under it.
void TestCardMarks::theMarkLeavesTheEndOfThePathInView() {
    UseCard();
    auto* edit = static_cast<MarkedEdit*>(form->Edit7);
    edit->setText(QStringLiteral("gp:\\games\\a long folder name\\comi.fxe"));
    QTRY_VERIFY(form->PathMarks[2]->isVisible());
    edit->setFocus();
    // Moves the cursor to the end without selecting anything.
    edit->end(false);
    // The edit scrolls its text into view as it paints.
    edit->grab();
    const QRect cursor = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    // Both rectangles are in the edit's own coordinates. QRect's right() is the last column inside
    // the rectangle, so being strictly less than the mark's left() means they share no column.
    QVERIFY2(cursor.right() < edit->MarkRect().left(),
             qPrintable(QStringLiteral("cursor at %1, mark from %2")
                            .arg(cursor.right())
                            .arg(edit->MarkRect().left())));
    // Drawn where it says it is.
    const QImage image = edit->grab().toImage();
    // The image is in device pixels and MarkRect in logical ones. At a ratio of 2 a centre of
    // (110, 10) is read at (220, 20).
    const qreal ratio = image.devicePixelRatio();
    const QPoint centre = edit->MarkRect().center() * ratio;
    // The point near the corner stands for the bare edit; a differing colour at the centre shows
    // that the mark was painted there.
    QVERIFY(image.pixelColor(centre) != image.pixelColor(QPoint(2, 2) * ratio));
}

// Screen readers hear the missing file from the edit's description, once: the mark is no
// widget of its own, and a path the card has leaves nothing to hear.
void TestCardMarks::theMarkIsHeardOnceFromTheEdit() {
    UseCard();
    QAccessibleInterface* edit = QAccessible::queryAccessibleInterface(form->Edit7);
    QVERIFY(edit);
    QCOMPARE(edit->text(QAccessible::Name), QString::fromStdString(words::EditName(PathOf(3))));
    QVERIFY(edit->text(QAccessible::Description).contains(QStringLiteral("comi.fxe")));
    // An action added through QLineEdit::addAction would bring a button as a child widget, which a
    // screen reader could reach besides the description.
    QCOMPARE(edit->childCount(), 0);
    QVERIFY(form->Edit7->findChildren<QWidget*>().isEmpty());
    QAccessibleInterface* present = QAccessible::queryAccessibleInterface(form->Edit5);
    QCOMPARE(present->text(QAccessible::Description), QString());
    QCOMPARE(present->childCount(), 0);
}

void TestCardMarks::aFolderBecomesTheCardUntilForgotten_data() {
    QTest::addColumn<QString>("how");
    QTest::addRow("chosen from the menu") << "menu";
    QTest::addRow("dropped on the window") << "drop";
    QTest::addRow("named as with --card") << "argument";
}

// A folder on any file system (here the test's own, not FAT) becomes the card: the paths are
// checked against it, the line under the button names it, and the menu forgets it.
void TestCardMarks::aFolderBecomesTheCardUntilForgotten() {
    QFETCH(QString, how);
    QVERIFY(!form->CardLine->isVisible());
    if (how == QLatin1String("menu")) {
        ModalScript script;
        // The menu command does not return while its dialog is open, so the steps for the dialog
        // are set up beforehand.
        script.then([this](QWidget* widget) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            QVERIFY(dialog);
            QCOMPARE(dialog->fileMode(), QFileDialog::Directory);
            QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
            dialog->setDirectory(CardRoot());
            // accept is protected in QFileDialog, hence the call by name. Being queued, it runs
            // after this step has returned.
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        });
        ChooseFromMenu(*form, Command(words::kCardCommand));
        // Fails if the dialog never appeared, in which case the checks inside the step did not run
        // either.
        QVERIFY(script.finished());
    } else if (how == QLatin1String("drop")) {
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(CardRoot())});
        const QPoint at(560, 420);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        // The events go straight to the form, with no real drag. The enter event comes first, as
        // in a true drop, and must be accepted before the drop is sent.
        QApplication::sendEvent(form.get(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.get(), &drop);
        QVERIFY(drop.isAccepted());
    } else {
        // Stands for the command line row: the form is handed the folder and no dialog or event
        // takes part.
        form->UseCard(CardRoot());
    }
    QTRY_COMPARE(Marks(), QList<bool>({false, false, true, true}));
    QTRY_VERIFY(form->CardLine->isVisible());
    QCOMPARE(form->CardLine->toolTip(),
             QString::fromStdString(words::CardInUse(CardRoot().toStdString())));
    QVERIFY(form->CardLine->geometry().top() > form->Button1->geometry().bottom());

    QStringList offered;
    // Collects the commands the menu held while it chooses one, so the check below can tell that
    // forgetting was on offer.
    ChooseFromMenu(*form, Command(words::kForgetCardCommand), &offered);
    QVERIFY(offered.contains(Command(words::kForgetCardCommand)));
    QTRY_COMPARE(Marks(), QList<bool>({false, false, false, false}));
    QTRY_VERIFY(!form->CardLine->isVisible());
    // Forgetting clears the folder itself as well as the marks and the line.
    QCOMPARE(form->CardFolder(), QString());
}

// A card the user named stays while files are opened from elsewhere, and its boot.ini opens
// when its folder is dropped.
void TestCardMarks::aChosenCardOutlastsTheFilesOpened() {
    test::WriteBytes(dir->filePath(QStringLiteral("card/BOOT.INI")).toStdString(),
                     test::DefaultBootIni());
    // The start values already have "GPFM 1.5b" here. Another text first makes its return proof
    // that the file was loaded.
    form->Edit1->setText(QStringLiteral("mine"));
    form->Opening->OpenFolder(CardRoot());
    QTRY_COMPARE(form->Edit1->text(), QStringLiteral("GPFM 1.5b"));
    // The file is found although its name is in capitals, and the window keeps the name as the
    // card spells it.
    QCOMPARE(form->CurrentFile(), QDir(CardRoot()).filePath(QStringLiteral("BOOT.INI")));
    QTRY_COMPARE(Marks(), QList<bool>({false, false, true, true}));
    // This file lies beside the card folder and not in it, so opening it could only take the
    // chosen card away, which the checks below rule out.
    const QString elsewhere = dir->filePath(QStringLiteral("boot.ini"));
    test::WriteBytes(elsewhere.toStdString(), test::DefaultBootIni());
    form->Opening->LoadBootIni(elsewhere);
    QCOMPARE(form->CardFolder(), CardRoot());
    QTRY_COMPARE(Marks(), QList<bool>({false, false, true, true}));
}

QTEST_MAIN(TestCardMarks)
#include "card_marks_test.moc"
