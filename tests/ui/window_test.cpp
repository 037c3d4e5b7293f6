// SPDX-License-Identifier: MIT
#include "format/ansi_code_page.h"
#include "format/screen_color.h"
#include "format/warnings.h"
#include "modal_script.h"
#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/radio_group.h"
#include "ui/save_dialog.h"
#include "ui/scroll_bar.h"
#include "ui/shape.h"
#include "ui/warning_line.h"
#include "ui/window_placement.h"
#include "window_fixture.h"
#include "words/error_words.h"
#include "words/text_words.h"
#include "words/warning_words.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QStyleOptionSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <memory>
#include <veltrane/config.h>

using namespace veltrane;
using namespace veltrane::ui;

namespace {

// Answers in the button's own coordinates, as QTest::mouseClick wants them. QRadioButton takes a
// press only inside the style's click rectangle, so a click at the middle of a row 319 pixels wide
// could miss the mark; the tests aim here instead.
QPoint IndicatorCentre(QRadioButton* button) {
    QStyleOptionButton option;
    // The style works the mark's place out from the rectangle, state and font metrics in the
    // option, so the option has to be filled from the button first; an empty one would give a mark
    // at a place that has nothing to do with this button.
    option.initFrom(button);
    return button->style()
        ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button)
        .center();
}

// Fills the style option by hand because QScrollBar::initStyleOption is protected. The point is
// right only for the value the bar has at the time of the call: the thumb moves with the value,
// and the trough parts on both sides of it grow and shrink, so set the value first.
QPoint ScrollBarPart(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    // The style places the thumb by the slider position within minimum and maximum. Left at the
    // option's defaults, the thumb and both page areas would be computed for another range and a
    // click would land on the wrong part.
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    option.subControls = QStyle::SC_All;
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

// Takes a point in the widget's logical coordinates. At a device pixel ratio of 2 the grab has
// twice the pixels each way, so the point 16, 16 is read at pixel 32, 32. The grab ends at the
// widget's edges: to look beside a control, grab the window and add the control's position. The
// widget is painted anew at each call, so the colour is that of its present state.
QColor PixelAt(QWidget* widget, QPoint point) {
    const QImage image = widget->grab().toImage();
    const qreal ratio = image.devicePixelRatio();
    return image.pixelColor(qRound(point.x() * ratio), qRound(point.y() * ratio));
}

using Moves = QList<QPair<QString, int>>;

// The widget's rectangle in the window's coordinates, so that controls with different parents can
// be compared. mapTo needs `window` to be an ancestor of `widget`; only the origin is mapped, as
// the size is the same in both.
QRect InWindow(QWidget* widget, QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

} // namespace

// Qt Test runs the private slots in the order declared here and takes those ending in _data as the
// row tables of the slot with the same name. QObject has to stay the first base, because moc
// expects it there.
class TestMainWindow : public QObject, WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    // Called before every plain test and again before every data row, with cleanup after it. The
    // tests count on that: previews, for one, expects its bars at the start values in each row,
    // whatever the row before moved.
    void init();
    void cleanup();

    void startValues();
    void editTexts_data();
    void editTexts();
    void editsHoldWhatTheFileGets_data();
    void editsHoldWhatTheFileGets();
    void undoTakesBackAFittedEdit_data();
    void undoTakesBackAFittedEdit();
    void aBalloonSaysWhatWasChanged_data();
    void aBalloonSaysWhatWasChanged();
    void theBalloonGoesWithTheWindow_data();
    void theBalloonGoesWithTheWindow();
    void startValuesFitTheirEdits();
    void labelsKeepTheirSizesWhereTheTextFits_data();
    void labelsKeepTheirSizesWhereTheTextFits();
    void windowSettings();
    void tabCycle();
    void tabStopFollowsSelection();
    void radioButtonsInRows_data();
    void radioButtonsInRows();
    void controlsInRows_data();
    void controlsInRows();
    void groupsCoverOnlyMarks();
    void radioArrowKeysStayInGroup();
    void radioArrowKeysWrapRoundTheGroup_data();
    void radioArrowKeysWrapRoundTheGroup();
    void previews_data();
    void previews();
    void previewsPaintTheShapes();
    void scrollBarSteps_data();
    void scrollBarSteps();
    void scrollBarKeys_data();
    void scrollBarKeys();
    void draggingTheThumbPreviewsContinuously();
    void closingAsksNothing();
    void gridHoldsWithAnyFont();
    void scrollBarFocusShowsAnOutline();
    void partsStandOutOnEveryPalette_data();
    void partsStandOutOnEveryPalette();
    void marksFramesAndFocusStandOut_data();
    void marksFramesAndFocusStandOut();
    void previewOutlineIsEvenAtAnyScale_data();
    void previewOutlineIsEvenAtAnyScale();
    void marksAreNamedAfterTheirEntriesAndPlaces();
    void controlsControlNothingButThemselves();
    void boxesAndDialogsBelongToTheWindow();
    void barsAndPreviewsSayTheirValues();
    void contrastWarningShowsOnlyWhileColoursAreTooClose();
    void shortcuts_data();
    void shortcuts();
    void screenReadersGetRolesAndNames();
    void placedAsLaidOutOrInsideTheScreen();
    void gatherSelections();
    void gatherTexts();

    void confirmWritesAndSaysDone();
    void dialogSettings();
    void cancelWritesAndShowsNothing();
    void nextShowingStartsWithLastPath();
    void existingBootIniReplacedWithoutQuestion_data();
    void existingBootIniReplacedWithoutQuestion();
    void fileThatIsNoBootIniReplacedOnlyOnYes_data();
    void fileThatIsNoBootIniReplacedOnlyOnYes();
    void missingFolderShowsErrorAndKeepsValues();

private:
    // Not a slot, so Qt Test does not take it for a test of its own.
    QStringList ChangeSomeValues();
};

void TestMainWindow::initTestCase() {
    PrepareApplication();
}

void TestMainWindow::init() {
    Start();
}

void TestMainWindow::cleanup() {
    Finish();
}

void TestMainWindow::startValues() {
    QCOMPARE(form->RadioGroup1->ItemIndex(), 0);
    // ItemIndex counts from 0, so 4 is the fifth mark; ReadControls gives the same choice as 5,
    // which gatherSelections checks.
    QCOMPARE(form->RadioGroup2->ItemIndex(), 4);
    QCOMPARE(form->RadioGroup2->Button(4)->text(), QStringLiteral("European firmware"));
    // Bars 1 to 3 are the text colour's red, green and blue and start at 0; bars 4 to 6 are the
    // background's in the same order and start at the top of the range, 31.
    for (ScrollBar* bar : {form->ScrollBar1, form->ScrollBar2, form->ScrollBar3})
        QCOMPARE(bar->value(), 0);
    for (ScrollBar* bar : {form->ScrollBar4, form->ScrollBar5, form->ScrollBar6})
        QCOMPARE(bar->value(), 31);
    QCOMPARE(form->Shape1->BrushColor(), clBlack);
    // No handler ran at start-up: the shape's own white, not the 248 of 31, 31, 31.
    QCOMPARE(form->Shape2->BrushColor(), clWhite);
    // Focus arrives with the window's activation, which is an event and may come after show has
    // returned, so this polls instead of comparing once.
    QTRY_COMPARE(QApplication::focusWidget(), form->Edit1);
    // The path is empty until a save has been confirmed; afterwards it is where the dialog starts,
    // see nextShowingStartsWithLastPath.
    QCOMPARE(form->SaveDialog1->FileName, QString());
}

// Edit1 to Edit4 hold the names of entries 1 to 4 and Edit5 to Edit8 their paths in the same
// order, so entry 3 is Edit3 with Edit7. The doubled backslashes are single ones in the text.
void TestMainWindow::editTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("Edit1") << "Edit1"
                           << "GPFM 1.5b";
    QTest::newRow("Edit2") << "Edit2"
                           << "PC-Link";
    QTest::newRow("Edit3") << "Edit3"
                           << "Comi";
    QTest::newRow("Edit4") << "Edit4"
                           << "OpenSnes9Xgp";
    QTest::newRow("Edit5") << "Edit5"
                           << "gp:\\gpmm\\gpfm.fxe";
    QTest::newRow("Edit6") << "Edit6"
                           << "gp:\\gpmm\\pclink.fxe";
    QTest::newRow("Edit7") << "Edit7"
                           << "gp:\\gpmm\\comi.fxe";
    QTest::newRow("Edit8") << "Edit8"
                           << "gp:\\gpmm\\os9xgp.fxe";
}

void TestMainWindow::editTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    // Looks the edit up by object name, which the form has to set the same as the member's name;
    // otherwise this is null and the check below ends the row before the pointer is used.
    auto* edit = form->findChild<QLineEdit*>(name);
    QVERIFY(edit);
    QCOMPARE(edit->text(), text);
}

void TestMainWindow::editsHoldWhatTheFileGets_data() {
    QTest::addColumn<bool>("paste");
    QTest::addColumn<int>("cursor"); // where the input goes into "GPFM"; -1: into an empty edit
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("shown");
    const QString mixed = QStringLiteral("Gpfm \u03a9mega \u00e9");
    // The capital omega has no byte in Windows-1252 and turns into a question mark; the e with an
    // acute accent has one, 0xE9, and stays.
    const QString fitted = QStringLiteral("Gpfm ?mega \u00e9");
    QTest::newRow("typed, not in Windows-1252") << false << -1 << mixed << fitted;
    QTest::newRow("pasted, not in Windows-1252") << true << -1 << mixed << fitted;
    // These lie outside Latin-1 or at its end but all have a Windows-1252 byte, the euro sign 0x80
    // for example, so nothing may be replaced.
    QTest::newRow("typed, Windows-1252's own")
        << false << -1 << QStringLiteral("\u20ac \u201cq\u201d \u00ff")
        << QStringLiteral("\u20ac \u201cq\u201d \u00ff");
    // The character is a surrogate pair, two QChars, yet gives one question mark and not two. It
    // is pasted because the typing loop below would send its halves as two key presses.
    QTest::newRow("pasted, outside the basic plane")
        << true << -1 << QStringLiteral("x\U0001F600y") << QStringLiteral("x?y");
    QTest::newRow("pasted lines keep the first")
        << true << -1 << QStringLiteral("AB\nCD") << QStringLiteral("AB");
    // Both characters of the line break go with the rest: a carriage return left behind would end
    // up in the middle of the file's line.
    QTest::newRow("pasted Windows lines keep the first")
        << true << -1 << QStringLiteral("AB\r\nCD") << QStringLiteral("AB");
    // The cursor stands at 2, between GP and FM. Only the pasted text is cut at its line break, so
    // what follows the cursor in the edit stays: GP, X, FM.
    QTest::newRow("pasted lines into the middle")
        << true << 2 << QStringLiteral("X\nY") << QStringLiteral("GPXFM");
    // Tab, escape and delete vanish without a question mark in their place, while the printable
    // rest of the escape sequence, [2J, is kept as ordinary text.
    QTest::newRow("pasted control characters are dropped")
        << true << -1 << QStringLiteral("A\tB\x1b[2J\x7f") << QStringLiteral("AB[2J");
}

