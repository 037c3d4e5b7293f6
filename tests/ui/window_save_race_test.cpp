// SPDX-License-Identifier: MIT
// The window's Make boot.ini while veltrane-cli processes save the same file: every save
// succeeds, the window's included, and the file ends whole as one of them.
#include "cli_runner.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_bytes.h"
#include "test_files.h"
#include "ui/Unit1.h"
#include "window_fixture.h"
#include "words/catalogue.h"
#include "words/warning_words.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <set>
#include <unistd.h>

using namespace veltrane;

namespace {

// Save n's values, each of a length of its own; the window's are those of save 0.
BootConfiguration Numbered(int n) {
    BootConfiguration c = DefaultBootConfiguration();
    c.EntryNames[0] = "w" + std::to_string(n);
    // Multiplying by 37 modulo the prime 101 gives different lengths for n from 0 to 100: 0, 37,
    // 74, 10, 47, 84, 20, 57 for the eight saves at most used here. A file mixed from two saves
    // then matches none of them.
    c.EntryNames[1] = std::string(static_cast<std::size_t>(n * 37 % 101), 'a');
    return c;
}

} // namespace

class TestWindowSaveRace : public QObject, WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase() { PrepareApplication(); }
    void init() { Start(); }
    void cleanup() { Finish(); }

    void everySaveSucceedsWithTheWindows_data();
    void everySaveSucceedsWithTheWindows();
};

void TestWindowSaveRace::everySaveSucceedsWithTheWindows_data() {
    QTest::addColumn<int>("savesAtOnce");
    QTest::addColumn<bool>("inPlace");
    QTest::addRow("twoByRename") << 2 << false;
    QTest::addRow("eightByRename") << 8 << false;
    QTest::addRow("twoInPlace") << 2 << true;
    QTest::addRow("eightInPlace") << 8 << true;
}

void TestWindowSaveRace::everySaveSucceedsWithTheWindows() {
    QFETCH(int, savesAtOnce);
    QFETCH(bool, inPlace);
    const std::string folder = dir->path().toStdString();
    const std::string path = folder + "/boot.ini";
    // The file exists before the first round, so the saves replace something and the link below
    // has a file to point at.
    test::WriteBytes(path, test::DefaultBootIni());
    // A second hard link sets the inPlace rows apart: replacing boot.ini by a rename would leave
    // other.ini with the old contents.
    if (inPlace)
        QCOMPARE(::link(path.c_str(), (folder + "/other.ini").c_str()), 0);
    const BootConfiguration windows = Numbered(0);
    form->Edit1->setText(QString::fromStdString(windows.EntryNames[0]));
    form->Edit2->setText(QString::fromStdString(windows.EntryNames[1]));
    std::set<std::string> possible;
    std::vector<std::vector<std::string>> commands;
    // Save 0 is the window's own and gets no command, so 8 saves at once means seven processes and
    // the window.
    for (int n = 0; n < savesAtOnce; ++n) {
        const BootConfiguration c = Numbered(n);
        possible.insert(BootIniBytes(c));
        if (n > 0)
            commands.push_back(
                {"write", "boot.ini", "--name1", c.EntryNames[0], "--name2", c.EntryNames[1]});
    }
    // One round tries one interleaving of the saves. Later rounds start from whatever file the
    // round before left.
    for (int round = 0; round < 10; ++round) {
        // Declared before the script, whose step refers to it, so it is destroyed after the
        // script.
        test::CliCrowd crowd(folder, commands);
        SeenBox done;
        ModalScript script;
        const ModalScript::Step confirm = ConfirmFile(QString::fromStdString(path));
        // The others start as the window's save does.
        script.then([&crowd, confirm](QWidget* dialog) {
            // Released before the dialog is confirmed, since confirming is what lets the window's
            // save begin.
            crowd.Release();
            confirm(dialog);
        });
        script.then(CloseBox(done));
        form->Button1->click();
        QVERIFY(script.finished());
        QCOMPARE(done.text, QString::fromStdString(words::Tr(words::kDone)));
        // Waiting comes before the file is read: a process still running could change it or have
        // its temporary file in the folder.
        for (const test::Outcome& outcome : crowd.Wait()) {
            QCOMPARE(outcome.err, std::string());
            QCOMPARE(outcome.status, 0);
        }
        // Which save comes last is open, but the bytes must equal one of them in full.
        QVERIFY(possible.contains(test::ReadBytes(path)));
        QCOMPARE(test::TemporaryFilesBelow(folder), std::vector<std::string>{});
    }
}

QTEST_MAIN(TestWindowSaveRace)
#include "window_save_race_test.moc"
