// SPDX-License-Identifier: MIT
// The whole window as a picture, held against reference images made on purpose, as Qt's own
// baseline tests hold widgets: a measured contrast says one part is right, a picture says that
// nothing else went wrong. Rendered offscreen in the program's style and font, at the scale the
// run sets (QT_SCALE_FACTOR), with the light palette and a dark one.
//
// scripts/update-baselines makes the references again; scripts/screenshot makes the README's
// picture from the same rendering, and screenshotIsTheWindowAsItIs fails when it is stale.
#include "ui/Unit1.h"
#include "ui/application.h"
#include "ui/card_watch.h"
#include "ui/radio_group.h"
#include "ui/scroll_bar.h"
#include "window_fixture.h"
#include "words/catalogue.h"
#include "words/language.h"
#include "words/warning_words.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTest>
#include <memory>

using namespace veltrane::ui;

namespace {

// What a path edit's mark says of entry `entry`'s file missing from the card in /media/card.
QString MissingOnCard(int entry, const std::string& path) {
    return QString::fromStdString(
        veltrane::words::Sentence({.kind = veltrane::WarningKind::NotOnCard,
                                   .field = veltrane::PathOf(entry),
                                   .path = path,
                                   .root = "/media/card"}));
}

// Offscreen, the same packages rasterise the same pixels; Qt picks blending code by the
// processor's features (SSE4, AVX2), whose roundings may differ by a unit or two in a channel.
// More than that is a change of the picture.
constexpr int kTolerance = 2;

const QString kBaselines = QStringLiteral(VELTRANE_SOURCE_DIR "/tests/ui/baseline");
const QString kScreenshot = QStringLiteral(VELTRANE_SOURCE_DIR "/docs/screenshot.png");

// "baselines": write the references instead of comparing; "screenshot": write the README's
// picture. Only the scripts set it.
QString UpdateMode() {
    return qEnvironmentVariable("VELTRANE_UPDATE_PICTURES");
}

int Scale() {
    return qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
               ? qEnvironmentVariableIntValue("QT_SCALE_FACTOR")
               : 1;
}

QPalette PaletteNamed(const QString& name) {
    return name == QLatin1String("dark") ? Qt6ctDarkerPalette()
                                         : QApplication::style()->standardPalette();
}

QString FailuresFolder() {
    return QDir::current().absoluteFilePath(QStringLiteral("picture-failures"));
}

// Pixels that differ beyond the tolerance in red, the rest of the expected picture faded.
QImage Difference(const QImage& expected, const QImage& actual, int* differing) {
    QImage diff(expected.size(), QImage::Format_RGB32);
    *differing = 0;
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const QColor e = expected.pixelColor(x, y), a = actual.pixelColor(x, y);
            const int most = std::max({std::abs(e.red() - a.red()), std::abs(e.green() - a.green()),
                                       std::abs(e.blue() - a.blue())});
            if (most > kTolerance) {
                ++*differing;
                diff.setPixelColor(x, y, Qt::red);
            } else {
                const int grey = 160 + qGray(e.rgb()) * 95 / 255;
                diff.setPixelColor(x, y, QColor(grey, grey, grey));
            }
        }
    }
    return diff;
}

// Compares `actual` with the reference at `path`; on a difference writes the actual picture
// and the difference beside the test and says where.
bool SamePicture(const QImage& actual, const QString& path, QString* why) {
    const QImage expected = QImage(path).convertToFormat(QImage::Format_RGB32);
    const QString name = QFileInfo(path).completeBaseName();
    QDir().mkpath(FailuresFolder());
    const QString actualPath = FailuresFolder() + QLatin1Char('/') + name + "-actual.png";
    if (expected.isNull()) {
        actual.save(actualPath);
        *why = QStringLiteral("no reference %1 (scripts/update-baselines makes it); the window "
                              "is in %2")
                   .arg(path, actualPath);
        return false;
    }
    if (expected.size() != actual.size()) {
        actual.save(actualPath);
        *why = QStringLiteral("%1 is %2x%3, the window %4x%5 (in %6)")
                   .arg(path)
                   .arg(expected.width())
                   .arg(expected.height())
                   .arg(actual.width())
                   .arg(actual.height())
                   .arg(actualPath);
        return false;
    }
    int differing = 0;
    const QImage diff = Difference(expected, actual, &differing);
    if (differing == 0)
        return true;
    const QString diffPath = FailuresFolder() + QLatin1Char('/') + name + "-diff.png";
    actual.save(actualPath);
    diff.save(diffPath);
    *why = QStringLiteral("%1 pixels differ from %2 by more than %3: the window is in %4, the "
                          "difference (red) in %5")
               .arg(differing)
               .arg(path)
               .arg(kTolerance)
               .arg(actualPath, diffPath);
    return false;
}