// What the edit shows after typing or pasting is what the file gets, byte for byte.
void TestMainWindow::editsHoldWhatTheFileGets() {
    QFETCH(bool, paste);
    QFETCH(int, cursor);
    QFETCH(QString, input);
    QFETCH(QString, shown);
    QLineEdit* edit = form->Edit1;
    edit->setFocus();
    // setText has to come before the cursor is placed, since it moves the cursor to the end. A
    // cursor of -1 means an empty edit and is raised to 0 below, the only position such an edit
    // has.
    edit->setText(cursor < 0 ? QString() : QStringLiteral("GPFM"));
    edit->setCursorPosition(std::max(cursor, 0));
    if (paste) {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        // One key press per character, each carrying its text, as an input method sends them.
        for (const QChar c : input)
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    QCOMPARE(edit->text(), shown);

    // Saves through the button and the dialog, so the check covers the whole way from the edit to
    // the bytes on disk and not just the conversion.
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    const SeenBox done = MakeBootIni(*form, path);
    // The file's first line is two letters and a line break, four bytes, as in "fb\r\n" at the end
    // of missingFolderShowsErrorAndKeepsValues, so entry 1's name begins at byte 4. A euro sign in
    // `shown` is three bytes of UTF-8 but the single byte 0x80 here, which is why the length is
    // taken after the conversion.
    const QByteArray line = QByteArray::fromStdString(Utf8ToAnsi(shown.toStdString())) + "\r\n";
    QCOMPARE(ReadFile(path).mid(4, line.size()), line);
}

namespace {
// One key press per character, each carrying its text, as an input method sends them.
void TypeText(QWidget* edit, const QString& text) {
    // Goes by QChar, so a character outside the basic plane would arrive as two presses with half
    // a character each; the rows that type stay inside the plane and leave such characters to the
    // paste.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
} // namespace

// `before` is both the text the edit starts with and what one undo has to bring back; `fitted` is
// what it shows after the input and again after redo.
void TestMainWindow::undoTakesBackAFittedEdit_data() {
    QTest::addColumn<QString>("before");
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("fitted");
    QTest::newRow("a paste cut at its line break")
        << "GPFM 1.5b" << true << QStringLiteral("Snes\nmore") << "Snes";
    QTest::newRow("a paste with characters made ?")
        << "GPFM 1.5b" << true << QStringLiteral("\u03a9mega \U0001F600") << "?mega ?";
    // The question mark is appended to AB, and undo must give AB again, not the omega as a step in
    // between.
    QTest::newRow("a keystroke made ?") << "AB" << false << QStringLiteral("\u03a9") << "AB?";
    // Three key presses with the replacement in the middle. QLineEdit joins typing without a break
    // into one undo step, and the fitting must not split it: a single undo goes from A?B to the
    // empty edit.
    QTest::newRow("typing with a character made ?")
        << "" << false << QStringLiteral("A\u03a9B") << "A?B";
}

// The fitting is part of the user's own edit step: undo takes it back with the paste or the
// keystrokes, and redo brings it again.
void TestMainWindow::undoTakesBackAFittedEdit() {
    QFETCH(QString, before);
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, fitted);
    QLineEdit* edit = form->Edit2;
    edit->setFocus();
    // setText also clears the undo history, so the input below is the only thing there is to undo.
    edit->setText(before);
    if (paste) {
        // With everything selected, the paste both removes the old text and inserts the new one.
        // One undo has to reverse the two together, or GPFM 1.5b would not come back whole.
        edit->selectAll();
        QApplication::clipboard()->setText(input);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        edit->end(false);
        TypeText(edit, input);
    }
    QCOMPARE(edit->text(), fitted);
    QVERIFY(edit->isUndoAvailable());
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), before);
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(edit->text(), fitted);
}

// An empty `said` stands for input that needs no fitting, after which no balloon may show.
void TestMainWindow::aBalloonSaysWhatWasChanged_data() {
    QTest::addColumn<bool>("paste");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("said");
    // What the balloon should say, as words/ says these changes.
    const auto notice = [](const TextFitting& changes) {
        // Takes the expected sentence from the words library itself, so that rewording it does not
        // break these rows; what they pin down is which changes the edit reports.
        return QString::fromStdString(words::FittingNotice(changes));
    };
    QTest::newRow("typed") << false << QStringLiteral("\u03a9")
                           << notice({.replaced = {U'\u03a9'}});
    // The replaced characters are expected in the order of the input, the one outside the basic
    // plane as a single code point, together with the cut at the line break in the same sentence.
    QTest::newRow("pasted lines with two strangers")
        << true << QStringLiteral("\u03a9\u0436\U0001F600\nsecond")
        << notice({.replaced = {U'\u03a9', U'\u0436', U'\U0001F600'}, .cutAtLineBreak = true});
    // The tab is reported as a dropped control character and not among the replaced ones, in
    // keeping with its leaving no question mark in the text.
    QTest::newRow("pasted control characters")
        << true << QStringLiteral("a\tb") << notice({.replaced = {}, .controlsDropped = true});
    QTest::newRow("typed as it is") << false << QStringLiteral("abc") << "";
}

// Without a modal box, and nothing of the window moves; screen readers hear it as a
// notification.
void TestMainWindow::aBalloonSaysWhatWasChanged() {
    QFETCH(bool, paste);
    QFETCH(QString, input);
    QFETCH(QString, said);
    QLineEdit* edit = form->Edit1;
    edit->setFocus();
    edit->selectAll();
    // Taken before the input so that the comparison further down shows the edit neither moved nor
    // changed size to make room for the balloon.
    const QRect where = edit->geometry();
    if (paste) {
        QApplication::clipboard()->setText(input);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    } else {
        TypeText(edit, input);
    }
    // The lookup may find nothing while no balloon has been needed, so with an empty `said` both a
    // missing balloon and a hidden one are accepted.
    auto* balloon = form->findChild<QLabel*>(QStringLiteral("Balloon"));
    if (said.isEmpty()) {
        QVERIFY(!balloon || !balloon->isVisible());
        return;
    }
    QVERIFY(balloon);
    QVERIFY(balloon->isVisible());
    QCOMPARE(balloon->text(), said);
    // The balloon must not take the focus: the next key press still has to go into the edit, and
    // no modal box may stand in its way.
    QVERIFY(edit->hasFocus());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(edit->geometry(), where);
    // In the window, where it hides no control: no edit, button, bar or radio mark, and no
    // label.
    QCOMPARE(balloon->parentWidget(), form.get());
    const QRect note = balloon->geometry();
    QVERIFY(form->rect().contains(note));
    for (QWidget* control : form->findChildren<QWidget*>()) {
        // The groups are skipped because their rectangles span whole rows with the edits in them,
        // so the balloon could hardly avoid them; their buttons are found by findChildren as well
        // and are tested one by one.
        if (control == balloon || !control->isVisible() || qobject_cast<RadioGroup*>(control))
            continue;
        QRect part = InWindow(control, form.get());
        // A button's rectangle is as wide as its row, but only its mark is of interest here. The
        // style gives the mark in the button's coordinates, and adding the button's corner in the
        // window makes it comparable with the balloon: the button at 16, 225 moves its mark by
        // that much.
        if (auto* radio = qobject_cast<QRadioButton*>(control)) {
            QStyleOptionButton option;
            option.initFrom(radio);
            part = radio->style()
                       ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio)
                       .translated(part.topLeft());
        }
        QVERIFY2(!part.intersects(note), qPrintable(control->objectName()));
    }
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(balloon);
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::Notification);
    QCOMPARE(accessible->text(QAccessible::Name), said);
    // Heard among the window's parts while it shows, and gone from them with it.
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(form.get());
    // The balloon is an accessible child of the window only while it shows. Escape has to hide it
    // and take it out of that list too, or a screen reader could still reach a message no longer
    // on the screen.
    QVERIFY(window->indexOfChild(accessible) >= 0);
    QTest::keyClick(edit, Qt::Key_Escape);
    QVERIFY(!balloon->isVisible());
    QCOMPARE(window->indexOfChild(accessible), -1);
}

// The numbers are event types, used only to choose the branch below. Timer is sent nowhere; it
// picks the default case, which runs the balloon's own timer.
void TestMainWindow::theBalloonGoesWithTheWindow_data() {
    QTest::addColumn<int>("how");
    QTest::addRow("window left") << int(QEvent::WindowDeactivate);
    QTest::addRow("window hidden") << int(QEvent::Hide);
    QTest::addRow("after a few seconds") << int(QEvent::Timer);
}

// It lies in the window, so it moves with it; it never outlives the window's attention, and
// a click on it reaches what lies beneath.
void TestMainWindow::theBalloonGoesWithTheWindow() {
    QFETCH(int, how);
    QLineEdit* edit = form->Edit5;
    edit->setFocus();
    edit->selectAll();
    TypeText(edit, QStringLiteral("\u03a9"));
    auto* balloon = form->findChild<QLabel*>(QStringLiteral("Balloon"));
    QVERIFY(balloon && balloon->isVisible());
    // It is a plain child and not a top-level window, which is why moving the form takes it along
    // without any code following the move.
    QVERIFY(!balloon->isWindow());
    const QPoint inside = balloon->geometry().center();
    // childAt passes over widgets that are transparent for mouse events, just as the delivery of a
    // click does, so what it finds at the balloon's centre is what a click there would reach.
    QWidget* beneath = form->childAt(inside);
    QVERIFY(beneath != balloon);
    QVERIFY(balloon->testAttribute(Qt::WA_TransparentForMouseEvents));
    const QPoint moved = form->pos() + QPoint(30, 20);
    form->move(moved);
    QCOMPARE(balloon->mapTo(form.get(), QPoint(0, 0)), balloon->pos());
    switch (how) {
    case QEvent::WindowDeactivate: {
        // The event is sent directly instead of activating another window, so the result does not
        // hang on a window manager that may be absent in an offscreen run.
        QEvent left(QEvent::WindowDeactivate);
        QApplication::sendEvent(form.get(), &left);
        QVERIFY(!balloon->isVisible());
        break;
    }
    case QEvent::Hide:
        // Hiding alone would prove little, as a child vanishes with its parent in any case.
        // Showing the window again tells the two apart: a balloon not hidden in its own right
        // would come back with it.
        form->hide();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QVERIFY(!balloon->isVisible());
        break;
    default: {
        // A few seconds, not waited out here: run down at once, it must go.
        auto* timer = balloon->findChild<QTimer*>(QStringLiteral("BalloonTimer"));
        QVERIFY(timer && timer->isActive());
        // The real delay is checked before it is overridden: long enough to read the sentence,
        // short enough to go by itself. Started again with 0, the timer runs out on the next pass
        // of the event loop, which QTRY_VERIFY keeps turning.
        QVERIFY(timer->interval() >= 3000 && timer->interval() <= 10000);
        timer->start(0);
        QTRY_VERIFY(!balloon->isVisible());
        break;
    }
    }
}

