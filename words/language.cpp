// SPDX-License-Identifier: MIT
#include "words/language.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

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

// As gettext: a name that would lead out of the locale folders is no language at all.
bool IsLanguageName(const std::string& name) {
    return name.find('/') == std::string::npos && !name.starts_with('.');
}

bool IsEnglish(const std::string& language) {
    return language == "C" || language == "POSIX" || language == "en" ||
           language.starts_with("en_") || language.starts_with("C.");
}
} // namespace

std::vector<std::string> WantedLanguages(const Environment& environment) {
    std::string locale;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = Setting(environment, name);
        if (!locale.empty())
            break;
    }
    if (locale.empty() || locale == "C" || locale == "POSIX" || locale.starts_with("C.") ||
        !IsLanguageName(locale))
        return {};
    std::vector<std::string> wanted;
    const std::string list = Setting(environment, "LANGUAGE");
    for (std::size_t start = 0; start <= list.size();) {
        const auto end = std::min(list.find(':', start), list.size());
        const std::string name = list.substr(start, end - start);
        if (!name.empty() && IsLanguageName(name))
            wanted.push_back(WithoutCodeset(name));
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

namespace {

// Far more than any language's messages take.
constexpr off_t kMaxCatalogueSize = 1 << 20;

// A catalogue file's bytes: a regular file of a catalogue's size at most, read whole. Nothing
// when it is anything else or cannot be read, so that the program goes on in English rather
// than wait on a pipe, read a device for ever or stop.
std::optional<std::string> ReadCatalogueFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::optional<std::string> bytes;
    struct stat status {};
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= 0 &&
        status.st_size <= kMaxCatalogueSize) {
        std::string read(static_cast<std::size_t>(kMaxCatalogueSize) + 1, '\0');
        std::size_t total = 0;
        for (;;) {
            const ssize_t n = ::read(fd, read.data() + total, read.size() - total);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            total += static_cast<std::size_t>(n);
            if (n == 0 || total == read.size()) {
                // A file that grew past the bound while it was read is not taken either.
                if (n == 0) {
                    read.resize(total);
                    bytes = std::move(read);
                }
                break;
            }
        }
    }
    ::close(fd);
    return bytes;
}

} // namespace

Catalogue FindCatalogue(const std::vector<std::string>& wanted,
                        const std::vector<std::filesystem::path>& folders) {
    for (const std::string& language : wanted) {
        for (const std::string& name : CatalogueNames(language)) {
            for (const auto& folder : folders) {
                const auto bytes = ReadCatalogueFile(folder / name / "LC_MESSAGES" /
                                                     (std::string(kDomain) + ".mo"));
                if (!bytes)
                    continue;
                if (auto catalogue = Catalogue::FromMo(*bytes)) {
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
