// SPDX-License-Identifier: MIT
// Every row of the field table, each given a value of its own, reaches every face that knows
// it: the bytes and the reader, show --json, veltrane-cli's report, and the window's controls
// the table names. A field added to the table without its place in a face fails here.
#include "cli_runner.h"
#include "files/boot_ini_file.h"
#include "format/ansi_code_page.h"
#include "format/boot_ini_bytes.h"
#include "format/boot_ini_parser.h"
#include "format/configuration_fields.h"
#include "json/configuration_json.h"
#include "test_files.h"
#include "ui/Unit1.h"
#include "ui/radio_group.h"
#include "ui/scroll_bar.h"
#include "window_fixture.h"

#include <QLineEdit>
#include <QTest>
#include <nlohmann/json.hpp>

using namespace veltrane;
using namespace veltrane::ui;

namespace {

// No two fields alike, and none at its start value.
BootConfiguration Distinct() {
    BootConfiguration c;
    int value = 2;
    for (const ChoiceField& field : kChoiceFields)
        c.*field.value = value++;
    for (const TextField& field : kTextFields)
        for (std::size_t i = 0; i < kUserEntries; ++i)
            (c.*field.texts)[i] = std::string(field.json) + "-" + std::to_string(i + 1) + "\xE9";
    unsigned channel = 1;
    for (const ColorField& field : kColorFields)
        for (auto part : kChannels)
            (c.*field.color).*part = channel++;
    return c;
}

} // namespace

class TestFieldRoundTrip : public QObject, WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase() { PrepareApplication(); }
    void init() { Start(); }
    void cleanup() { Finish(); }

    void everyRowReachesEveryFace();
};

void TestFieldRoundTrip::everyRowReachesEveryFace() {
    const BootConfiguration c = Distinct();
    const QString path = dir->filePath(QStringLiteral("boot.ini"));
    const std::string file = QFile::encodeName(path).toStdString();
    WriteBootIni(file, c);
    // The bytes and the reader.
    QVERIFY(ReadBootIni(file).configuration == c);
    QCOMPARE(test::ReadBytes(file), BootIniBytes(c));

    // show --json, by each row's JSON name, through the program.
    const test::Outcome json =
        test::RunCli(dir->path().toStdString(), {"show", "boot.ini", "--json"});
    QCOMPARE(json.status, 0);
    const nlohmann::json shown = nlohmann::json::parse(json.out);
    for (const ChoiceField& field : kChoiceFields)
        QCOMPARE(shown[field.json]["value"].get<int>(), c.*field.value);
    for (const TextField& field : kTextFields)
        for (std::size_t i = 0; i < kUserEntries; ++i)
            QCOMPARE(shown["entries"][i][field.json].get<std::string>(),
                     AnsiToUtf8((c.*field.texts)[i]));
    for (const ColorField& field : kColorFields)
        for (std::size_t ch = 0; ch < kChannels.size(); ++ch)
            QCOMPARE(shown[field.json][kChannelJson[ch]].get<unsigned>(),
                     (c.*field.color).*kChannels[ch]);
    QVERIFY(ConfigurationFromJson(ConfigurationJson(c, {})) == c);

    // veltrane-cli's report: every text and every colour on a line of its own.
    const test::Outcome report = test::RunCli(dir->path().toStdString(), {"show", "boot.ini"});
    QCOMPARE(report.status, 0);
    for (const TextField& field : kTextFields)
        for (std::size_t i = 0; i < kUserEntries; ++i)
            QVERIFY2(report.out.find("\"" + AnsiToUtf8((c.*field.texts)[i]) + "\"") !=
                         std::string::npos,
                     report.out.c_str());
    for (const ColorField& field : kColorFields) {
        const ColorChannels& color = c.*field.color;
        const std::string channels = std::to_string(color.Red) + "," + std::to_string(color.Green) +
                                     "," + std::to_string(color.Blue);
        QVERIFY2(report.out.find(channels) != std::string::npos, report.out.c_str());
    }

    // The window, opened on it: each control the table names holds its row's value.
    form->Opening->LoadBootIni(path);
    QVERIFY(form->ReadControls() == c);
    for (const ChoiceField& field : kChoiceFields) {
        auto* group = form->findChild<RadioGroup*>(QLatin1String(field.windowControl));
        QVERIFY(group);
        QCOMPARE(group->ItemIndex(), c.*field.value - field.min);
    }
    for (const TextField& field : kTextFields)
        for (std::size_t i = 0; i < kUserEntries; ++i) {
            auto* edit =
                form->findChild<QLineEdit*>(QStringLiteral("Edit%1").arg(field.firstEdit + i));
            QVERIFY(edit);
            QCOMPARE(edit->text(), QString::fromStdString(AnsiToUtf8((c.*field.texts)[i])));
            QVERIFY(!edit->accessibleName().isEmpty());
        }
    for (const ColorField& field : kColorFields)
        for (std::size_t ch = 0; ch < kChannels.size(); ++ch) {
            auto* bar =
                form->findChild<ScrollBar*>(QStringLiteral("ScrollBar%1").arg(field.firstBar + ch));
            QVERIFY(bar);
            QCOMPARE(static_cast<unsigned>(bar->value()), (c.*field.color).*kChannels[ch]);
        }
    // Each edit of its own field, each named for it.
    QSet<QString> names;
    for (QLineEdit* edit : form->findChildren<QLineEdit*>(Qt::FindDirectChildrenOnly))
        names.insert(edit->accessibleName());
    QCOMPARE(names.size(), static_cast<qsizetype>(kTextFields.size() * kUserEntries));
}

QTEST_MAIN(TestFieldRoundTrip)
#include "field_round_trip_test.moc"