// Every start value shows whole: no edit needs to scroll to show its text.
void TestMainWindow::startValuesFitTheirEdits() {
    for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
        QStyleOptionFrame option;
        option.initFrom(edit);
        // initFrom leaves the frame's width alone, and the style subtracts it from the contents.
        // Without it the room would come out too wide for an edit with a frame.
        option.lineWidth =
            edit->hasFrame()
                ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                : 0;
        // The text margins are taken off as well, since QLineEdit keeps its text out of them;
        // whatever the form reserves there counts as lost room.
        const QRect contents = edit->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, edit)
                                   .marginsRemoved(edit->textMargins());
        const int room = contents.width() - 2 * 2; // QLineEdit keeps 2 pixels each side
        QVERIFY2(edit->fontMetrics().horizontalAdvance(edit->text()) <= room,
                 qPrintable(edit->objectName() + QStringLiteral(": ") + edit->text()));
    }
}

// Labels keep the layout's sizes wherever their text fits in them, and grow only where not.
void TestMainWindow::labelsKeepTheirSizesWhereTheTextFits_data() {
    // The rectangles are x, y, width and height inside the window.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRect>("laidOut");
    QTest::newRow("Label1") << "Label1"
                            << "Text color :" << QRect(352, 32, 53, 13);
    QTest::newRow("Label2") << "Label2"
                            << "Background color :" << QRect(352, 128, 90, 13);
    QTest::newRow("Label3") << "Label3"
                            << "Red" << QRect(480, 56, 20, 13);
    QTest::newRow("Label4") << "Label4"
                            << "Green" << QRect(480, 80, 29, 13);
    QTest::newRow("Label5") << "Label5"
                            << "Blue" << QRect(480, 104, 21, 13);
    QTest::newRow("Label6") << "Label6"
                            << "Red" << QRect(480, 144, 20, 13);
    QTest::newRow("Label7") << "Label7"
                            << "Green" << QRect(480, 168, 29, 13);
    QTest::newRow("Label8") << "Label8"
                            << "Blue" << QRect(480, 192, 21, 13);
    QTest::newRow("StaticText1") << "StaticText1"
                                 << "Boot selector" << QRect(40, 32, 66, 17);
}

// The position must hold in both cases, so a label that needs more room grows to the right and
// down and never shifts its corner.
void TestMainWindow::labelsKeepTheirSizesWhereTheTextFits() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QRect, laidOut);
    auto* label = form->findChild<QLabel*>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
    QCOMPARE(label->pos(), laidOut.topLeft());
    // Measured in the font in use. For Red with 20 pixels laid out, a need of 19 keeps the width
    // at exactly 20, while a need of 24 allows any width from 24 up.
    const int needed = label->fontMetrics().horizontalAdvance(text);
    if (needed <= laidOut.width()) {
        QCOMPARE(label->width(), laidOut.width());
    } else {
        QVERIFY(label->width() >= needed);
    }
    // The height follows the same rule without a branch: the laid-out one, or the size hint where
    // the font needs more.
    QCOMPARE(label->height(), std::max(laidOut.height(), label->sizeHint().height()));
}

void TestMainWindow::windowSettings() {
    QCOMPARE(form->windowTitle(), QStringLiteral("Veltrane v" VELTRANE_VERSION));
    QCOMPARE(form->size(), QSize(580, 446));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window; the layout
    // has fixed positions.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    const Qt::WindowFlags flags = form->windowFlags();
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    // The font the program ships with, whose widths are those of the layout's font.
    QCOMPARE(QFontInfo(form->font()).family(), QStringLiteral("Liberation Sans"));
    // QFontInfo tells which font was really matched, not which one was asked for, so a run that
    // silently fell back to another family or size is caught here and not later as odd widths.
    QCOMPARE(QFontInfo(form->font()).pixelSize(), 11);
    // The same run at a scale factor of 2 checks the grid on a high-density screen.
    const int scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                          ? qEnvironmentVariableIntValue("QT_SCALE_FACTOR")
                          : 1;
    // Works for whole factors only: a setting such as 1.5 does not parse as an integer and reads
    // as 0, which no device pixel ratio equals.
    QCOMPARE(form->devicePixelRatio(), qreal(scale));
    QCOMPARE(form->StaticText1->text(), QStringLiteral("Boot selector"));
    QCOMPARE(form->Button1->text(), QStringLiteral("Make boot.ini"));
    QCOMPARE(form->RadioGroup1->Caption(), QStringLiteral("Boot default"));
    QCOMPARE(form->RadioGroup2->Caption(), QStringLiteral("Selection default"));
}

// A radio group is one stop in the cycle, at its selected button, here index 0 and index 4. The
// list ends with Edit1 again to show that Tab on the last bar wraps round.
void TestMainWindow::tabCycle() {
    const QList<QWidget*> expected = {form->Edit1,
                                      form->Edit2,
                                      form->Edit3,
                                      form->Edit4,
                                      form->Edit5,
                                      form->Edit6,
                                      form->Edit7,
                                      form->Edit8,
                                      form->RadioGroup1->Button(0),
                                      form->RadioGroup2->Button(4),
                                      form->Button1,
                                      form->ScrollBar1,
                                      form->ScrollBar2,
                                      form->ScrollBar3,
                                      form->ScrollBar4,
                                      form->ScrollBar5,
                                      form->ScrollBar6,
                                      form->Edit1};
    QTRY_COMPARE(QApplication::focusWidget(), form->Edit1);
    for (qsizetype i = 1; i < expected.size(); ++i) {
        // The key goes to whatever has the focus at the time, so each step starts where the last
        // one ended. The comparison after it stops at the first wrong control instead of letting
        // the rest drift.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), expected.at(i));
    }
    // The loop has ended on Edit1, so one step back has to wrap the other way, to the last bar.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form->ScrollBar6);
}

void TestMainWindow::tabStopFollowsSelection() {
    QRadioButton* row3 = form->RadioGroup1->Button(3);
    // A real click on the mark, not SetItemIndex, so that the tab stop is shown to move with the
    // user's own choice.
    QTest::mouseClick(row3, Qt::LeftButton, {}, IndicatorCentre(row3));
    QCOMPARE(form->RadioGroup1->ItemIndex(), 3);
    form->Edit8->setFocus();
    // Edit8 is the control before the first group in the cycle. Tab has to reach button 3, now
    // selected, and pass over button 0, which was the stop at the start; the next Tab leaves the
    // group at once.
    QTest::keyClick(form->Edit8, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), row3);
    QTest::keyClick(row3, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->RadioGroup2->Button(4));
}

// Rows are 40 pixels high from y 25. The selection group begins one row lower, so its item j lies
// beside boot item j + 1: item 0 at 65 is level with boot item 1 at 25 + 40. Both groups end at
// the same right edge, 16 + 319 and 48 + 287 both being 335.
void TestMainWindow::radioButtonsInRows_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("item");
    QTest::addColumn<QRect>("expected");
    for (int k = 0; k < 9; ++k)
        QTest::addRow("boot default row %d", k) << 1 << k << QRect(16, 25 + 40 * k, 319, 40);
    for (int j = 0; j < 8; ++j)
        QTest::addRow("selection default row %d", j + 1)
            << 2 << j << QRect(48, 65 + 40 * j, 287, 40);
}

void TestMainWindow::radioButtonsInRows() {
    QFETCH(int, group);
    QFETCH(int, item);
    QFETCH(QRect, expected);
    RadioGroup* radioGroup = group == 1 ? form->RadioGroup1 : form->RadioGroup2;
    QCOMPARE(InWindow(radioGroup->Button(item), form.get()), expected);
}

// Edit k and Edit k + 4 belong to the same entry and share row k; row 0 holds only the boot
// selector's text.
void TestMainWindow::controlsInRows_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("row");
    QTest::newRow("Boot selector") << "StaticText1" << 0;
    for (int k = 1; k <= 4; ++k) {
        QTest::addRow("Edit%d", k) << QString("Edit%1").arg(k) << k;
        QTest::addRow("Edit%d", k + 4) << QString("Edit%1").arg(k + 4) << k;
    }
}

void TestMainWindow::controlsInRows() {
    QFETCH(QString, name);
    QFETCH(int, row);
    auto* widget = form->findChild<QWidget*>(name);
    QVERIFY(widget);
    const QRect rect = InWindow(widget, form.get());
    // QRect::bottom is the last row of pixels inside, hence the strict comparison. Row 2 runs from
    // 105 to 144: a control has to start at 105 or below and end above 145.
    QVERIFY2(rect.top() >= 25 + 40 * row && rect.bottom() < 65 + 40 * row,
             qPrintable(QString("%1 at y %2..%3").arg(name).arg(rect.top()).arg(rect.bottom())));
    // Right of the selection column's marks.
    QVERIFY(rect.left() >= 40);
}

void TestMainWindow::groupsCoverOnlyMarks() {
    // Where the selection group lies over the boot group only the boot group's marks show:
    // a click at the left edge of row 5 reaches the boot default, a click further right the
    // selection default.
    const QPoint inRow5(50 + 10, 25 + 40 * 5 + 20);
    QCOMPARE(form->childAt(inRow5)->parentWidget(), form->RadioGroup2);
    QCOMPARE(form->childAt(QPoint(20, 25 + 40 * 5 + 20)), form->RadioGroup1->Button(5));
    // In row 2 both groups lie under or beside the edit, yet the point 100, 125 has to reach
    // Edit2; the same goes for the text in row 0. If a group were stacked above these controls,
    // they could not be clicked.
    QCOMPARE(form->childAt(QPoint(100, 25 + 40 * 2 + 20)), form->Edit2);
    QCOMPARE(form->childAt(QPoint(60, 25 + 20)), form->StaticText1);
}

