// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

class QCoreApplication;

namespace veltrane::ui {

// A message of the catalogue in the current language, for a widget.
QString QTr(const char* message);
QString QTrN(const char* singular, const char* plural, unsigned long n);

// Chooses the language of the words from the environment.
void UseLanguageOfEnvironment();
// Qt's own texts of dialogs and buttons in the same language (Debian's qt6-translations-l10n).
void InstallQtTranslations(QCoreApplication& app);

} // namespace veltrane::ui
