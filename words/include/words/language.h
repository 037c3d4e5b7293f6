// SPDX-License-Identifier: MIT
#pragma once

#include "words/catalogue.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace veltrane::words {

// The catalogue's name in a locale folder: FOLDER/LANG/LC_MESSAGES/veltrane.mo.
inline constexpr char kDomain[] = "veltrane";

using Environment = std::function<const char*(const char*)>;

// The languages the user asks for, best first, as gettext reads them: LC_ALL, LC_MESSAGES or
// LANG names the locale; in the C or POSIX locale (or none) messages stay English, and
// otherwise LANGUAGE, a colon-separated list, comes before it. Each name loses its codeset
// ("de_DE.UTF-8" -> "de_DE"). Empty means English.
std::vector<std::string> WantedLanguages(const Environment& environment);

// The names a language's catalogue may be found by, most specific first:
// "de_DE@euro" -> "de_DE@euro", "de@euro", "de_DE", "de".
std::vector<std::string> CatalogueNames(const std::string& language);

// The first catalogue found for the wanted languages in the folders, in order; English (an empty
// catalogue) when none is, or when English comes first.
Catalogue FindCatalogue(const std::vector<std::string>& wanted,
                        const std::vector<std::filesystem::path>& folders);

// The folders a program's catalogues lie in: PREFIX/locale in the build tree (the programs lie
// in folders of its top), PREFIX/share/locale where it is installed in PREFIX/bin.
std::vector<std::filesystem::path> LocaleFolders(const std::filesystem::path& program);

// Chooses the language from the process's environment, and uses it.
const Catalogue& UseLanguageOfEnvironment(const std::filesystem::path& program);

} // namespace veltrane::words