// Down goes from 4 to 5 and two presses of Up lead to 3. The focus follows the selection, so the
// presses after the first go to the focused widget and not to the button the test started with.
void TestMainWindow::radioArrowKeysStayInGroup() {
    QRadioButton* selected = form->RadioGroup2->Button(4);
    selected->setFocus();
    QTest::keyClick(selected, Qt::Key_Down);
    QCOMPARE(form->RadioGroup2->ItemIndex(), 5);
    QCOMPARE(QApplication::focusWidget(), form->RadioGroup2->Button(5));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(form->RadioGroup2->ItemIndex(), 3);
    // The buttons of both groups lie in one window and partly over each other, so this makes sure
    // the arrows did not carry the selection across.
    QCOMPARE(form->RadioGroup1->ItemIndex(), 0);
}

// The boot group has indices 0 to 8 and the selection group 0 to 7, so stepping past an end leads
// to 0 or to the group's own last index, 8 or 7.
void TestMainWindow::radioArrowKeysWrapRoundTheGroup_data() {
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("to");
    QTest::newRow("up from the boot selector") << 1 << 0 << int(Qt::Key_Up) << 8;
    QTest::newRow("left from the boot selector") << 1 << 0 << int(Qt::Key_Left) << 8;
    QTest::newRow("down from the last boot entry") << 1 << 8 << int(Qt::Key_Down) << 0;
    QTest::newRow("right from the last selection") << 2 << 7 << int(Qt::Key_Right) << 0;
    QTest::newRow("up from the first selection") << 2 << 0 << int(Qt::Key_Up) << 7;
}

void TestMainWindow::radioArrowKeysWrapRoundTheGroup() {
    QFETCH(int, group);
    QFETCH(int, from);
    QFETCH(int, key);
    QFETCH(int, to);
    RadioGroup* radioGroup = group == 1 ? form->RadioGroup1 : form->RadioGroup2;
    RadioGroup* other = group == 1 ? form->RadioGroup2 : form->RadioGroup1;
    const int otherBefore = other->ItemIndex();
    // The start button is selected as well as focused, so the key press moves on from a state the
    // user could have reached. The other group's index is noted before this, to show that neither
    // step touches it.
    radioGroup->SetItemIndex(from);
    radioGroup->Button(from)->setFocus();
    QTest::keyClick(radioGroup->Button(from), Qt::Key(key));
    QCOMPARE(radioGroup->ItemIndex(), to);
    QCOMPARE(QApplication::focusWidget(), radioGroup->Button(to));
    QCOMPARE(other->ItemIndex(), otherBefore);
}

void TestMainWindow::previews_data() {
    // Moves applied in order, then the two fills expected.
    QTest::addColumn<Moves>("moves");
    // Colours are packed with red in the lowest byte, then green, then blue, and a bar's value
    // counts eightfold.
    QTest::addColumn<unsigned>("shape1");
    QTest::addColumn<unsigned>("shape2");
    // Red 30 gives 240, or 0xF0, in the lowest byte; green and blue at 31 give 248, or 0xF8.
    QTest::newRow("background red to 30")
        << Moves{{"ScrollBar4", 30}} << clBlack << 0xF8F8F0u; // 240, 248, 248
    // Two moves are needed. The bar starts at 31, and setting 31 again would change nothing, emit
    // nothing and leave the shape white; going by way of 30 runs the handler.
    QTest::newRow("and back to 31 is 248, not white")
        << Moves{{"ScrollBar4", 30}, {"ScrollBar4", 31}} << clBlack << 0xF8F8F8u;
    QTest::newRow("text green full") << Moves{{"ScrollBar2", 31}} << 0x00F800u << clWhite;
    // Only red and blue move: 2 times 8 is 0x10 in the lowest byte, 4 times 8 is 0x20 in the
    // highest, and green stays 0. A handler that used only the bar just moved would lose the red.
    QTest::newRow("text blue reads all three bars")
        << Moves{{"ScrollBar1", 2}, {"ScrollBar3", 4}} << 0x200010u << clWhite;
    QTest::newRow("background blue") << Moves{{"ScrollBar6", 0}} << clBlack << 0x00F8F8u;
    // Green 1 gives 8, the smallest step a preview can show.
    QTest::newRow("background green") << Moves{{"ScrollBar5", 1}} << clBlack << 0xF808F8u;
}

void TestMainWindow::previews() {
    QFETCH(Moves, moves);
    QFETCH(unsigned, shape1);
    QFETCH(unsigned, shape2);
    for (const auto& [name, value] : moves) {
        auto* bar = form->findChild<ScrollBar*>(name);
        QVERIFY(bar);
        bar->setValue(value);
    }
    QCOMPARE(form->Shape1->BrushColor(), shape1);
    QCOMPARE(form->Shape2->BrushColor(), shape2);
}

// previews checks the stored brush, this checks what is painted. The colours are in QColor's
// order, red first: background red 30 is 240, 248, 248 here and 0xF8F8F0 in BrushColor.
void TestMainWindow::previewsPaintTheShapes() {
    form->ScrollBar2->setValue(31);
    form->ScrollBar4->setValue(30);
    QCOMPARE(PixelAt(form->Shape1, {16, 16}), QColor(0, 248, 0));
    QCOMPARE(PixelAt(form->Shape2, {16, 16}), QColor(240, 248, 248));
    QCOMPARE(PixelAt(form->Shape2, {0, 16}), QColor(Qt::black)); // the outline
    QCOMPARE(PixelAt(form->Shape2, {32, 32}), QColor(Qt::black));
}

// The trough rows expect one step like the arrows, so the page step has to be 1 and not
// QScrollBar's usual 10. The last two rows press an arrow with nowhere left to go.
void TestMainWindow::scrollBarSteps_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("part");
    QTest::addColumn<int>("expected");
    QTest::newRow("right arrow") << 10 << int(QStyle::SC_ScrollBarAddLine) << 11;
    QTest::newRow("left arrow") << 10 << int(QStyle::SC_ScrollBarSubLine) << 9;
    QTest::newRow("trough right of thumb") << 10 << int(QStyle::SC_ScrollBarAddPage) << 11;
    QTest::newRow("trough left of thumb") << 10 << int(QStyle::SC_ScrollBarSubPage) << 9;
    QTest::newRow("right arrow at the end") << 31 << int(QStyle::SC_ScrollBarAddLine) << 31;
    QTest::newRow("left arrow at the start") << 0 << int(QStyle::SC_ScrollBarSubLine) << 0;
}

void TestMainWindow::scrollBarSteps() {
    QFETCH(int, start);
    QFETCH(int, part);
    QFETCH(int, expected);
    ScrollBar* bar = form->ScrollBar3;
    bar->setValue(start);
    // Taken after the start value is set, so that a click at an end can be shown to leave the
    // preview alone.
    const unsigned before = form->Shape1->BrushColor();
    // Made after setValue, so that it counts only what the click causes: one signal for a step,
    // none at an end of the range.
    QSignalSpy changes(bar, &QScrollBar::valueChanged);
    QTest::mouseClick(bar, Qt::LeftButton, {},
                      ScrollBarPart(bar, static_cast<QStyle::SubControl>(part)));
    QCOMPARE(bar->value(), expected);
    QCOMPARE(changes.count(), expected == start ? 0 : 1);
    // Bar 3 is the text's blue with red and green at 0, so the whole colour comes from it: a step
    // from 10 to 11 gives 88, or 0x580000 once shifted into the highest byte.
    if (expected == start)
        QCOMPARE(form->Shape1->BrushColor(), before);
    else
        QCOMPARE(form->Shape1->BrushColor(), unsigned(expected * 8) << 16);
}

// The bars lie flat, but the vertical arrow keys have to work too, Down raising the value like
// Right and Up lowering it like Left. Page Up and Page Down go by one, as in scrollBarSteps.
void TestMainWindow::scrollBarKeys_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("expected");
    QTest::newRow("Right raises") << 10 << int(Qt::Key_Right) << 11;
    QTest::newRow("Down raises") << 10 << int(Qt::Key_Down) << 11;
    QTest::newRow("Left lowers") << 10 << int(Qt::Key_Left) << 9;
    QTest::newRow("Up lowers") << 10 << int(Qt::Key_Up) << 9;
    QTest::newRow("Page Down by one") << 10 << int(Qt::Key_PageDown) << 11;
    QTest::newRow("Page Up by one") << 10 << int(Qt::Key_PageUp) << 9;
    QTest::newRow("Home to 0") << 10 << int(Qt::Key_Home) << 0;
    QTest::newRow("End to 31") << 10 << int(Qt::Key_End) << 31;
    QTest::newRow("Right at the end stays") << 31 << int(Qt::Key_Right) << 31;
}

void TestMainWindow::scrollBarKeys() {
    QFETCH(int, start);
    QFETCH(int, key);
    QFETCH(int, expected);
    ScrollBar* bar = form->ScrollBar5;
    bar->setValue(start);
    bar->setFocus();
    QTest::keyClick(bar, static_cast<Qt::Key>(key));
    QCOMPARE(bar->value(), expected);
}

void TestMainWindow::draggingTheThumbPreviewsContinuously() {
    ScrollBar* bar = form->ScrollBar4;
    bar->setValue(0);
    // Found after the value is set to 0, so the drag begins on the thumb at its left end with the
    // whole trough to its right.
    const QPoint thumb = ScrollBarPart(bar, QStyle::SC_ScrollBarSlider);
    QTest::mousePress(bar, Qt::LeftButton, {}, thumb);
    QList<unsigned> seen;
    // Six moves of 10 pixels with the button held. Each must cross at least one step of the bar,
    // or two neighbouring colours in `seen` would be equal and the check below would fail.
    for (int dx = 10; dx <= 60; dx += 10) {
        QTest::mouseMove(bar, thumb + QPoint(dx, 0));
        seen << form->Shape2->BrushColor();
    }
    // Every step of the drag showed a new colour before the button came up.
    QVERIFY2(bar->isSliderDown(), "the thumb was let go early");
    for (qsizetype i = 1; i < seen.size(); ++i)
        QVERIFY(seen.at(i) != seen.at(i - 1));
    // Ties the preview to the bar's value in the middle of the drag; green and blue of the
    // background are still at 31.
    QCOMPARE(form->Shape2->BrushColor(), PreviewColor({unsigned(bar->value()), 31, 31}));
    // Ends the drag, which until now was held on purpose, at the place of the last move.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, thumb + QPoint(60, 0));
}

