// SPDX-License-Identifier: MIT
#include "ui/application.h"
#include "ui/command_line.h"
#include "ui/places.h"
#include "ui/preview_color.h"
#include "ui/radio_group_layout.h"
#include "ui/save_dialog.h"
#include "ui/shape.h"
#include "ui/window_placement.h"

#include <QRegularExpression>
#include <QTest>

using namespace veltrane;
using namespace veltrane::ui;

class TestUiParts : public QObject {
    Q_OBJECT
private slots:
    void init() { QTest::failOnWarning(QRegularExpression(QStringLiteral(".*"))); }
    void arrangeRadioButtons_data();
    void arrangeRadioButtons();
    void previewColor_data();
    void previewColor();
    void exceptionBoxText_data();
    void exceptionBoxText();
    void nameFilters_data();
    void nameFilters();
    void placeInside_data();
    void placeInside();
    void sidebarPlaces();
    void arguments_data();
    void arguments();
    void describeColor_data();
    void describeColor();
};

void TestUiParts::arrangeRadioButtons_data() {
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("columns");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::addColumn<int>("index");
    QTest::addColumn<QRect>("expected");
    // The two groups of the window: 40-pixel rows from 17 in the group.
    QTest::newRow("boot first") << 9 << 1 << 329 << 385 << 0 << QRect(8, 17, 319, 40);
    QTest::newRow("boot last") << 9 << 1 << 329 << 385 << 8 << QRect(8, 337, 319, 40);
    QTest::newRow("selection first") << 8 << 1 << 297 << 345 << 0 << QRect(8, 17, 287, 40);
    QTest::newRow("selection last") << 8 << 1 << 297 << 345 << 7 << QRect(8, 297, 287, 40);
    // Leftover height is split above and below; columns fill top to bottom.
    QTest::newRow("remainder centres") << 3 << 1 << 110 << 101 << 0 << QRect(8, 15, 100, 27);
    QTest::newRow("second column") << 5 << 2 << 210 << 100 << 3 << QRect(108, 14, 100, 27);
}

void TestUiParts::arrangeRadioButtons() {
    QFETCH(int, count);
    QFETCH(int, columns);
    QFETCH(int, width);
    QFETCH(int, height);
    QFETCH(int, index);
    QFETCH(QRect, expected);
    const auto rects = ArrangeRadioButtons(count, columns, width, height, 13);
    QCOMPARE(static_cast<int>(rects.size()), count);
    const ButtonRect& r = rects.at(static_cast<std::size_t>(index));
    QCOMPARE(QRect(r.left, r.top, r.width, r.height), expected);
}

void TestUiParts::previewColor_data() {
    QTest::addColumn<unsigned>("red");
    QTest::addColumn<unsigned>("green");
    QTest::addColumn<unsigned>("blue");
    QTest::addColumn<unsigned>("expected");
    QTest::newRow("black") << 0u << 0u << 0u << 0x000000u;
    QTest::newRow("full white is 248") << 31u << 31u << 31u << 0xF8F8F8u;
    QTest::newRow("green in the second byte") << 0u << 31u << 0u << 0x00F800u;
    QTest::newRow("red in the lowest byte") << 30u << 31u << 31u << 0xF8F8F0u;
    QTest::newRow("blue in the third byte") << 0u << 0u << 1u << 0x080000u;
}

void TestUiParts::previewColor() {
    QFETCH(unsigned, red);
    QFETCH(unsigned, green);
    QFETCH(unsigned, blue);
    QFETCH(unsigned, expected);
    QCOMPARE(PreviewColor({red, green, blue}), expected);
}

void TestUiParts::exceptionBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter gets a stop") << "Disk full"
                                        << "Disk full.";
    QTest::newRow("digit gets a stop") << "I/O error 32"
                                       << "I/O error 32.";
    QTest::newRow("stop stays single") << "Done."
                                       << "Done.";
    QTest::newRow("bracket sorts before the stop") << "Read (in brackets)"
                                                   << "Read (in brackets)";
    QTest::newRow("empty stays empty") << ""
                                       << "";
}

