// SPDX-License-Identifier: MIT
#include "ui/application.h"
#include "ui/preview_color.h"
#include "ui/radio_group_layout.h"
#include "ui/save_dialog.h"

#include <QTest>

using namespace veltrane;
using namespace veltrane::ui;

class TestUiParts : public QObject {
    Q_OBJECT
private slots:
    void arrangeRadioButtons_data();
    void arrangeRadioButtons();
    void previewColor_data();
    void previewColor();
    void exceptionBoxText_data();
    void exceptionBoxText();
    void nameFilters_data();
    void nameFilters();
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

QTEST_MAIN(TestUiParts)
#include "ui_parts_test.moc"