// close returns false when a window refuses the event, so this covers a veto as well as a
// question. With quitOnLastWindowClosed the program ends along with its window.
void TestMainWindow::closingAsksNothing() {
    QVERIFY(QApplication::quitOnLastWindowClosed());
    QVERIFY(form->close());
    QVERIFY(!form->isVisible());
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
}

// The rows rest on the layout's text height, not on what the font measures.
void TestMainWindow::gridHoldsWithAnyFont() {
    // Both lists are filled in the same order, group by group and top to bottom, so the comparison
    // is button by button. The jump from 11 to 20 pixels would shift the rows visibly if their
    // height came from font metrics.
    QList<QRect> before;
    for (RadioGroup* group : {form->RadioGroup1, form->RadioGroup2})
        for (int i = 0; i < group->Count(); ++i)
            before << InWindow(group->Button(i), form.get());
    QFont large = form->font();
    large.setPixelSize(20);
    form->setFont(large);
    QList<QRect> after;
    for (RadioGroup* group : {form->RadioGroup1, form->RadioGroup2})
        for (int i = 0; i < group->Count(); ++i)
            after << InWindow(group->Button(i), form.get());
    QCOMPARE(after, before);
}

namespace {
// Relative luminance as WCAG defines it, from 0 for black to 1 for white. Each channel is first
// made linear, because sRGB values are not proportional to light; green weighs most and blue
// least.
double Luminance(QColor c) {
    const auto linear = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

// The order of the two colours does not matter, as the lighter one is put on top. Equal colours
// give 1; black and white give 1.05 / 0.05, or 21, the greatest possible.
double Contrast(QColor a, QColor b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
} // namespace

// WCAG 2.2's focus appearance: the focused look differs from the unfocused one at 3:1 or more
// over an outline at least as long as the bar's perimeter.
void TestMainWindow::scrollBarFocusShowsAnOutline() {
    ScrollBar* bar = form->ScrollBar4;
    // Has to be grabbed before the focus moves to the bar. The focus at the start is on Edit1, so
    // this is the plain look.
    const QImage unfocused = bar->grab().toImage();
    bar->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(bar->hasFocus());
    const QImage focused = bar->grab().toImage();
    QCOMPARE(focused.size(), unfocused.size());
    int changed = 0;
    for (int y = 0; y < focused.height(); ++y)
        for (int x = 0; x < focused.width(); ++x)
            if (Contrast(focused.pixelColor(x, y), unfocused.pixelColor(x, y)) >= 3.0)
                ++changed;
    // Counted in device pixels, like the image. A ring one pixel thick falls just short: at 100 by
    // 16 the limit is 232 and such a ring has 228, since its corners are shared. The outline
    // therefore has to be thicker than that.
    const int perimeter = 2 * (focused.width() + focused.height());
    QVERIFY2(changed >= perimeter,
             qPrintable(QStringLiteral("%1 of %2").arg(changed).arg(perimeter)));
    // All round the edge, not a patch in the middle.
    for (const QPoint corner : {QPoint(0, 0), QPoint(focused.width() - 1, focused.height() - 1)})
        QVERIFY(Contrast(focused.pixelColor(corner), unfocused.pixelColor(corner)) >= 3.0);
}

namespace {

// Starts from the style's standard palette, so roles that are not listed keep their light colours.
// setColor without a group sets a role for active, inactive and disabled widgets alike, so the
// result does not depend on whether the window is active.
QPalette PaletteOf(std::initializer_list<std::pair<QPalette::ColorRole, const char*>> roles) {
    QPalette palette = QApplication::style()->standardPalette();
    for (const auto& [role, color] : roles)
        palette.setColor(role, QColor(QString::fromLatin1(color)));
    return palette;
}

} // namespace

// `dark` tells the test which edge to expect round the previews: a light one, or none at all.
void TestMainWindow::partsStandOutOnEveryPalette_data() {
    QTest::addColumn<QPalette>("palette");
    QTest::addColumn<bool>("dark");
    QTest::addRow("light") << QApplication::style()->standardPalette() << false;
    // As GTK's Adwaita dark gives them to Qt.
    QTest::addRow("gtk dark") << PaletteOf({{QPalette::Window, "#323232"},
                                            {QPalette::WindowText, "#eeeeec"},
                                            {QPalette::Base, "#2d2d2d"},
                                            {QPalette::Text, "#eeeeec"},
                                            {QPalette::Button, "#353535"},
                                            {QPalette::ButtonText, "#eeeeec"},
                                            {QPalette::Light, "#464646"},
                                            {QPalette::Midlight, "#3c3c3c"},
                                            {QPalette::Mid, "#282828"},
                                            {QPalette::Dark, "#1e1e1e"},
                                            {QPalette::Shadow, "#000000"},
                                            {QPalette::Highlight, "#15539e"}})
                              << true;
    // As qt6ct's darker colour scheme sets them.
    QTest::addRow("qt6ct dark") << PaletteOf({{QPalette::Window, "#2e2e2e"},
                                              {QPalette::WindowText, "#ffffff"},
                                              {QPalette::Base, "#3c3c3c"},
                                              {QPalette::Text, "#ffffff"},
                                              {QPalette::Button, "#424242"},
                                              {QPalette::ButtonText, "#ffffff"},
                                              {QPalette::Light, "#979797"},
                                              {QPalette::Midlight, "#5e5e5e"},
                                              {QPalette::Mid, "#3f3f3f"},
                                              {QPalette::Dark, "#2f2f2f"},
                                              {QPalette::Shadow, "#000000"},
                                              {QPalette::Highlight, "#12608a"}})
                                << true;
}

// The bar's focus outline stands out from the window around it and from the bar's own parts,
// the thumb's edge from the trough, and a dark window sets the previews off with a light edge:
// at 3:1 each, read from pixels.
void TestMainWindow::partsStandOutOnEveryPalette() {
    QFETCH(QPalette, palette);
    QFETCH(bool, dark);
    // Set on the form, from which its children inherit it; the application's palette is left as it
    // is.
    form->setPalette(palette);
    ScrollBar* bar = form->ScrollBar1;
    // Moves the thumb away from the left end, so that there is trough to its left to read further
    // down.
    bar->setValue(12);
    bar->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(bar->hasFocus());
    const QPoint at = bar->mapTo(form.get(), QPoint(0, 0));
    const int middle = bar->height() / 2;
    // Three points on the bar's middle row: its first column, where the outline is, two pixels
    // outside and three inside. They are read from a grab of the window, since a grab of the bar
    // alone has nothing at x -2.
    const QColor outline = PixelAt(form.get(), at + QPoint(0, middle));
    const QColor outside = PixelAt(form.get(), at + QPoint(-2, middle));
    const QColor inside = PixelAt(form.get(), at + QPoint(3, middle));
    QVERIFY2(Contrast(outline, outside) >= 3.0, qPrintable(outline.name() + " " + outside.name()));
    QVERIFY2(Contrast(outline, inside) >= 3.0, qPrintable(outline.name() + " " + inside.name()));

    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Horizontal;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = option.sliderValue = bar->value();
    option.singleStep = option.pageStep = 1;
    // Only the left edge is used. The edge is read in the thumb's first column and the trough
    // three pixels to its left, clear of any blending where the two meet.
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option,
                                                     QStyle::SC_ScrollBarSlider, bar);
    const QColor edge = PixelAt(bar, QPoint(thumb.left(), middle));
    const QColor trough = PixelAt(bar, QPoint(thumb.left() - 3, middle));
    QVERIFY2(Contrast(edge, trough) >= 3.0, qPrintable(edge.name() + " " + trough.name()));

    const QPoint shape = form->Shape1->pos();
    // One pixel left of the shape and so outside it: a light edge there is painted by something
    // other than the shape, whose own outline has to stay black under all these palettes.
    const QColor beside = PixelAt(form.get(), shape + QPoint(-1, 16));
    QCOMPARE(PixelAt(form.get(), shape + QPoint(0, 16)), QColor(Qt::black));
    if (dark) {
        // The edge must be seen from both sides, against the black outline and against the dark
        // window; on a light window nothing is drawn there and the window's own colour has to
        // show.
        QVERIFY(Contrast(beside, Qt::black) >= 3.0);
        QVERIFY(Contrast(beside, palette.color(QPalette::Window)) >= 3.0);
    } else {
        QCOMPARE(beside, palette.color(QPalette::Window));
    }
}

namespace {

// How many device pixels of `widget` change by 3:1 or more between `before` and `after`.
int ChangedAtThreeToOne(const QImage& before, const QImage& after) {
    // Both images have to be the same size: the loops run over `after` and read `before` at the
    // same place. Callers grab the same widget twice without resizing it.
    int changed = 0;
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (Contrast(before.pixelColor(x, y), after.pixelColor(x, y)) >= 3.0)
                ++changed;
    return changed;
}

// In the button's own coordinates and logical pixels; callers add the button's place in the window
// or the pixel ratio as they need.
QRect MarkOf(QRadioButton* button) {
    QStyleOptionButton option;
    option.initFrom(button);
    return button->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button);
}

} // namespace

void TestMainWindow::marksFramesAndFocusStandOut_data() {
    QTest::addColumn<QPalette>("palette");
    // What the desktop gives: light here, GTK's Adwaita dark in the run that asks for it
    // (window_tests_gtk_dark).
    QTest::addRow("the desktop's") << QApplication::palette();
    QTest::addRow("light") << QApplication::style()->standardPalette();
    QTest::addRow("gtk dark") << PaletteOf({{QPalette::Window, "#323232"},
                                            {QPalette::WindowText, "#eeeeec"},
                                            {QPalette::Base, "#2d2d2d"},
                                            {QPalette::Text, "#eeeeec"},
                                            {QPalette::Button, "#353535"},
                                            {QPalette::ButtonText, "#eeeeec"},
                                            {QPalette::Light, "#464646"},
                                            {QPalette::Midlight, "#3c3c3c"},
                                            {QPalette::Mid, "#282828"},
                                            {QPalette::Dark, "#1e1e1e"},
                                            {QPalette::Shadow, "#000000"},
                                            {QPalette::Highlight, "#15539e"}});
    QTest::addRow("qt6ct darker") << Qt6ctDarkerPalette();
}

