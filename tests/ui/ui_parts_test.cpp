// SPDX-License-Identifier: MIT
#include "ui/application.h"
#include "ui/command_line.h"
#include "ui/places.h"
#include "ui/save_dialog.h"
#include "ui/shape.h"
#include "ui/window_placement.h"
#include "words/catalogue.h"

#include <QRegularExpression>
#include <QTest>

using namespace veltrane;
using namespace veltrane::ui;

// Calls helper functions of the user interface directly and compares what they return, without
// opening a window. Apart from sidebarPlaces, each test is a table: a slot ending in _data adds
// named rows, and Qt Test runs the slot without that ending once per row. QFETCH finds a column by
// the variable's name and exact type, so a column and its variable have to change together. Inputs
// that stay the same, such as the frame in placeInside and the area in freePlaceNear, are written
// in the running slot, and the expected values in the rows depend on them.
class TestUiParts : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs init before each data row, and a pattern set with failOnWarning holds only for
    // the test function under way, so it is set anew here. The pattern matches any text: one Qt
    // warning is enough to fail a row.
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void nameFilters_data();
    void nameFilters();
    void placeInside_data();
    void placeInside();
    void sidebarPlaces();
    void arguments_data();
    void arguments();
    void cardArgument_data();
    void cardArgument();
    void freePlaceNear_data();
    void freePlaceNear();
};

// The input alternates text and patterns, separated by |, with ; between the patterns of one type.
// Each pair gives one Qt filter, its patterns joined by spaces in parentheses: "Ini|*.ini;*.INI"
// becomes "Ini (*.ini *.INI)".
void TestUiParts::nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    // The text already names boot.ini in its parentheses, so the pattern must not be appended a
    // second time.
    QTest::newRow("pattern already in the text")
        << "Gp32 boot configuration (boot.ini)|boot.ini"
        << QStringList{"Gp32 boot configuration (boot.ini)"};
    QTest::newRow("pattern added") << "Text|*.txt" << QStringList{"Text (*.txt)"};
    QTest::newRow("several types and patterns")
        << "Ini|*.ini;*.INI|All|*" << QStringList{"Ini (*.ini *.INI)", "All (*)"};
    // An empty filter gives an empty list, not a list holding one empty entry.
    QTest::newRow("empty") << "" << QStringList{};
}

void TestUiParts::nameFilters() {
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    QCOMPARE(NameFiltersFor(filter), expected);
}

void TestUiParts::placeInside_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QPoint>("expected");
    // A frame of 596 × 486 laid out at 194, 115.
    QTest::newRow("fits as laid out") << QRect(0, 0, 1024, 768) << QPoint(194, 115);
    // The area starts at y 130, below the wanted 115, so the frame moves down to 130; its bottom
    // at 616 still fits above 768.
    QTest::newRow("panel at the top") << QRect(0, 130, 1024, 638) << QPoint(194, 130);
    // The right edge would be at 194 + 596 = 790, beyond 700, so x becomes 700 - 596 = 104 while y
    // stays.
    QTest::newRow("too narrow to the right") << QRect(0, 0, 700, 768) << QPoint(104, 115);
    // The same on the other axis: 115 + 486 = 601 passes 560, so y becomes 560 - 486 = 74.
    QTest::newRow("too low") << QRect(0, 0, 1024, 560) << QPoint(194, 74);
    // When both sides are too small, the top left corner of the area wins over the overhang at the
    // right and bottom.
    QTest::newRow("smaller than the frame") << QRect(0, 0, 533, 400) << QPoint(0, 0);
    // Taller than the screen, as at scale 2 on a small one: the title bar stays on it.
    QTest::newRow("taller than the screen") << QRect(0, 0, 1024, 450) << QPoint(194, 0);
    // The top of the area counts, not that of the screen: 440 is less than the frame's 486, so y
    // is 40, not 0.
    QTest::newRow("taller than a screen below a panel")
        << QRect(0, 40, 1024, 440) << QPoint(194, 40);
    QTest::newRow("wider than the screen") << QRect(0, 0, 500, 768) << QPoint(0, 115);
    // Coordinates run across screens: x 194 lies left of this one and moves to its edge at 1024,
    // and y moves up by one pixel, to 600 - 486 = 114.
    QTest::newRow("second screen") << QRect(1024, 0, 800, 600) << QPoint(1024, 114);
}

