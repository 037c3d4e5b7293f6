// SPDX-License-Identifier: MIT
// The window's half of the faces' one table: each row done in the window as a person would, and
// the sentence it shows compared with words/. The page's test drives the same rows.
#include "face_cases.h"
#include "modal_script.h"
#include "test_files.h"
#include "ui/Unit1.h"
#include "ui/warning_line.h"
#include "window_fixture.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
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
    const QString said = QString::fromStdString(
        test::FaceSentence(row, QDir::toNativeSeparators(path).toStdString()));
    QCOMPARE(Shown(row, path), said);
}

QTEST_MAIN(TestFaceParity)
#include "face_parity_test.moc"