// Read from pixels: an unchecked radio mark's ring and an edit's frame against the window
// beside them, and the focus of a radio mark and of "Make boot.ini" against their unfocused
// look, over at least as many pixels as their outline has (WCAG 2.2's focus appearance).
void TestMainWindow::marksFramesAndFocusStandOut() {
    QFETCH(QPalette, palette);
    // Guards against a run that proves nothing: asked for the dark theme but without the platform
    // theme, Qt would keep its light palette, and this row would pass while repeating the light
    // one.
    if (QByteArray(QTest::currentDataTag()) == "the desktop's" &&
        qEnvironmentVariable("GTK_THEME").endsWith(QLatin1String(":dark")))
        QVERIFY2(palette.color(QPalette::Window).lightness() < 100,
                 "GTK's dark theme did not reach Qt: is qt6-gtk-platformtheme installed?");
    form->setPalette(palette);
    const qreal ratio = form->devicePixelRatioF();

    // The ring where it stands out most along the mark's middle row, against the window left
    // of the mark.
    QRadioButton* unchecked = form->RadioGroup1->Button(3);
    // Button 3 is not selected at the start, so its mark is a bare ring with no dot that could be
    // taken for it.
    const QRect mark = MarkOf(unchecked).translated(unchecked->mapTo(form.get(), QPoint(0, 0)));
    const QColor beside = PixelAt(form.get(), QPoint(mark.left() - 2, mark.center().y()));
    // Begins with the background, whose contrast with itself is 1, and keeps the pixel that stands
    // out most on the way to the centre. The ring's exact column and its smoothed edges then do
    // not matter.
    QColor ring = beside;
    for (int x = mark.left(); x <= mark.center().x(); ++x) {
        const QColor seen = PixelAt(form.get(), QPoint(x, mark.center().y()));
        if (Contrast(seen, beside) > Contrast(ring, beside))
            ring = seen;
    }
    QVERIFY2(Contrast(ring, beside) >= 3.0, qPrintable(ring.name() + " " + beside.name()));

    QLineEdit* edit = form->Edit3;
    const QPoint left(0, edit->height() / 2);
    const QColor frame = PixelAt(edit, left);
    // Two pixels left of the edit, read from the window because the edit's own grab starts at its
    // frame.
    const QColor window = PixelAt(form.get(), edit->pos() + left - QPoint(2, 0));
    QVERIFY2(Contrast(frame, window) >= 3.0, qPrintable(frame.name() + " " + window.name()));

    QRadioButton* selected = form->RadioGroup2->Button(4);
    const QImage markBefore = selected->grab().toImage();
    selected->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(selected->hasFocus());
    const QImage markAfter = selected->grab().toImage();
    // The circumference is pi times the width, multiplied by the ratio because MarkOf answers in
    // logical pixels: a mark 13 wide needs 41 changed pixels at ratio 1 and 82 at ratio 2.
    const int markPerimeter = qRound(M_PI * MarkOf(selected).width() * ratio);
    const int markChanged = ChangedAtThreeToOne(markBefore, markAfter);
    QVERIFY2(markChanged >= markPerimeter,
             qPrintable(QStringLiteral("%1 of %2").arg(markChanged).arg(markPerimeter)));

    QPushButton* button = form->Button1;
    const QImage buttonBefore = button->grab().toImage();
    button->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(button->hasFocus());
    const QImage buttonAfter = button->grab().toImage();
    // No ratio here, unlike the mark's circumference: the size is that of the grabbed image and
    // already in device pixels.
    const int buttonPerimeter = 2 * (buttonAfter.width() + buttonAfter.height());
    const int buttonChanged = ChangedAtThreeToOne(buttonBefore, buttonAfter);
    QVERIFY2(buttonChanged >= buttonPerimeter,
             qPrintable(QStringLiteral("%1 of %2").arg(buttonChanged).arg(buttonPerimeter)));
    // All round, not a patch.
    const QPoint far(buttonAfter.width() - 1, buttonAfter.height() / 2);
    QVERIFY(Contrast(buttonBefore.pixelColor(far), buttonAfter.pixelColor(far)) >= 3.0);
}

void TestMainWindow::previewOutlineIsEvenAtAnyScale_data() {
    QTest::addColumn<qreal>("scale");
    for (const qreal scale : {1.0, 1.25, 1.5, 2.0})
        QTest::addRow("%g", scale) << scale;
}

// As thick on every side, in whole device pixels.
void TestMainWindow::previewOutlineIsEvenAtAnyScale() {
    QFETCH(qreal, scale);
    Shape* shape = form->Shape2;
    // White inside the black outline, so that a run of black pixels ends where the fill begins.
    shape->SetBrushColor(0xFFFFFF);
    // The image is sized in device pixels and then given the ratio, so that render paints in
    // logical units scaled up to it. This tries fractional scales without restarting the program
    // at another scale factor.
    QImage image((QSizeF(shape->size()) * scale).toSize(), QImage::Format_RGB32);
    image.setDevicePixelRatio(scale);
    // Red shows where nothing was painted: an edge the outline fails to reach gives a run of 0
    // instead of passing for black.
    image.fill(Qt::red);
    shape->render(&image);
    const int w = image.width(), h = image.height();
    // Walks from `from` in steps of `step` and counts black pixels until another colour or the
    // image's end. Started at the middle of a side and going inward, it measures the outline's
    // thickness there.
    const auto run = [&image](QPoint from, QPoint step) {
        int count = 0;
        for (QPoint p = from; image.valid(p) && image.pixelColor(p) == QColor(Qt::black); p += step)
            ++count;
        return count;
    };
    // The left side sets the measure for the other three. At 1.25 a line one unit wide would cover
    // a pixel and a quarter, so without rounding it to whole pixels the sides could differ or
    // blend into grey, which ends a run.
    const int left = run({0, h / 2}, {1, 0});
    QVERIFY(left >= 1);
    QCOMPARE(run({w - 1, h / 2}, {-1, 0}), left);
    QCOMPARE(run({w / 2, 0}, {0, 1}), left);
    QCOMPARE(run({w / 2, h - 1}, {0, -1}), left);
}

// "Boot default: Entry 1, GPFM 1.5b", and where it stands in its group, following the edits.
void TestMainWindow::marksAreNamedAfterTheirEntriesAndPlaces() {
    // Button 1, because button 0 of the boot group is the boot selector. The selection group has
    // no such item, so there entry 1 is button 0; the places read out count from one, which makes
    // this button 2 of 9.
    QRadioButton* first = form->RadioGroup1->Button(1);
    QCOMPARE(first->accessibleName(), QStringLiteral("Boot default: Entry 1, GPFM 1.5b"));
    QCOMPARE(first->accessibleDescription(), QStringLiteral("2 of 9"));
    QCOMPARE(form->RadioGroup2->Button(4)->accessibleName(),
             QStringLiteral("Selection default: European firmware"));
    QCOMPARE(form->RadioGroup2->Button(4)->accessibleDescription(), QStringLiteral("5 of 8"));
    QCOMPARE(form->RadioGroup1->Button(0)->accessibleName(),
             QStringLiteral("Boot default: Boot selector"));
    // Both groups have a mark for entry 1, so a change of its name has to reach the two of them.
    form->Edit1->setText(QStringLiteral("Snes"));
    QCOMPARE(first->accessibleName(), QStringLiteral("Boot default: Entry 1, Snes"));
    QCOMPARE(form->RadioGroup2->Button(0)->accessibleName(),
             QStringLiteral("Selection default: Entry 1, Snes"));
    // With the name gone the comma goes too, and the entry is known by its number alone.
    form->Edit1->clear();
    QCOMPARE(first->accessibleName(), QStringLiteral("Boot default: Entry 1"));
}

// Screen readers are told of no "controller for" relation: the handlers live in the window, but
// no control controls it.
void TestMainWindow::controlsControlNothingButThemselves() {
    for (QWidget* control : form->findChildren<QWidget*>()) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control);
        if (!node)
            continue;
        // Qt's widgets work this relation out from their signal connections, so connecting a
        // control's signal to a slot of the window is enough to create it. New connections can
        // therefore break this test without a word about accessibility in them.
        QVERIFY2(node->relations(QAccessible::Controlled).isEmpty(),
                 qPrintable(control->objectName()));
    }
}

// Transient children of the window, so that compositors keep them above it and near it, on
// Wayland as on X11; still application-modal, and owned by no widget.
void TestMainWindow::boxesAndDialogsBelongToTheWindow() {
    QWindow* dialogParent = nullptr;
    bool dialogModal = false;
    SeenBox done;
    ModalScript script;
    // A script's steps run in order, one for each window the command opens. This one looks at the
    // dialog while it is still open and then hands it to ConfirmFile's step, called on the spot,
    // to confirm the path.
    script.then([&](QWidget* dialog) {
        dialogParent = dialog->windowHandle()->transientParent();
        dialogModal = dialog->windowModality() == Qt::ApplicationModal;
        ConfirmFile(dir->filePath(QStringLiteral("boot.ini")))(dialog);
    });
    script.then(CloseBox(done));
    // Returns only after the dialog and the box have closed, so the steps have run by then and the
    // variables they captured by reference can be read.
    form->Button1->click();
    QVERIFY(script.finished());
    QCOMPARE(dialogParent, form->windowHandle());
    QVERIFY(dialogModal);
    QCOMPARE(done.transientParent, form->windowHandle());
    QVERIFY(done.ownedByApplication);
    QVERIFY(done.applicationModal);

    SeenBox error;
    ModalScript failing;
    // The folder none does not exist in the test's directory, so the save fails and the second
    // window is the error box.
    failing.then(ConfirmFile(dir->filePath(QStringLiteral("none/boot.ini"))));
    failing.then(CloseBox(error));
    form->Button1->click();
    QVERIFY(failing.finished());
    QCOMPARE(error.caption, QStringLiteral("Veltrane"));
    QCOMPARE(error.transientParent, form->windowHandle());
    // Centred over the window once sized to their text, as far as the screen lets them be.
    const QRect available = form->screen()->availableGeometry();
    for (const SeenBox& box : {done, error}) {
        // Works out where the box should be: its own size centred on the window's frame, then
        // pushed inside the screen's available area by PlaceInside. Halving an odd difference can
        // round either way, hence the one pixel allowed.
        QRect centred = box.frame;
        centred.moveCenter(form->frameGeometry().center());
        const QPoint expected = PlaceInside(centred.topLeft(), centred.size(), available);
        const QPoint off = box.frame.topLeft() - expected;
        QVERIFY2(std::abs(off.x()) <= 1 && std::abs(off.y()) <= 1,
                 qPrintable(QStringLiteral("%1 px right, %2 px down").arg(off.x()).arg(off.y())));
    }
}

