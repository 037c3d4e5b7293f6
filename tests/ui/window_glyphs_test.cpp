// SPDX-License-Identifier: MIT
// Every language is drawn, not only translated: each character of each catalogue of po/LINGUAS
// has a real glyph in the fonts the window resolves, its own font or the one Qt falls back to
// for the script, on a machine set up as the README's run command sets it up. A pseudo-language
// of accented Latin letters cannot find the boxes Hangul would be drawn as without its font.
#include "ui/Unit1.h"
#include "window_fixture.h"

#include <QFile>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>
#include <QtTest>
#include <cstdint>
#include <set>

namespace {

// The translations of a compiled catalogue (.mo): its second table's strings, the header
// (translation of "") aside.
QStringList Translations(const QByteArray& mo) {
    const auto word = [&mo](qsizetype at) -> quint32 {
        if (at < 0 || at + 4 > mo.size())
            return 0;
        const auto* b = reinterpret_cast<const unsigned char*>(mo.constData() + at);
        return quint32(b[0]) | quint32(b[1]) << 8 | quint32(b[2]) << 16 | quint32(b[3]) << 24;
    };
    QStringList texts;
    const quint32 count = word(8), originals = word(12), translations = word(16);
    for (quint32 i = 0; i < count; ++i) {
        if (word(originals + 8 * i) == 0)
            continue; // the header
        const quint32 length = word(translations + 8 * i), at = word(translations + 8 * i + 4);
        if (qsizetype(at) + qsizetype(length) <= mo.size())
            texts << QString::fromUtf8(mo.constData() + at, length);
    }
    return texts;
}

QStringList Languages() {
    QFile linguas(QStringLiteral(VELTRANE_LINGUAS));
    if (!linguas.open(QIODevice::ReadOnly))
        return {};
    QStringList languages;
    for (const QByteArray& line : linguas.readAll().split('\n'))
        if (!line.trimmed().isEmpty() && !line.startsWith('#'))
            languages << QString::fromUtf8(line.trimmed());
    return languages;
}

// Whether `font`, or the font Qt takes in its place for the character's script, draws `c` with
// a glyph of its own rather than the box of a glyph it lacks.
bool Drawn(const QFont& font, char32_t c) {
    QTextLayout layout(QString::fromUcs4(&c, 1), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    if (runs.isEmpty())
        return false;
    for (const QGlyphRun& run : runs) {
        const QRawFont raw = run.rawFont();
        if (!raw.isValid() || !raw.supportsCharacter(c))
            return false;
        for (const quint32 glyph : run.glyphIndexes())
            if (glyph == 0)
                return false;
    }
    return true;
}

} // namespace

class TestWindowGlyphs : public QObject, WindowFixture {
    Q_OBJECT
private slots:
    void initTestCase() { PrepareApplication(); }
    void init() { Start(); }
    void cleanup() { Finish(); }

    void everyCharacterOfEveryLanguageIsDrawn_data();
    void everyCharacterOfEveryLanguageIsDrawn();
};

void TestWindowGlyphs::everyCharacterOfEveryLanguageIsDrawn_data() {
    QTest::addColumn<QString>("language");
    const QStringList languages = Languages();
    QVERIFY(!languages.isEmpty());
    for (const QString& language : languages)
        QTest::newRow(qPrintable(language)) << language;
}

void TestWindowGlyphs::everyCharacterOfEveryLanguageIsDrawn() {
    QFETCH(QString, language);
    QFile mo(QStringLiteral(VELTRANE_LOCALE_DIR "/%1/LC_MESSAGES/veltrane.mo").arg(language));
    QVERIFY2(mo.open(QIODevice::ReadOnly), qPrintable(mo.fileName()));
    std::set<char32_t> characters;
    for (const QString& text : Translations(mo.readAll()))
        for (const char32_t c : text.toUcs4())
            if (c > 0x20 && !QChar::isSpace(c) && QChar::category(c) != QChar::Other_Control)
                characters.insert(c);
    QVERIFY(!characters.empty());
    const QFont font = form->font();
    QStringList missing;
    for (const char32_t c : characters)
        if (!Drawn(font, c))
            missing << QStringLiteral("U+%1 %2")
                           .arg(quint32(c), 4, 16, QLatin1Char('0'))
                           .arg(QString::fromUcs4(&c, 1));
    QVERIFY2(missing.isEmpty(),
             qPrintable(QStringLiteral("%1 of %2 characters have no glyph in %3 or its "
                                       "fallbacks: %4")
                            .arg(missing.size())
                            .arg(characters.size())
                            .arg(font.family(), missing.mid(0, 12).join(QLatin1String(", ")))));
}

QTEST_MAIN(TestWindowGlyphs)
#include "window_glyphs_test.moc"
