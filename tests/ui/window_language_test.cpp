// SPDX-License-Identifier: MIT
// The window in the pseudo-language, whose every message is 40 % longer than English and
// accented: no text is cut, no control lies over another that the layout keeps apart, and no
// text on screen or for screen readers is English, which would be a sentence that bypassed the
// catalogue. The test runs at scale 1 and at scale 2.
#include "english_words.h"
#include "format/boot_configuration.h"
#include "ui/radio_group.h"
#include "window_fixture.h"
#include "words/catalogue.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>
#include <fstream>
#include <iterator>

using veltrane::ui::TForm1;

namespace {

veltrane::words::Catalogue Pseudo() {
    std::ifstream file(VELTRANE_PSEUDO_MO, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    auto catalogue = veltrane::words::Catalogue::FromMo(bytes);
    return catalogue ? std::move(*catalogue) : veltrane::words::Catalogue{};
}

QRect InWindow(const QWidget* widget, const QWidget* window) {
    return QRect(widget->mapTo(window, QPoint(0, 0)), widget->size());
}

// The controls a person reads or uses, each on its own: not the groups that hold them.
QList<QWidget*> Controls(const TForm1& form) {
    QList<QWidget*> controls;
    for (QWidget* widget : form.findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(&form) || widget->isWindow())
            continue;
        if (qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
            qobject_cast<QLineEdit*>(widget) || qobject_cast<QScrollBar*>(widget) ||
            widget->inherits("veltrane::ui::Shape"))
            controls << widget;
    }
    return controls;
}

// A control by its object name, or its group's and its place there.
QString Name(const QWidget* widget) {
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    const QWidget* parent = widget->parentWidget();
    return parent->objectName() + QLatin1Char('.') +
           QString::number(parent->children().indexOf(const_cast<QWidget*>(widget)));
}

// Pairs of controls that overlap, by name.
QSet<QString> Overlaps(const TForm1& form) {
    QSet<QString> pairs;
    const QList<QWidget*> controls = Controls(form);
    for (qsizetype i = 0; i < controls.size(); ++i)
        for (qsizetype k = i + 1; k < controls.size(); ++k)
            if (InWindow(controls[i], &form).intersects(InWindow(controls[k], &form)))
                pairs << Name(controls[i]) + QLatin1Char('/') + Name(controls[k]);
    return pairs;
}

} // namespace

class TestWindowLanguage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { WindowFixture::PrepareApplication(); }
    void init() {
        fixture.Start();
        // The layout's own overlaps (the edits lie over the groups' empty captions), in English.
        veltrane::words::UseCatalogue({});
        english = std::make_unique<TForm1>();
        english->show();
        QVERIFY(QTest::qWaitForWindowExposed(english.get()));
        veltrane::words::UseCatalogue(Pseudo());
        QVERIFY(!veltrane::words::CurrentCatalogue().language.empty() ||
                veltrane::words::Tr("Red") != "Red");
        fixture.form = std::make_unique<TForm1>();
        fixture.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(fixture.form.get()));
    }
    void cleanup() {
        english.reset();
        fixture.Finish();
        veltrane::words::UseCatalogue({});
    }

    void noTextIsCut() {
        for (QWidget* control : Controls(*fixture.form)) {
            const QString name = control->objectName();
            if (auto* label = qobject_cast<QLabel*>(control)) {
                if (label->text().isEmpty())
                    continue;
                QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                             label->contentsRect().width(),
                         qPrintable(name + QLatin1String(": ") + label->text()));
            } else if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                if (button->text().isEmpty())
                    continue;
                QVERIFY2(button->sizeHint().width() <= button->width(),
                         qPrintable(name + QLatin1String(": ") + button->text()));
            }
        }
        // A group's caption on its frame, and the label over the first group's.
        for (const auto* group : fixture.form->findChildren<veltrane::ui::RadioGroup*>()) {
            const QRect caption = group->CaptionRect();
            QVERIFY2(group->fontMetrics().horizontalAdvance(group->Caption()) <= caption.width() &&
                         group->rect().contains(caption),
                     qPrintable(group->Caption()));
        }
    }

    void noControlLiesOverAnother() {
        const QSet<QString> layouts = Overlaps(*english);
        const QSet<QString> now = Overlaps(*fixture.form);
        const QSet<QString> added = QSet<QString>(now).subtract(layouts);
        QString seen;
        for (const QString& pair : added) {
            const QStringList names = pair.split(u'/');
            for (const QString& name : names)
                for (QWidget* control : Controls(*fixture.form))
                    if (Name(control) == name) {
                        const QRect r = InWindow(control, fixture.form.get());
                        seen += QStringLiteral(" %1=%2,%3 %4x%5")
                                    .arg(name)
                                    .arg(r.x())
                                    .arg(r.y())
                                    .arg(r.width())
                                    .arg(r.height());
                    }
        }
        QVERIFY2(added.isEmpty(),
                 qPrintable(QStringList(added.begin(), added.end()).join(u' ') + seen));
        // Nothing left the window.
        for (QWidget* control : Controls(*fixture.form))
            QVERIFY2(fixture.form->rect().contains(InWindow(control, fixture.form.get())),
                     qPrintable(control->objectName()));
    }

    void theGridAndTheTabOrderStay() {
        // Each control keeps its row, and the order Tab goes through them.
        for (QWidget* control : Controls(*english)) {
            auto* same = fixture.form->findChild<QWidget*>(control->objectName());
            if (control->objectName().isEmpty() || !same)
                continue;
            QCOMPARE(InWindow(same, fixture.form.get()).y(), InWindow(control, english.get()).y());
        }
        QStringList orderNow, orderThen;
        for (QWidget *w = fixture.form->nextInFocusChain(), *e = english->nextInFocusChain();
             w != fixture.form.get() && e != english.get();
             w = w->nextInFocusChain(), e = e->nextInFocusChain()) {
            orderNow << w->objectName();
            orderThen << e->objectName();
        }
        QCOMPARE(orderNow, orderThen);
    }

    void everyTextGoesThroughTheCatalogue() {
        // The values and the device's own names are the same in every language.
        std::vector<std::string> kept;
        for (QLineEdit* edit : fixture.form->findChildren<QLineEdit*>())
            kept.push_back(edit->text().toStdString());
        for (const char* name : veltrane::kFixedEntryNames)
            kept.emplace_back(name);
        kept.emplace_back("Veltrane");
        for (QWidget* widget : fixture.form->findChildren<QWidget*>()) {
            QStringList texts = {widget->toolTip(), widget->accessibleName(),
                                 widget->accessibleDescription()};
            if (auto* label = qobject_cast<QLabel*>(widget))
                texts << label->text();
            if (auto* button = qobject_cast<QAbstractButton*>(widget))
                texts << button->text();
            if (auto* group = qobject_cast<veltrane::ui::RadioGroup*>(widget))
                texts << group->Caption();
            for (const QString& text : texts) {
                const auto english = veltrane::test::EnglishWords(text.toStdString(), kept);
                QVERIFY2(english.empty(),
                         qPrintable(widget->objectName() + QLatin1String(": ") + text));
            }
        }
    }

private:
    WindowFixture fixture;
    std::unique_ptr<TForm1> english;
};

QTEST_MAIN(TestWindowLanguage)
#include "window_language_test.moc"