// The same words as veltrane-cli check and the page, in the empty part of the window; nothing of
// the layout moves, and screen readers get it as a notification.
void TestMainWindow::contrastWarningShowsOnlyWhileColoursAreTooClose() {
    const auto geometries = [this] {
        QList<QRect> rects;
        // Only direct children, whose geometry is in the window's coordinates, and without the
        // warning line itself, which is the one thing allowed to change.
        for (QWidget* child : form->findChildren<QWidget*>())
            if (child != form->ContrastWarning && child->parentWidget() == form.get())
                rects << child->geometry();
        return rects;
    };
    const QList<QRect> before = geometries();
    QVERIFY(!form->ContrastWarning->isVisible());
    // The text starts black, so taking the background from 31, 31, 31 to 0, 0, 0 makes the two
    // colours equal, the closest they can be.
    for (ScrollBar* bar : {form->ScrollBar4, form->ScrollBar5, form->ScrollBar6})
        bar->setValue(0);
    QVERIFY(form->ContrastWarning->isVisible());
    // Builds the same configuration without the window and takes the sentence from the words
    // library, so the line is held to the wording used elsewhere and not to a copy of it here.
    BootConfiguration blackOnBlack = DefaultBootConfiguration();
    blackOnBlack.BackgroundColor = {0, 0, 0};
    const QString text = QString::fromStdString(words::Sentence(Warnings(blackOnBlack).at(0)));
    QCOMPARE(form->ContrastWarning->text(), text);
    QAccessibleInterface* line = QAccessible::queryAccessibleInterface(form->ContrastWarning);
    QVERIFY(line);
    QCOMPARE(line->role(), QAccessible::Notification);
    QCOMPARE(line->text(QAccessible::Name), text);
    // In the window, below the button, over no control.
    const QRect where = form->ContrastWarning->geometry();
    QVERIFY(form->rect().contains(where));
    QVERIFY(where.top() >= form->Button1->geometry().bottom());
    for (const QRect& other : before)
        QVERIFY2(!other.intersects(where), qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                          .arg(other.x())
                                                          .arg(other.y())
                                                          .arg(other.width())
                                                          .arg(other.height())));
    QCOMPARE(geometries(), before);
    // Red alone turns the background into 248, 0, 0, far enough from black for the line to go
    // again at once.
    form->ScrollBar4->setValue(31);
    QVERIFY(!form->ContrastWarning->isVisible());
}

void TestMainWindow::barsAndPreviewsSayTheirValues() {
    QCOMPARE(form->ScrollBar1->toolTip(), QStringLiteral("Red 0 of 31"));
    QCOMPARE(form->ScrollBar5->toolTip(), QStringLiteral("Green 31 of 31"));
    // A preview speaks for its three bars together. The background's says 31 throughout although
    // its fill is still the white of the start and no handler has run, so the text has to be set
    // when the window is made.
    QCOMPARE(form->Shape2->accessibleDescription(),
             QStringLiteral("Red 31, green 31, blue 31 of 31"));
    // Two bars of the text colour move, and the preview's description has to name both new values
    // beside the green that stayed at 0.
    form->ScrollBar1->setValue(12);
    form->ScrollBar3->setValue(5);
    QCOMPARE(form->ScrollBar1->toolTip(), QStringLiteral("Red 12 of 31"));
    QCOMPARE(form->ScrollBar1->accessibleDescription(), QStringLiteral("Red 12 of 31"));
    QCOMPARE(form->ScrollBar3->accessibleDescription(), QStringLiteral("Blue 5 of 31"));
    QCOMPARE(form->Shape1->accessibleDescription(),
             QStringLiteral("Red 12, green 0, blue 5 of 31"));
}

void TestMainWindow::shortcuts_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("closes");
    QTest::newRow("Ctrl+S makes a boot.ini") << int(Qt::Key_S) << false;
    QTest::newRow("Ctrl+Q closes") << int(Qt::Key_Q) << true;
    QTest::newRow("Ctrl+W closes") << int(Qt::Key_W) << true;
}

void TestMainWindow::shortcuts() {
    QFETCH(int, key);
    QFETCH(bool, closes);
    ModalScript script;
    bool dialogShown = false;
    // Waits for the file dialog and cancels it. In the rows that close the window no dialog comes,
    // this step never runs and `dialogShown` stays false, which is what those rows expect.
    script.then([&dialogShown](QWidget* widget) {
        dialogShown = qobject_cast<QFileDialog*>(widget) != nullptr;
        CancelFile()(widget);
    });
    // Sent to an edit on purpose: the shortcut has to work while the cursor is in a text, where
    // the user mostly is.
    QTest::keyClick(form->Edit3, Qt::Key(key), Qt::ControlModifier);
    QCOMPARE(!form->isVisible(), closes);
    QCOMPARE(dialogShown, !closes);
}

void TestMainWindow::screenReadersGetRolesAndNames() {
    const auto role = [](QObject* object) {
        return QAccessible::queryAccessibleInterface(object)->role();
    };
    const auto name = [](QObject* object) {
        return QAccessible::queryAccessibleInterface(object)->text(QAccessible::Name);
    };
    QCOMPARE(role(form.get()), QAccessible::Window);
    QCOMPARE(role(form->RadioGroup1), QAccessible::Grouping);
    QCOMPARE(name(form->RadioGroup1), QStringLiteral("Boot default"));
    QCOMPARE(name(form->RadioGroup2), QStringLiteral("Selection default"));
    // The custom groups must not hide their buttons' native role, or a screen reader would not
    // offer them as choices.
    for (RadioGroup* group : {form->RadioGroup1, form->RadioGroup2})
        for (int i = 0; i < group->Count(); ++i)
            QCOMPARE(role(group->Button(i)), QAccessible::RadioButton);
    QCOMPARE(name(form->RadioGroup2->Button(4)),
             QStringLiteral("Selection default: European firmware"));
    QCOMPARE(role(form->Shape1), QAccessible::Graphic);
    QCOMPARE(QAccessible::queryAccessibleInterface(form->Shape2)->text(QAccessible::Description),
             QStringLiteral("Red 31, green 31, blue 31 of 31"));
}

// At 194, 115 where the screen has room; where it has not, inside its available area.
void TestMainWindow::placedAsLaidOutOrInsideTheScreen() {
    const QRect available = form->screen()->availableGeometry();
    const QRect frame = form->frameGeometry();
    // The intersection with the screen's available area keeps the frame's size only if none of it
    // is cut off, so this asks whether the window fits whole at 194, 115.
    if (QRect(QPoint(194, 115), frame.size()).translated(0, 0).intersected(available).size() ==
        frame.size()) {
        QCOMPARE(form->pos(), QPoint(194, 115));
    } else {
        QVERIFY2(frame.left() >= available.left() && frame.top() >= available.top(),
                 qPrintable(QStringLiteral("%1,%2 outside %3,%4")
                                .arg(frame.left())
                                .arg(frame.top())
                                .arg(available.left())
                                .arg(available.top())));
        // An edge may stick out only if the window already starts at the opposite side, that is,
        // if it is larger than the screen; the top left corner, and with it the title bar, stays
        // reachable.
        QVERIFY(frame.right() <= available.right() || frame.left() == available.left());
        QVERIFY(frame.bottom() <= available.bottom() || frame.top() == available.top());
    }
}

void TestMainWindow::gatherSelections() {
    BootConfiguration c = form->ReadControls();
    // The boot default is the index as it stands, since index 0 is the boot selector. The
    // selection default is the index plus one, because that group has no such item: index 4 reads
    // as 5, and index 0 further down as 1.
    QCOMPARE(c.BootDefault, 0);
    QCOMPARE(c.SelectionDefault, 5);
    // The window and the configuration library each have the start values, and this keeps the two
    // from drifting apart.
    QVERIFY(c == DefaultBootConfiguration());

    QRadioButton* boot8 = form->RadioGroup1->Button(8);
    QRadioButton* selection1 = form->RadioGroup2->Button(0);
    QTest::mouseClick(boot8, Qt::LeftButton, {}, IndicatorCentre(boot8));
    QTest::mouseClick(selection1, Qt::LeftButton, {}, IndicatorCentre(selection1));
    c = form->ReadControls();
    QCOMPARE(c.BootDefault, 8);
    QCOMPARE(c.SelectionDefault, 1);
}

void TestMainWindow::gatherTexts() {
    // Emptied first, so that the empty strings further down come from the controls and the one
    // text that is set can be told from the start values.
    for (QLineEdit* edit : form->findChildren<QLineEdit*>())
        edit->clear();
    // Read back as Windows-1252 bytes: the accented e is 0xE9, the euro sign 0x80, and the Chinese
    // character, which has no byte there, a question mark.
    form->Edit3->setText(QStringLiteral("Caf\u00e9 \u20ac \u4e2d"));
    form->ScrollBar1->setValue(7);
    form->ScrollBar6->setValue(3);
    const BootConfiguration c = form->ReadControls();
    QCOMPARE(c.EntryNames[0], std::string());
    QCOMPARE(c.EntryNames[2], std::string("Caf\xE9 \x80 ?"));
    // The arrays count from 0: EntryNames[2] is Edit3, and EntryPaths[3] is Edit8, the path of
    // entry 4.
    QCOMPARE(c.EntryPaths[3], std::string());
    // One bar of each colour is moved, the first and the last, so a mix-up of the colours or of
    // the order of red, green and blue would show; the others keep their 0 and 31.
    QVERIFY(c.TextColor == (ColorChannels{7, 0, 0}));
    QVERIFY(c.BackgroundColor == (ColorChannels{31, 31, 3}));
}

