// SPDX-License-Identifier: MIT
// Opening existing boot.ini files in the window: Ctrl+O, dropping a file, the context menu.
#include "files/boot_ini_file.h"
#include "format/boot_ini_bytes.h"
#include "format/boot_ini_parser.h"
#include "format/screen_color.h"
#include "modal_script.h"
#include "test_files.h"
#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/file_opening.h"
#include "ui/radio_group.h"
#include "ui/save_dialog.h"
#include "ui/scroll_bar.h"
#include "ui/shape.h"
#include "window_fixture.h"
#include "words/history_words.h"
#include "words/opening_words.h"
#include "words/warning_words.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

using namespace veltrane;
using namespace veltrane::ui;

namespace {

// Not the start values in any field, odd text part, and bytes beyond ASCII.
BootConfiguration Unusual() {
    BootConfiguration c;
    // The two defaults are counted differently by the window: 3 is expected back as button index
    // 3, while 7 is expected as index 6, one less.
    c.BootDefault = 3;
    c.SelectionDefault = 7;
    // Windows-1252 bytes, as the configuration holds them: E9 is é, 80 is the euro sign and FF is
    // ÿ. The y after FF is no hex digit, so it ends the escape. An empty name and an empty path
    // sit between filled ones, so that a text read into the wrong entry shows.
    c.EntryNames = {"Caf\xE9", "", "Snes \x80", "x\xFFy"};
    c.EntryPaths = {"gp:\\a.fxe", "gp:\\b b.fxe", "", "gp:\\gpmm\\z.fxe"};
    c.TextColor = {31, 16, 2};
    c.BackgroundColor = {1, 0, 9};
    return c;
}

// Returns the bytes read back from the disk, so that a test can compare a later save with them
// byte for byte. encodeName gives the path in the encoding Qt uses for file names, which the
// std::string interface needs.
QByteArray WriteUnusual(const QString& path) {
    WriteBootIni(QFile::encodeName(path).toStdString(), Unusual());
    return ReadFile(path);
}

// Sends the two events a drag ends with straight to the target, with no mouse involved. A QVERIFY
// that fails here marks the test as failed but returns from this helper alone, so the calling test
// still runs on.
void Drop(QWidget* target, const QString& path) {
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(path)});
    // The path travels as text beside the URL, since a line edit takes dropped text by itself.
    // Without it, the row that drops on Edit6 could not show that the name is not pasted.
    mime.setText(path);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    // sendEvent returns once the handlers have run, and mime dies with this function. A load that
    // happens later has to work from what was taken out of mime during the event.
    QApplication::sendEvent(target, &drop);
    QVERIFY(drop.isAccepted());
}

} // namespace

// moc requires QObject to be the first base. WindowFixture is inherited privately and brings form
// and dir, which the tests use without declaring them.
class TestWindowLoad : public QObject, WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test runs the private slots in the order declared here, and calls a slot ending in _data
    // first to fill the rows of the test it is named after.
    void loadSetsEveryControl();
    void ctrlOOpensAndTheSaveStartsThere();
    void openThenSaveReproducesTheFile();
    void malformedFileKeepsEveryValue_data();
    void malformedFileKeepsEveryValue();
    void textsTheEditsCannotHoldAreFittedAndToldOnce();
    void dropLoads_data();
    void dropLoads();
    void contextMenuOpensAndMakes();
    void droppedMalformedFileShowsItsErrorAfterTheDrop();

private:
};

void TestWindowLoad::initTestCase() {
    PrepareApplication();
}

// Called before each test function and again before each data row, with cleanup after it, so Start
// and Finish also bracket the rows of one test separately.
void TestWindowLoad::init() {
    Start();
}

void TestWindowLoad::cleanup() {
    Finish();
}

void TestWindowLoad::loadSetsEveryControl() {
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    WriteUnusual(path);
    form->Opening->LoadBootIni(path);
    QCOMPARE(form->RadioGroup1->ItemIndex(), 3);
    // One less than the 7 in the file, since the buttons are indexed from 0.
    QCOMPARE(form->RadioGroup2->ItemIndex(), 6);
    QCOMPARE(form->Edit1->text(), QStringLiteral("Caf\u00e9"));
    QCOMPARE(form->Edit2->text(), QString());
    QCOMPARE(form->Edit3->text(), QStringLiteral("Snes \u20ac"));
    QCOMPARE(form->Edit4->text(), QStringLiteral("x\u00ffy"));
    QCOMPARE(form->Edit5->text(), QStringLiteral("gp:\\a.fxe"));
    QCOMPARE(form->Edit6->text(), QStringLiteral("gp:\\b b.fxe"));
    QCOMPARE(form->Edit7->text(), QString());
    QCOMPARE(form->Edit8->text(), QStringLiteral("gp:\\gpmm\\z.fxe"));
    QCOMPARE(form->ScrollBar1->value(), 31);
    QCOMPARE(form->ScrollBar2->value(), 16);
    QCOMPARE(form->ScrollBar3->value(), 2);
    QCOMPARE(form->ScrollBar4->value(), 1);
    QCOMPARE(form->ScrollBar5->value(), 0);
    QCOMPARE(form->ScrollBar6->value(), 9);
    QCOMPARE(form->Shape1->BrushColor(), PreviewColor({31, 16, 2}));
    QCOMPARE(form->Shape2->BrushColor(), PreviewColor({1, 0, 9}));
    // Opening a file also moves the place where the next save starts.
    QCOMPARE(form->SaveDialog1->FileName, path);
    // The way back: reading the controls must give the same configuration, so é, € and ÿ have to
    // become the bytes E9, 80 and FF again.
    QVERIFY(form->ReadControls() == Unusual());
}

