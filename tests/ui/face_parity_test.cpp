// SPDX-License-Identifier: MIT
// The window's half of the faces' one table: each row done in the window as a person would, and
// the sentence it shows compared with words/. The page's test drives the same rows.
#include "face_cases.h"
#include "modal_script.h"
#include "test_files.h"
#include "ui/Unit1.h"
#include "ui/card_watch.h"
#include "ui/warning_line.h"
#include "window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

using namespace veltrane;
using Action = test::FaceCase::Action;

Q_DECLARE_METATYPE(test::FaceCase)

class TestFaceParity : public QObject, WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase() { PrepareApplication(); }
    void init() { Start(); }
    void cleanup() { Finish(); }

    void theWindowSaysWhatTheTableSays_data();
    void theWindowSaysWhatTheTableSays();

private:
    QString Shown(const test::FaceCase& row, const QString& path);
    QString CardRoot() const { return dir->filePath(QStringLiteral("card")); }
};

void TestFaceParity::theWindowSaysWhatTheTableSays_data() {
    QTest::addColumn<test::FaceCase>("row");
    for (const test::FaceCase& row : test::FaceCases())
        QTest::addRow("%s", row.name.c_str()) << row;
}

// What the window shows after the row's action: its note, its warning line or its box.
QString TestFaceParity::Shown(const test::FaceCase& row, const QString& path) {
    const auto balloon = [this] {
        auto* note = form->findChild<QLabel*>(QStringLiteral("Balloon"));
        return note && note->isVisible() ? note->text() : QString();
    };
    auto* edit = form->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(row.edit));
    switch (row.action) {
    case Action::Type: {
        edit->setFocus();
        edit->selectAll();
        // One key press per character, each carrying its text (both halves of a surrogate
        // pair), as an input method sends them.
        for (const char32_t c : QString::fromStdString(row.text).toUcs4())
            QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString::fromUcs4(&c, 1),
                                Qt::NoModifier);
        return balloon();
    }
    case Action::Paste: {
        edit->setFocus();
        edit->selectAll();
        QApplication::clipboard()->setText(QString::fromStdString(row.text));
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        return balloon();
    }
    case Action::Colors: {
        const unsigned channels[] = {row.textColor.Red,  row.textColor.Green,  row.textColor.Blue,
                                     row.background.Red, row.background.Green, row.background.Blue};
        for (int i = 0; i < 6; ++i)
            form->findChild<QScrollBar*>(QStringLiteral("ScrollBar%1").arg(i + 1))
                ->setValue(static_cast<int>(channels[i]));
        return form->ContrastWarning->isVisible() ? form->ContrastWarning->text() : QString();
    }
    case Action::Card: {
        // The card in a folder beside the file, named as the window names it.
        for (const std::string& file : row.cardFiles) {
            const QString at = QDir(CardRoot()).filePath(QString::fromStdString(file));
            QDir().mkpath(QFileInfo(at).path());
            test::WriteBytes(at.toStdString(), "");
        }
        QSignalSpy rooted(form->Card, &ui::CardWatch::checked);
        form->UseCard(CardRoot());
        if (!QTest::qWaitFor([&rooted] { return !rooted.isEmpty(); }))
            return QStringLiteral("(no answer from the card)");
        // The path as one change, so that the card's one answer after it is for the whole path.
        QSignalSpy checked(form->Card, &ui::CardWatch::checked);
        edit->setFocus();
        edit->setText(QString::fromStdString(row.text));
        if (!QTest::qWaitFor([&checked] { return !checked.isEmpty(); }))
            return QStringLiteral("(no answer for the path)");
        QAction* mark = form->PathMarks[static_cast<std::size_t>(row.edit - 5)];
        return mark->isVisible() ? mark->toolTip() : QString();
    }
    case Action::Open: {
        test::WriteBytes(path.toStdString(), row.bytes);
        SeenBox box;
        ModalScript script;
        script.then(ConfirmFile(path));
        script.then(CloseBox(box));
        QTest::keyClick(form->Edit1, Qt::Key_O, Qt::ControlModifier);
        if (!script.finished())
            return QStringLiteral("(no box)");
        return box.text;
    }
    }
    return QStringLiteral("(no such action)");
}

void TestFaceParity::theWindowSaysWhatTheTableSays() {
    QFETCH(test::FaceCase, row);
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    const QString named = row.action == Action::Card ? CardRoot() : path;
    const QString said = QString::fromStdString(
        test::FaceSentence(row, QDir::toNativeSeparators(named).toStdString()));
    QCOMPARE(Shown(row, path), said);
}

QTEST_MAIN(TestFaceParity)
#include "face_parity_test.moc"