void TestUiParts::exceptionBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(ExceptionBoxText(message), shown);
}

void TestUiParts::nameFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("pattern already in the text")
        << "Gp32 boot configuration (boot.ini)|boot.ini"
        << QStringList{"Gp32 boot configuration (boot.ini)"};
    QTest::newRow("pattern added") << "Text|*.txt" << QStringList{"Text (*.txt)"};
    QTest::newRow("several types and patterns")
        << "Ini|*.ini;*.INI|All|*" << QStringList{"Ini (*.ini *.INI)", "All (*)"};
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
    QTest::newRow("panel at the top") << QRect(0, 130, 1024, 638) << QPoint(194, 130);
    QTest::newRow("too narrow to the right") << QRect(0, 0, 700, 768) << QPoint(104, 115);
    QTest::newRow("too low") << QRect(0, 0, 1024, 560) << QPoint(194, 74);
    QTest::newRow("smaller than the frame") << QRect(0, 0, 533, 400) << QPoint(0, 0);
    QTest::newRow("second screen") << QRect(1024, 0, 800, 600) << QPoint(1024, 114);
}

void TestUiParts::placeInside() {
    QFETCH(QRect, available);
    QFETCH(QPoint, expected);
    QCOMPARE(PlaceInside(QPoint(194, 115), QSize(596, 486), available), expected);
}

void TestUiParts::sidebarPlaces() {
    const QList<Volume> volumes = {
        {QStringLiteral("/"), QStringLiteral("root"), "ext4", true},
        {QStringLiteral("/media/ann/GP32CARD"), QStringLiteral("GP32CARD"), "vfat", true},
        {QStringLiteral("/run/media/ann/USB"), QStringLiteral("USB"), "exfat", true},
        {QStringLiteral("/mnt/card"), QStringLiteral("card"), "vfat", true},
        {QStringLiteral("/media/ann/EJECTED"), QStringLiteral("EJECTED"), "vfat", false},
        {QStringLiteral("/boot/efi"), QStringLiteral("efi"), "vfat", true},
        {QStringLiteral("/proc"), QStringLiteral("proc"), "proc", true}};
    QCOMPARE(SidebarPlaces(QStringLiteral("/home/ann"), volumes),
             (QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/ann")),
                          QUrl::fromLocalFile(QStringLiteral("/media/ann/GP32CARD")),
                          QUrl::fromLocalFile(QStringLiteral("/run/media/ann/USB")),
                          QUrl::fromLocalFile(QStringLiteral("/mnt/card")),
                          QUrl(QStringLiteral("file:"))}));
}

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
    QTest::newRow("short help wins over a file")
        << QStringList{"boot.ini", "-h"} << int(A::Help) << ""
        << "";
    QTest::newRow("version") << QStringList{"--version"} << int(A::Version) << ""
                             << "";
    QTest::newRow("unknown option") << QStringList{"--open", "x"} << int(A::Error) << ""
                                    << "unknown option --open";
    QTest::newRow("two files") << QStringList{"a.ini", "b.ini"} << int(A::Error) << ""
                               << "one file at most, not 2";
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
    const Invocation invocation = ParseArguments(list);
    QCOMPARE(int(invocation.action), action);
    QCOMPARE(QString::fromStdString(invocation.file), file);
    QCOMPARE(QString::fromStdString(invocation.message), message);
}

void TestUiParts::describeColor_data() {
    QTest::addColumn<unsigned>("color");
    QTest::addColumn<QString>("text");
    QTest::newRow("black") << unsigned(clBlack) << "Red 0, green 0, blue 0 of 31";
    QTest::newRow("the shape's own white")
        << unsigned(clWhite) << "Red 31, green 31, blue 31 of 31";
    QTest::newRow("a preview") << PreviewColor({30, 1, 16}) << "Red 30, green 1, blue 16 of 31";
}

void TestUiParts::describeColor() {
    QFETCH(unsigned, color);
    QFETCH(QString, text);
    QCOMPARE(QString::fromStdString(DescribePreviewColor(color)), text);
}

QTEST_MAIN(TestUiParts)
#include "ui_parts_test.moc"