void TestWindowLoad::ctrlOOpensAndTheSaveStartsThere() {
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    WriteUnusual(path);
    QString saveStartedWith;
    SeenBox done;
    ModalScript script;
    // The steps are queued before the key press because a modal dialog holds up the caller until
    // it is closed. They are used in the order the dialogs appear: open, save, then the box that
    // reports the result.
    script.then(ConfirmFile(path));
    script.then(ConfirmFile(dir->filePath(QStringLiteral("copy.ini")), &saveStartedWith));
    script.then(CloseBox(done));
    QTest::keyClick(form->Edit3, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(form->RadioGroup1->ItemIndex(), 3);
    form->Button1->click();
    QVERIFY(script.finished());
    // The name the save dialog began with, noted before the step chose copy.ini, must be the file
    // just opened.
    QCOMPARE(saveStartedWith, path);
}

void TestWindowLoad::openThenSaveReproducesTheFile() {
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    const QByteArray original = WriteUnusual(path);
    // The layout the device reads, where the colour words cover the last line feed.
    QVERIFY(ParseBootIni(original.toStdString()).layout.oddTextPart);
    SeenBox done;
    ModalScript script;
    script.then(ConfirmFile(path));
    // Saved under a second name and compared with the bytes taken before the window opened the
    // file, so the comparison covers the layout as well as the values.
    script.then(ConfirmFile(dir->filePath(QStringLiteral("again.ini"))));
    script.then(CloseBox(done));
    form->Opening->OpenBootIni();
    form->Button1->click();
    QVERIFY(script.finished());
    QCOMPARE(ReadFile(dir->filePath(QStringLiteral("again.ini"))), original);
}

void TestWindowLoad::malformedFileKeepsEveryValue_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<qulonglong>("offset");
    QTest::addColumn<int>("expected"); // an Expected
    QTest::addColumn<int>("found");    // the byte there, or -1 for the end of the file
    // The offset counts from 0, so 1 is the second z: the first is passed over and the error falls
    // on the letter for the selection.
    QTest::newRow("z as selection")
        << QByteArray("zz\r\n") << 1ull << int(Expected::SelectionDefaultLetter) << int{'z'};
    // Two letters and nine line ends of two bytes make 2 + 18 = 20 bytes. Offset 20 is therefore
    // just past the last byte, where there is no byte to name, hence -1.
    QTest::newRow("colour words missing") << QByteArray("ab\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n")
                                          << 20ull << int(Expected::WholeTextColorWord) << -1;
}

void TestWindowLoad::malformedFileKeepsEveryValue() {
    QFETCH(QByteArray, bytes);
    QFETCH(qulonglong, offset);
    QFETCH(int, expected);
    QFETCH(int, found);
    const QString path = dir->filePath(QStringLiteral("bad.ini"));
    // The expected text is built from the row: -1 turns into an empty optional for the end of the
    // file, and another value into the byte found there.
    const QString message = QString::fromStdString(test::NotABootIniText(
        path.toStdString(), offset, static_cast<Expected>(expected),
        found < 0 ? std::nullopt
                  : std::optional<unsigned char>(static_cast<unsigned char>(found))));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Values set by hand before the snapshot, so that a load that resets or half fills the
    // controls before failing is noticed.
    form->Edit1->setText(QStringLiteral("mine"));
    form->ScrollBar2->setValue(5);
    const QStringList before = ValuesOf(*form);
    // A file that could not be read must not become the place where the next save starts.
    const QString saveStart = form->SaveDialog1->FileName;

    SeenBox error;
    ModalScript script;
    script.then(ConfirmFile(path));
    script.then(CloseBox(error));
    QTest::keyClick(form->Edit1, Qt::Key_O, Qt::ControlModifier);
    QVERIFY(script.finished());
    QCOMPARE(error.caption, QStringLiteral("Veltrane"));
    QCOMPARE(error.text, message);
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(ValuesOf(*form), before);
    QCOMPARE(form->SaveDialog1->FileName, saveStart);
}