// The part of the window a state changes, with what surrounds it; the start state holds the
// whole window. Kept small, so that the references stay small.
QRect PartFor(const QString& state) {
    if (state == QLatin1String("bar-focused"))
        return {340, 24, 240, 200};
    if (state == QLatin1String("radio-focused"))
        return {0, 200, 340, 130};
    if (state == QLatin1String("warning-mark"))
        return {190, 60, 390, 240};
    if (state == QLatin1String("balloon"))
        return {0, 0, 340, 120};
    // "korean": the whole window, its Hangul drawn in the font the README's machine has.
    return {0, 0, 580, 446};
}

// One key press carrying its text, as an input method sends it.
void Type(QWidget* edit, const QString& text) {
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestWindowPictures : public QObject, WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase();
    void init() { FailOnWarnings(); }
    void cleanup();

    void pictures_data();
    void pictures();
    void screenshotIsTheWindowAsItIs();

private:
    QImage Render(const QString& paletteName, const QString& state);
};

void TestWindowPictures::initTestCase() {
    PrepareApplication();
    // The text cursor drawn steadily, not blinking with the clock.
    QApplication::setCursorFlashTime(0);
}

void TestWindowPictures::cleanup() {
    form.reset();
    QApplication::setPalette(QApplication::style()->standardPalette());
}

QImage TestWindowPictures::Render(const QString& paletteName, const QString& state) {
    QApplication::setPalette(PaletteNamed(paletteName));
    // The window takes its words as it is made.
    veltrane::words::UseCatalogue(
        state == QLatin1String("korean")
            ? veltrane::words::FindCatalogue({"ko"}, {VELTRANE_LOCALE_DIR})
            : veltrane::words::Catalogue());
    form = std::make_unique<TForm1>();
    veltrane::words::UseCatalogue({});
    form->show();
    if (!QTest::qWaitForWindowExposed(form.get()))
        return {};
    if (state == QLatin1String("bar-focused")) {
        form->ScrollBar1->setValue(12);
        form->ScrollBar1->setFocus(Qt::TabFocusReason);
    } else if (state == QLatin1String("radio-focused")) {
        form->RadioGroup2->Button(4)->setFocus(Qt::TabFocusReason);
    } else if (state == QLatin1String("warning-mark")) {
        // The card's answers as its thread gives them, for a card at a fixed place, so that
        // the picture does not depend on where the test runs.
        emit form->Card->rootChanged(QStringLiteral("/media/card"));
        emit form->Card->checked({QString(), QString(), MissingOnCard(3, "gp:\\gpmm\\comi.fxe"),
                                  MissingOnCard(4, "gp:\\gpmm\\os9xgp.fxe")});
    } else if (state == QLatin1String("balloon")) {
        form->Edit1->selectAll();
        Type(form->Edit1, QStringLiteral("\u03a9"));
    }
    QApplication::processEvents();
    return form->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void TestWindowPictures::pictures_data() {
    QTest::addColumn<QString>("paletteName");
    QTest::addColumn<QString>("state");
    for (const char* palette : {"light", "dark"})
        for (const char* state :
             {"start", "bar-focused", "radio-focused", "warning-mark", "balloon", "korean"})
            QTest::addRow("%s %s", palette, state)
                << QString::fromLatin1(palette) << QString::fromLatin1(state);
}

void TestWindowPictures::pictures() {
    QFETCH(QString, paletteName);
    QFETCH(QString, state);
    const QImage window = Render(paletteName, state);
    QVERIFY(!window.isNull());
    QCOMPARE(window.size(), QSize(580, 446) * Scale());
    const QRect part = PartFor(state);
    const QImage picture = window.copy(QRect(part.topLeft() * Scale(), part.size() * Scale()));
    const QString path =
        QStringLiteral("%1/%2-%3@%4x.png").arg(kBaselines, state, paletteName).arg(Scale());
    if (UpdateMode() == QLatin1String("baselines")) {
        QDir().mkpath(kBaselines);
        QVERIFY(picture.save(path, "PNG", 0));
        return;
    }
    QString why;
    QVERIFY2(SamePicture(picture, path, &why), qPrintable(why));
}

// The README shows the window as it starts, light, at scale 1.
void TestWindowPictures::screenshotIsTheWindowAsItIs() {
    if (Scale() != 1)
        QSKIP("the README's picture is at scale 1");
    const QImage picture = Render(QStringLiteral("light"), QStringLiteral("start"));
    QVERIFY(!picture.isNull());
    if (UpdateMode() == QLatin1String("screenshot")) {
        QVERIFY(picture.save(kScreenshot, "PNG", 0));
        return;
    }
    QString why;
    QVERIFY2(SamePicture(picture, kScreenshot, &why),
             qPrintable(why + QStringLiteral(" (scripts/screenshot makes it again)")));
}

QTEST_MAIN(TestWindowPictures)
#include "window_picture_test.moc"