void TestUiParts::placeInside() {
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QCOMPARE(PlaceInside(QPoint(194, 115), QSize(596, 486), available), expected);
}

// The home folder comes first, then the volumes that pass in the order given, then the bare
// "file:" URL. The root, the EFI partition and /proc are left out, and so is EJECTED, whose last
// field is false. The file system alone does not decide: /boot/efi is vfat like the cards that are
// kept.
void TestUiParts::sidebarPlaces() {
    const QList<Volume> volumes = {
        {QStringLiteral("/"), QStringLiteral("root"), "ext4", true},
        {QStringLiteral("/media/ann/GP32CARD"), QStringLiteral("GP32CARD"), "vfat", true},
        {QStringLiteral("/run/media/ann/USB"), QStringLiteral("USB"), "exfat", true},
        {QStringLiteral("/mnt/card"), QStringLiteral("card"), "vfat", true},
        {QStringLiteral("/media/ann/EJECTED"), QStringLiteral("EJECTED"), "vfat", false},
        {QStringLiteral("/boot/efi"), QStringLiteral("efi"), "vfat", true},
        {QStringLiteral("/proc"), QStringLiteral("proc"), "proc", true}};
    // The comparison is sensitive to order. The parentheses around the expected list keep the
    // preprocessor from taking its commas for separate macro arguments.
    QCOMPARE(SidebarPlaces(QStringLiteral("/home/ann"), volumes),
             (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/ann")),
                          QUrl::fromLocalFile(QStringLiteral("/media/ann/GP32CARD")),
                          QUrl::fromLocalFile(QStringLiteral("/run/media/ann/USB")),
                          QUrl::fromLocalFile(QStringLiteral("/mnt/card")),
                          QUrl(QStringLiteral("file:"))}));
}

// The action travels as an int, in the column and in QFETCH alike, because the two types must
// match. Error rows expect an empty file beside their message.
void TestUiParts::arguments_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("action");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    using A = Invocation::Action;
    QTest::newRow("nothing") << QStringList{} << int(A::Run) << ""
                             << "";
    QTest::newRow("a file") << QStringList{"boot.ini"} << int(A::Run) << "boot.ini"
                            << "";
    QTest::newRow("help") << QStringList{"--help"} << int(A::Help) << ""
                          << "";
    // Help is expected although a file comes before it, and the file is not reported.
    QTest::newRow("short help wins over a file")
        << QStringList{"boot.ini", "-h"} << int(A::Help) << ""
        << "";
    QTest::newRow("version") << QStringList{"--version"} << int(A::Version) << ""
                             << "";
    QTest::newRow("unknown option") << QStringList{"--open", "x"} << int(A::Error) << ""
                                    << "unknown option --open";
    QTest::newRow("two files") << QStringList{"a.ini", "b.ini"} << int(A::Error) << ""
                               << "one file at most, not 2";
    // After "--" nothing is read as an option, so "--help" is the file to open.
    QTest::newRow("a file named like an option")
        << QStringList{"--", "--help"} << int(A::Run) << "--help"
        << "";
    QTest::newRow("standard input's name is a file") << QStringList{"-"} << int(A::Run) << "-"
                                                     << "";
}

void TestUiParts::arguments() {
    QFETCH(QStringList, args);
    QFETCH(int, action);
    QFETCH(QString, file);
    QFETCH(QString, message);
    std::vector<std::string> list;
    for (const QString& arg : args)
        list.push_back(arg.toStdString());
    // The list holds only the arguments, without the program's name in front: an empty one is the
    // plain start.
    const Invocation invocation = ParseArguments(list);
    QCOMPARE(int(invocation.action), action);
    QCOMPARE(QString::fromStdString(invocation.file), file);
    QCOMPARE(QString::fromStdString(invocation.message), message);
}

