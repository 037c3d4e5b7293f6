// SPDX-License-Identifier: MIT
#include "ui/translation.h"

#include "words/catalogue.h"
#include "words/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace veltrane::ui {

// Brings the words' translations to Qt: looked-up texts become QStrings, and Qt's own strings get
// a translator for the same language. InstallQtTranslations reads the current catalogue once, when
// called, so the language has to be chosen before it.
QString QTr(const char* message) {
    return QString::fromStdString(words::Tr(message));
}

QString QTrN(const char* singular, const char* plural, unsigned long n) {
    return QString::fromStdString(words::TrN(singular, plural, n));
}

void UseLanguageOfEnvironment() {
    words::UseLanguageOfEnvironment("/proc/self/exe");
}

void InstallQtTranslations(QCoreApplication& app) {
    const words::Catalogue& catalogue = words::CurrentCatalogue();
    if (catalogue.language.empty())
        return;
    // Qt's catalogues are named by language alone ("qtbase_de.qm"), without region or modifier.
    const QString language = QString::fromStdString(catalogue.language).section(u'@', 0, 0);
    // The application owns the translator, as installTranslator takes no ownership and the object
    // must outlive this call.
    auto* qt = new QTranslator(&app);
    // The region is tried first, then the bare language: "pt_BR" looks for "qtbase_pt_BR", then
    // "qtbase_pt".
    if (qt->load(QStringLiteral("qtbase_") + language,
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        qt->load(QStringLiteral("qtbase_") + language.section(u'_', 0, 0),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
}

} // namespace veltrane::ui