void TestMainWindow::confirmWritesAndSaysDone() {
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    const SeenBox done = MakeBootIni(*form, path);
    // Nothing was touched before saving, so the file must be the default one byte for byte.
    QCOMPARE(ReadFile(path), DefaultFile());
    QCOMPARE(done.text, QString::fromLatin1(words::kDone));
    QCOMPARE(done.caption, QStringLiteral("!"));
    QCOMPARE(done.icon, QMessageBox::NoIcon);
    QCOMPARE(done.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(done.ownedByApplication);
    QVERIFY(done.applicationModal);
    // Room for the caption beside a window manager's buttons; no icon on OK, as on the
    // platform's own boxes.
    QVERIFY2(done.width >= 260, qPrintable(QString::number(done.width)));
    QVERIFY(!done.okHasIcon);
    // The path is kept for the next time the dialog is shown, but only because this save was
    // confirmed.
    QCOMPARE(form->SaveDialog1->FileName, path);
}

void TestMainWindow::dialogSettings() {
    ModalScript script;
    script.then([](QWidget* widget) {
        auto* dialog = qobject_cast<QFileDialog*>(widget);
        QVERIFY(dialog);
        QCOMPARE(dialog->nameFilters(),
                 QStringList{QStringLiteral("Gp32 boot configuration (boot.ini)")});
        QCOMPARE(dialog->defaultSuffix(), QStringLiteral("boot.ini"));
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        // The dialog itself must not ask before overwriting. The program asks instead, and only
        // when the existing file is no boot.ini, as the tests further down show.
        QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(dialog->isSizeGripEnabled());
        QCOMPARE(dialog->windowModality(), Qt::ApplicationModal);
        QVERIFY(!dialog->parent());
        // The home folder first among the places, and room for the list's columns.
        QCOMPARE(dialog->sidebarUrls().value(0), QUrl::fromLocalFile(QDir::homePath()));
        QVERIFY(dialog->width() >= 800 && dialog->height() >= 500);
        QCOMPARE(dialog->viewMode(), QFileDialog::Detail);
        // Queued, so that the dialog closes after this step has returned to its event loop and not
        // while the step is still using it.
        QMetaObject::invokeMethod(dialog, "reject", Qt::QueuedConnection);
    });
    form->Button1->click();
    QVERIFY(script.finished());
}

// Touches every kind of control, a name, a path, a bar of each colour and both groups, so that a
// reset of any kind shows when the returned list is compared later.
// missingFolderShowsErrorAndKeepsValues also relies on these very values in its last check.
QStringList TestMainWindow::ChangeSomeValues() {
    form->Edit2->setText(QStringLiteral("Changed"));
    form->Edit7->clear();
    form->ScrollBar3->setValue(12);
    form->ScrollBar5->setValue(4);
    form->RadioGroup1->SetItemIndex(6);
    form->RadioGroup2->SetItemIndex(1);
    return ValuesOf(*form);
}

void TestMainWindow::cancelWritesAndShowsNothing() {
    const QString first = dir->filePath(QStringLiteral("first/boot.ini"));
    QDir(dir->path()).mkdir(QStringLiteral("first"));
    SeenBox done;
    // A first save that succeeds gives the dialog a path to remember. The file is then removed, so
    // that one found after the cancelled command can only have been written by that command.
    ModalScript save;
    save.then(ConfirmFile(first));
    save.then(CloseBox(done));
    form->Button1->click();
    QVERIFY(save.finished());
    QVERIFY(QFile::remove(first));

    const QStringList before = ChangeSomeValues();
    ModalScript cancel;
    cancel.then(CancelFile());
    bool somethingElseShown = false;
    // A second step that should never run: if a box follows the cancelled dialog, it is noted and
    // closed, so that the test fails instead of waiting for ever.
    cancel.then([&](QWidget* widget) {
        somethingElseShown = true;
        widget->close();
    });
    form->Button1->click(); // returns once every window the command opened has closed
    QVERIFY(!somethingElseShown);
    QVERIFY(!QFile::exists(first));
    // Hidden files are listed too, so that a temporary file left behind by a save that was begun
    // and dropped would also be seen.
    QCOMPARE(QDir(dir->filePath("first"))
                 .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(ValuesOf(*form), before);
    // Cancelling keeps the last confirmed path; it neither clears it nor puts a new one in its
    // place.
    QCOMPARE(form->SaveDialog1->FileName, first);
}

void TestMainWindow::nextShowingStartsWithLastPath() {
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    SeenBox done;
    QString firstStart, secondStart;
    // One script serves both clicks: two windows for each, so four steps in order. `firstStart`
    // and `secondStart` receive the path each dialog opened with, before the step enters its own.
    ModalScript script;
    script.then(ConfirmFile(path, &firstStart));
    script.then(CloseBox(done));
    script.then(ConfirmFile(path, &secondStart));
    script.then(CloseBox(done));
    form->Button1->click();
    form->Button1->click();
    QVERIFY(script.finished());
    QCOMPARE(secondStart, path);
    QVERIFY(firstStart != path);
}

void TestMainWindow::existingBootIniReplacedWithoutQuestion_data() {
    QTest::addColumn<QByteArray>("old");
    static constexpr char kOther[] = "ah\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x01\x00\xFF\xFF\r";
    // The length is given because the text has a zero byte in it, at which a plain C string would
    // end; sizeof counts the closing zero as well, hence the minus one.
    QTest::addRow("another boot.ini") << QByteArray(kOther, sizeof kOther - 1);
    // Texts another tool wrote, which the window would have changed: still a boot.ini.
    static constexpr char kBroken[] =
        "ze\r\n\x1B[2J\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x01\x00\xFF\xFF\r";
    QTest::addRow("boot.ini whose texts break the rule") << QByteArray(kBroken, sizeof kBroken - 1);
    // An empty file holds nothing that could be lost, so it is replaced without a question too.
    QTest::addRow("empty file") << QByteArray();
}

void TestMainWindow::existingBootIniReplacedWithoutQuestion() {
    QFETCH(QByteArray, old);
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    {
        // The braces close the file before the command runs, so that the bytes are on disk and not
        // in QFile's buffer when the program looks at them.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(old), old.size());
    }
    SeenBox done;
    ModalScript script;
    script.then(ConfirmFile(path));
    script.then(CloseBox(done)); // a question here would fail the checks below
    form->Button1->click();
    QVERIFY(script.finished());
    QCOMPARE(done.text, QString::fromLatin1(words::kDone));
    QCOMPARE(ReadFile(path), DefaultFile());
}

void TestMainWindow::fileThatIsNoBootIniReplacedOnlyOnYes_data() {
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addRow("yes") << QMessageBox::Yes;
    QTest::addRow("no") << QMessageBox::No;
}

// A typed name the dialog's filter does not show, such as notes.txt, must not silently replace
// a file that is no boot.ini.
void TestMainWindow::fileThatIsNoBootIniReplacedOnlyOnYes() {
    QFETCH(QMessageBox::StandardButton, answer);
    const QString path = dir->filePath(QStringLiteral("notes.txt"));
    const QByteArray notes("my notes, not a boot.ini\n");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(notes);
    }
    QString caption, text;
    QMessageBox::StandardButtons buttons;
    // Starts as NoButton, so that a question that was never shown fails the comparison with No
    // further down.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    bool applicationModal = false;
    SeenBox done;
    bool somethingElseShown = false;
    ModalScript script;
    script.then(ConfirmFile(path));
    script.then([&](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        QVERIFY(box);
        caption = box->windowTitle();
        text = box->text();
        buttons = box->standardButtons();
        // QMessageBox gives its default button as a widget; standardButton turns that back into
        // the value that can be compared.
        defaultButton = box->standardButton(box->defaultButton());
        applicationModal = box->windowModality() == Qt::ApplicationModal;
        box->button(answer)->click();
    });
    // After Yes the box that reports success has to follow. After No nothing may, so that branch's
    // step exists only to note a window that should not come, and the script is not expected to
    // finish.
    if (answer == QMessageBox::Yes) {
        script.then(CloseBox(done));
    } else {
        script.then([&](QWidget* widget) {
            somethingElseShown = true;
            widget->close();
        });
    }
    form->Button1->click();
    QCOMPARE(caption, QStringLiteral("Veltrane"));
    QCOMPARE(text, QString::fromStdString(
                       words::NotABootIniQuestion(QFile::encodeName(path).toStdString())));
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    // With No as the default, pressing Enter without reading keeps the user's file.
    QCOMPARE(defaultButton, QMessageBox::No);
    QVERIFY(applicationModal);
    if (answer == QMessageBox::Yes) {
        QVERIFY(script.finished());
        QCOMPARE(done.text, QString::fromLatin1(words::kDone));
        QCOMPARE(ReadFile(path), DefaultFile());
    } else {
        QVERIFY(!somethingElseShown);
        QCOMPARE(ReadFile(path), notes);
    }
}

void TestMainWindow::missingFolderShowsErrorAndKeepsValues() {
    const QStringList before = ChangeSomeValues();
    const QString missing = dir->filePath(QStringLiteral("no such folder/boot.ini"));
    SeenBox error;
    bool doneShown = false;
    {
        // The script lives in its own block because its third step is not meant to run; it is gone
        // before the next script starts, so the leftover step cannot catch a window of the second
        // save.
        ModalScript failing;
        failing.then(ConfirmFile(missing));
        failing.then(CloseBox(error));
        // Catches a report of success after the error box, and closes it so that the command can
        // return.
        failing.then([&](QWidget* widget) {
            doneShown = true;
            widget->close();
        });
        form->Button1->click();
    }
    QVERIFY(!doneShown);
    QCOMPARE(error.caption, QStringLiteral("Veltrane"));
    // Builds the expected text from the same error the program should have met: the folder could
    // not be reached, with ENOENT from the system and the path in the file system's encoding.
    QCOMPARE(error.text, QString::fromStdString(words::ErrorBoxText(words::Message(
                             FileError({.step = FileStep::ReachFolder,
                                        .osError = ENOENT,
                                        .file = QFile::encodeName(missing).toStdString()})))));
    QCOMPARE(error.icon, QMessageBox::Critical);
    QCOMPARE(error.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    QVERIFY(error.applicationModal);
    QVERIFY(!error.okHasIcon);
    QCOMPARE(ValuesOf(*form), before);
    QVERIFY(form->isVisible());

    // The command works again, with the values the window kept.
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    SeenBox done;
    ModalScript again;
    again.then(ConfirmFile(path));
    again.then(CloseBox(done));
    form->Button1->click();
    QVERIFY(again.finished());
    QCOMPARE(done.text, QString::fromLatin1(words::kDone));
    // The first line holds the two selections as letters: f, the sixth, for boot default 6 and b,
    // the second, for selection index 1, which counts as 2. Then come entry 1's untouched name and
    // the new name of entry 2, so the failed save lost nothing.
    QVERIFY(ReadFile(path).startsWith("fb\r\nGPFM 1.5b\r\nChanged\r\n"));
}

// Makes the QApplication that widgets need and then runs the slots. The moc output is included
// after it because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "window_test.moc"