void TestUiParts::cardArgument_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("message");
    QTest::newRow("a card and a file")
        << QStringList{"--card", "/media/card", "boot.ini"} << "/media/card"
        << "boot.ini"
        << "";
    QTest::newRow("joined with =") << QStringList{"--card=/mnt/copy"} << "/mnt/copy"
                                   << ""
                                   << "";
    QTest::newRow("a folder named like an option")
        << QStringList{"--card", "--odd", "x.ini"} << "--odd"
        << "x.ini"
        << "";
    // A repeated option is not an error; the later value replaces the earlier, so "a" is dropped
    // for "b".
    QTest::newRow("the last one counts") << QStringList{"--card", "a", "--card", "b"} << "b"
                                         << ""
                                         << "";
    // Both ways of leaving the value out, nothing after --card and nothing after the =, must give
    // this same message.
    const QString needsAValue =
        QString::fromStdString(veltrane::words::Fill("%1$s needs a value", {"--card"}));
    // The file given before the faulty option is not reported either: an error leaves card and
    // file empty.
    QTest::newRow("without its folder") << QStringList{"boot.ini", "--card"} << ""
                                        << "" << needsAValue;
    QTest::newRow("an empty folder") << QStringList{"--card="} << ""
                                     << "" << needsAValue;
    QTest::newRow("after --, a file") << QStringList{"--", "--card"} << ""
                                      << "--card"
                                      << "";
}

void TestUiParts::cardArgument() {
    QFETCH(QStringList, args);
    QFETCH(QString, card);
    QFETCH(QString, file);
    QFETCH(QString, message);
    std::vector<std::string> list;
    for (const QString& arg : args)
        list.push_back(arg.toStdString());
    const Invocation invocation = ParseArguments(list);
    QCOMPARE(QString::fromStdString(invocation.card), card);
    QCOMPARE(QString::fromStdString(invocation.file), file);
    QCOMPARE(QString::fromStdString(invocation.message), message);
    // Ties the action to the message for each row: an error must carry a text, and a run that is
    // not an error must not.
    QCOMPARE(invocation.action == Invocation::Action::Error, !message.isEmpty());
}

void TestUiParts::freePlaceNear_data() {
    QTest::addColumn<QRect>("anchor");
    QTest::addColumn<QList<QSize>>("sizes");
    QTest::addColumn<QList<QRect>>("taken");
    QTest::addColumn<QRect>("expected");
    const QRect area(0, 0, 200, 100);
    // The edit covers x 50 to 109 and y 10 to 29, so the first free line below it is y 30.
    const QRect edit(50, 10, 60, 20);
    QTest::newRow("right below, where it is free")
        << edit << QList<QSize>{{60, 20}} << QList<QRect>{edit} << QRect(50, 30, 60, 20);
    // The two wide rectangles leave only the band from y 10 to 29, just high enough for 20. Left
    // of the edit the place starts at 50 - 40 = 10; that is the one expected, although x 110 on
    // the right is free too.
    QTest::newRow("beside, when below and above are taken")
        << edit << QList<QSize>{{40, 20}}
        << QList<QRect>{edit, QRect(0, 30, 200, 70), QRect(0, 0, 200, 10)} << QRect(10, 10, 40, 20);
    // A width of 300 cannot fit in an area 200 wide, so the second size is used, and 100 × 40 at
    // 50, 30 ends at x 150 and y 70.
    QTest::newRow("the wrapped size where the line does not fit")
        << edit << QList<QSize>{{300, 14}, {100, 40}} << QList<QRect>{edit}
        << QRect(50, 30, 100, 40);
    // A 150 × 90 place can start at x 50 and y 10 at most, so it covers part of the edit wherever
    // it goes. The answer is then a null rectangle.
    QTest::newRow("nowhere") << edit << QList<QSize>{{150, 90}} << QList<QRect>{edit} << QRect();
}

// The nearest free place on a grid of two pixels; the preferred size wins a tie.
void TestUiParts::freePlaceNear() {
    QFETCH(QRect, anchor);
    QFETCH(QList<QSize>, sizes);
    QFETCH(QList<QRect>, taken);
    QFETCH(QRect, expected);
    // The area is fixed here; the rows' expected places hold only for 200 × 100.
    QCOMPARE(FreePlaceNear(anchor, sizes, taken, QRect(0, 0, 200, 100)), expected);
}

// The generated main finds the slots through the meta-object. The class is declared in a .cpp, so
// the moc output has to be included after it.
QTEST_MAIN(TestUiParts)
#include "ui_parts_test.moc"