// Another tool wrote control characters and a byte Windows-1252 leaves undefined.
void TestWindowLoad::textsTheEditsCannotHoldAreFittedAndToldOnce() {
    const QString path = dir->filePath(QStringLiteral("other.ini"));
    BootConfiguration c = DefaultBootConfiguration();
    // Two control characters, escape and tab, stand among printable ones. The edit drops just
    // those two, so A, ESC, [2J, TAB, B is expected as A[2JB, while the undefined byte 81 in the
    // path below becomes a question mark.
    c.EntryNames[0] = "A\x1B[2J\tB";
    c.EntryPaths[3] = "gp:\\\x81.fxe";
    WriteBootIni(QFile::encodeName(path).toStdString(), c);

    SeenBox notice, done;
    ModalScript script;
    script.then(ConfirmFile(path));
    // The one step for the notice stands between opening and saving. If the save told it again,
    // the box would meet the step that expects a file dialog.
    script.then(CloseBox(notice));
    script.then(ConfirmFile(dir->filePath(QStringLiteral("saved.ini"))));
    script.then(CloseBox(done));
    QTest::keyClick(form->Edit1, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(form->Edit1->text(), QStringLiteral("A[2JB"));
    QCOMPARE(form->Edit8->text(), QStringLiteral("gp:\\?.fxe"));
    form->Button1->click();
    QVERIFY(script.finished());

    QCOMPARE(notice.caption, QStringLiteral("Veltrane"));
    QCOMPARE(notice.icon, QMessageBox::Information);
    // The notice is worked out from c, the texts as they stand in the file, not from the fitted
    // ones the edits show.
    QCOMPARE(notice.text, QString::fromStdString(words::BrokenTextsNotice(
                              QDir::toNativeSeparators(path).toStdString(), Warnings(c))));
    // The save writes what the edits hold, so the file differs from c in these two texts and
    // nowhere else.
    BootConfiguration fitted = c;
    fitted.EntryNames[0] = "A[2JB";
    fitted.EntryPaths[3] = "gp:\\?.fxe";
    QCOMPARE(ReadFile(dir->filePath(QStringLiteral("saved.ini"))),
             QByteArray::fromStdString(BootIniBytes(fitted)));
}

void TestWindowLoad::dropLoads_data() {
    QTest::addColumn<QString>("target");
    QTest::newRow("on the window") << "Form1";
    QTest::newRow("on an edit, which does not paste the name") << "Edit6";
}

void TestWindowLoad::dropLoads() {
    QFETCH(QString, target);
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    WriteUnusual(path);
    // findChild searches below the form and cannot return the form itself, so the window's row is
    // handled apart.
    QWidget* widget = target == "Form1" ? form.get() : form->findChild<QWidget*>(target);
    QVERIFY(widget);
    const BootConfiguration before = form->ReadControls();
    Drop(widget, path);
    // Loaded once the drop has been delivered.
    QVERIFY(form->ReadControls() == before);
    // QTRY_VERIFY keeps the event loop running until the condition holds or its time is up, which
    // lets the postponed load happen.
    QTRY_VERIFY(form->ReadControls() == Unusual());
}

void TestWindowLoad::contextMenuOpensAndMakes() {
    QStringList offered;
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    WriteUnusual(path);
    {
        // The inner scope ends this script before the second one below is made.
        ModalScript script;
        script.then(ConfirmFile(path));
        ChooseFromMenu(*form, Command(words::kOpenCommand), &offered);
        QVERIFY(script.finished());
    }
    QCOMPARE(offered,
             (QStringList{Command(words::kOpenCommand), Command(words::kCardCommand),
                          Command(words::kMakeCommand), Command(words::kVersionsCommand)}));
    QVERIFY(form->ReadControls() == Unusual());

    const QString copy = dir->filePath(QStringLiteral("copy.ini"));
    SeenBox done;
    ModalScript script;
    script.then(ConfirmFile(copy));
    script.then(CloseBox(done));
    ChooseFromMenu(*form, Command(words::kMakeCommand));
    QVERIFY(script.finished());
    QCOMPARE(done.text, QString::fromLatin1(words::kDone));
    // Make from the menu must write the same bytes as the file opened.
    QCOMPARE(ReadFile(copy), ReadFile(path));
}

// The error box of a malformed dropped file opens once the drop has been delivered, not inside
// it, and the window keeps its values.
void TestWindowLoad::droppedMalformedFileShowsItsErrorAfterTheDrop() {
    const QString path = dir->filePath(QStringLiteral("bad.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("zz\r\n");
    file.close();
    const QStringList before = ValuesOf(*form);
    SeenBox error;
    ModalScript script;
    // A drop names its file already, so no file dialog comes first and the error box is the sole
    // step.
    script.then(CloseBox(error));
    Drop(form.get(), path);
    // Still unfinished here: the box must not have opened while Drop was sending its events. The
    // next line runs the event loop until it has.
    QVERIFY(!script.finished());
    QTRY_VERIFY(script.finished());
    QCOMPARE(error.caption, QStringLiteral("Veltrane"));
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(error.text, QString::fromStdString(test::NotABootIniText(
                             path.toStdString(), 1, Expected::SelectionDefaultLetter, 'z')));
    QCOMPARE(ValuesOf(*form), before);
}

// Makes a main with a QApplication, which widgets need. The moc output is included below because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestWindowLoad)
#include "window_load_test.moc"
