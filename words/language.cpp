// SPDX-License-Identifier: MIT
#include "words/language.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace veltrane::words {

namespace {
// Finds the catalogue for the languages the environment asks for and makes it current. The
// variables become a list of wanted languages, best first; each is expanded to the names its
// folder may have, and each name is tried in each locale folder until a file parses. An empty
// list, a plain English entry without a catalogue of its own, or a search that finds nothing gives
// the empty catalogue, which leaves messages as written. An unset variable counts as an empty one.
std::string Setting(const Environment& environment, const char* name) {
    const char* value = environment(name);
    return value ? value : "";
}

// "de_DE.UTF-8@euro" -> "de_DE@euro": catalogues are found by language, not by codeset.
std::string WithoutCodeset(const std::string& locale) {
    const auto dot = locale.find('.');
    if (dot == std::string::npos)
        return locale;
    const auto at = locale.find('@', dot);
    return locale.substr(0, dot) + (at == std::string::npos ? "" : locale.substr(at));
}

bool IsEnglish(const std::string& language) {
    return language == "C" || language == "POSIX" || language == "en" ||
           language.starts_with("en_") || language.starts_with("C.");
}
} // namespace

std::vector<std::string> WantedLanguages(const Environment& environment) {
    std::string locale;
    // The first non-empty variable decides: an empty LC_ALL falls through to LC_MESSAGES, then to
    // LANG.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = Setting(environment, name);
        if (!locale.empty())
            break;
    }
    // This returns before LANGUAGE is read, so LANGUAGE=de changes nothing under LANG=C.UTF-8.
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C."))
        return {};
    std::vector<std::string> wanted;
    const std::string list = Setting(environment, "LANGUAGE");
    for (std::size_t start = 0; start <= list.size();) {
        // After the last colon find gives npos, which min turns into the list's end; start then
        // passes the size and the loop stops. Empty items are skipped: "de::fr" gives "de" and
        // "fr".
        const auto end = std::min(list.find(':', start), list.size());
        if (end > start)
            wanted.push_back(WithoutCodeset(list.substr(start, end - start)));
        start = end + 1;
    }
    if (wanted.empty())
        wanted.push_back(WithoutCodeset(locale));
    return wanted;
}

std::vector<std::string> CatalogueNames(const std::string& language) {
    const auto at = language.find('@');
    const std::string modifier = at == std::string::npos ? "" : language.substr(at);
    const std::string base = language.substr(0, at);
    const std::string bare = base.substr(0, base.find('_'));
    std::vector<std::string> names;
    // Without a modifier or a country some of the four are equal and are kept once: "de" gives
    // just "de".
    for (const std::string& name : {base + modifier, bare + modifier, base, bare})
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    return names;
}

Catalogue FindCatalogue(const std::vector<std::string>& wanted,
                        const std::vector<std::filesystem::path>& folders) {
    for (const std::string& language : wanted) {
        // Names come before folders: "de_DE" in the last folder wins over "de" in the first.
        for (const std::string& name : CatalogueNames(language)) {
            for (const auto& folder : folders) {
                std::ifstream file(folder / name / "LC_MESSAGES" / (std::string(kDomain) + ".mo"),
                                   std::ios::binary);
                if (!file)
                    continue;
                const std::string bytes{std::istreambuf_iterator<char>(file), {}};
                // A file that opens but does not parse is passed over like a missing one, and the
                // search goes on.
                if (auto catalogue = Catalogue::FromMo(bytes)) {
                    catalogue->language = name;
                    return std::move(*catalogue);
                }
            }
        }
        // English is written in the sources: it needs no catalogue, and none after it is wanted.
        if (IsEnglish(language) && language.find('@') == std::string::npos)
            return {};
    }
    return {};
}

std::vector<std::filesystem::path> LocaleFolders(const std::filesystem::path& program) {
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    const auto real = std::filesystem::canonical(program, error);
    // Links are resolved first, so a link to the program elsewhere still leads to its own folders.
    // If that fails, the path is used as given.
    const auto folder = (error ? program : real).parent_path();
    // The build tree holds them beside the programs' folders; an installation in SHARE/locale.
    folders.push_back(folder.parent_path() / "locale");
    folders.push_back(folder.parent_path() / "share" / "locale");
    return folders;
}

const Catalogue& UseLanguageOfEnvironment(const std::filesystem::path& program) {
    const auto wanted = WantedLanguages([](const char* name) { return std::getenv(name); });
    // English looks for nothing on disk.
    UseCatalogue(wanted.empty() ? Catalogue{} : FindCatalogue(wanted, LocaleFolders(program)));
    return CurrentCatalogue();
}

} // namespace veltrane::words
