// SPDX-License-Identifier: MIT
// veltrane-cli in every language the build has a catalogue for: the bytes it writes, the keys and
// values of show --json and the exit statuses never change with the language; in the
// pseudo-language every message and the help go through the catalogue. The language is the one
// the environment's settings name, as gettext reads them, and the system's own descriptions of
// errors stay English in it.
#include "child_process.h"
#include "cli_runner.h"
#include "english_words.h"
#include "format/boot_configuration.h"
#include "format/warnings.h"
#include "test_files.h"
#include "words/catalogue.h"
#include "words/error_words.h"
#include "words/warning_words.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace veltrane {
namespace {

using test::Outcome;
using test::RunCli;
using test::TempDir;

// Runs the program in `dir` in `language` ("" for English), as a user of that language would:
// LANG names the language's locale, LANGUAGE the catalogue.
Outcome RunIn(const std::string& dir, const std::string& language,
              const std::vector<std::string>& args) {
    return RunCli(dir, args, nullptr, std::nullopt, [&language] {
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::setenv("LANG", language.empty() ? "C.UTF-8" : "en_US.UTF-8", 1);
        ::setenv("LANGUAGE", language.c_str(), 1);
        return true;
    });
}

// Every language the build made a catalogue for, the pseudo-language among them.
std::vector<std::string> Languages() {
    std::vector<std::string> languages;
    for (const auto& entry : std::filesystem::directory_iterator(VELTRANE_LOCALE_DIR))
        if (std::filesystem::exists(entry.path() / "LC_MESSAGES" / "veltrane.mo"))
            languages.push_back(entry.path().filename().string());
    return languages;
}

const std::vector<std::string> kWrite = {"write",
                                         "out.ini",
                                         "--boot-default",
                                         "2",
                                         "--name2",
                                         "Snes",
                                         "--path2",
                                         "gp:\\gpmm\\snes.fxe",
                                         "--text-color",
                                         "31,31,0",
                                         "--background-color",
                                         "0,0,8"};

TEST(CliLanguageTest, theBuildHasThePseudoLanguage) {
    const auto languages = Languages();
    EXPECT_NE(std::find(languages.begin(), languages.end(), "en@pseudo"), languages.end());
}

TEST(CliLanguageTest, theBytesWrittenAreTheSameInEveryLanguage) {
    TempDir english;
    ASSERT_EQ(RunIn(english.path(), "", kWrite).status, 0);
    const std::string bytes = test::ReadBytes(english / "out.ini");
    for (const std::string& language : Languages()) {
        TempDir dir;
        const Outcome outcome = RunIn(dir.path(), language, kWrite);
        EXPECT_EQ(outcome.status, 0) << language << ": " << outcome.err;
        EXPECT_EQ(test::ReadBytes(dir / "out.ini"), bytes) << language;
    }
}

// Scripts read show --json: the same bytes in every language, its sentences included.
TEST(CliLanguageTest, showJsonIsTheSameInEveryLanguage) {
    TempDir dir;
    // Colours too close to read, and an entry whose file the card lacks: warnings among the
    // values, each with its sentence.
    ASSERT_EQ(RunIn(dir.path(), "", {"write", "boot.ini", "--text-color", "31,31,31"}).status, 0);
    ::mkdir((dir / "card").c_str(), 0755);
    const std::vector<std::string> show = {"show", "boot.ini", "--json", "--card", "card"};
    const Outcome english = RunIn(dir.path(), "", show);
    ASSERT_EQ(english.status, 0);
    ASSERT_NE(english.out.find("\"entry\": \"Boot selector\""), std::string::npos) << english.out;
    for (const std::string& language : Languages()) {
        const Outcome outcome = RunIn(dir.path(), language, show);
        EXPECT_EQ(outcome.status, 0) << language;
        EXPECT_EQ(outcome.out, english.out) << language;
    }
}

// And history --json: the same bytes in every language, the changes named by the fields' keys.
TEST(CliLanguageTest, historyJsonIsTheSameInEveryLanguage) {
    TempDir dir;
    ASSERT_EQ(RunIn(dir.path(), "", {"write", "boot.ini"}).status, 0);
    ASSERT_EQ(RunIn(dir.path(), "", kWrite).status, 0);
    ASSERT_EQ(RunIn(dir.path(), "", {"write", "boot.ini", "--name2", "Snes"}).status, 0);
    const std::vector<std::string> history = {"history", "boot.ini", "--json"};
    const Outcome english = RunIn(dir.path(), "", history);
    ASSERT_EQ(english.status, 0);
    ASSERT_NE(english.out.find("\"field\": \"name\""), std::string::npos) << english.out;
    for (const std::string& language : Languages()) {
        const Outcome outcome = RunIn(dir.path(), language, history);
        EXPECT_EQ(outcome.status, 0) << language;
        EXPECT_EQ(outcome.out, english.out) << language;
    }
}

struct StatusCase {
    const char* name;
    std::vector<std::string> args;
};

class CliLanguageStatusTest : public testing::TestWithParam<StatusCase> {};

// The same status in every language, and under the pseudo-language nothing said in English.
TEST_P(CliLanguageStatusTest, isTheSameAndSaidInTheLanguage) {
    TempDir dir;
    test::WriteBytes(dir / "boot.ini", test::DefaultBootIni());
    test::WriteBytes(dir / "notes.txt", "not a boot.ini at all\n");
    const Outcome english = RunIn(dir.path(), "", GetParam().args);
    // The words that stay: the program's name, and the placeholders of its options.
    std::vector<std::string> kept = {"veltrane-cli", "PATH", "TEXT", "DIR", "R,G,B", "FILE",
                                     "write", "show", "check", "history", "restore", "N", "menu",
                                     "yes", "frobnicate", "maybe",
                                     // The start values' names, and the device's.
                                     "GPFM", "PC-Link", "Comi", "OpenSnes9Xgp"};
    kept.insert(kept.end(), std::begin(kFixedEntryNames), std::end(kFixedEntryNames));
    for (const std::string& language : Languages()) {
        const Outcome outcome = RunIn(dir.path(), language, GetParam().args);
        EXPECT_EQ(outcome.status, english.status) << language;
        if (language != "en@pseudo")
            continue;
        const std::string said = outcome.err + outcome.out;
        EXPECT_FALSE(said.empty());
        const auto words = test::EnglishWords(said, kept);
        EXPECT_TRUE(words.empty()) << testing::PrintToString(words) << "\n" << said;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CliLanguageStatusTest,
    testing::Values(StatusCase{"help", {"--help"}}, StatusCase{"writeHelp", {"write", "--help"}},
                    StatusCase{"check", {"check", "boot.ini"}},
                    StatusCase{"show", {"show", "boot.ini"}},
                    StatusCase{"missingFile", {"show", "absent.ini"}},
                    StatusCase{"notABootIni", {"check", "notes.txt"}},
                    StatusCase{"replacingNotABootIni", {"write", "notes.txt"}},
                    StatusCase{"badValue", {"write", "out.ini", "--boot-default", "9"}},
                    StatusCase{"unknownOption", {"write", "out.ini", "--nothing"}},
                    StatusCase{"unknownCommand", {"frobnicate"}}, StatusCase{"noCommand", {}},
                    // Every refusal of the option parser, in the program's own words.
                    StatusCase{"missingValue", {"write", "out.ini", "--name1"}},
                    StatusCase{"missingValueAfterEquals", {"check", "boot.ini", "--card="}},
                    StatusCase{"flagGivenAValue", {"write", "out.ini", "--force=maybe"}},
                    StatusCase{"jsonGivenAValue", {"show", "boot.ini", "--json=maybe"}},
                    StatusCase{"missingFileToWrite", {"write"}},
                    StatusCase{"unexpectedArgument", {"show", "boot.ini", "extra.ini"}},
                    StatusCase{"showHelp", {"show", "--help"}},
                    StatusCase{"history", {"history", "boot.ini"}},
                    StatusCase{"historyHelp", {"history", "--help"}},
                    StatusCase{"restoreHelp", {"restore", "--help"}},
                    StatusCase{"restoreWithoutVersion", {"restore", "boot.ini"}},
                    StatusCase{"restoreNoSuchVersion", {"restore", "boot.ini", "--version", "9"}},
                    StatusCase{"forget", {"history", "--forget", "boot.ini"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The build's catalogue of `language`, as the tests read it; English for "".
words::Catalogue CatalogueOf(const std::string& language) {
    if (language.empty())
        return {};
    const auto catalogue = words::Catalogue::FromMo(test::ReadBytes(
        std::string(VELTRANE_LOCALE_DIR) + "/" + language + "/LC_MESSAGES/veltrane.mo"));
    EXPECT_TRUE(catalogue) << language;
    return catalogue.value_or(words::Catalogue{});
}

// `say` in `language`, as words/ makes it there.
std::string In(const std::string& language, const std::function<std::string()>& say) {
    words::UseCatalogue(CatalogueOf(language));
    const std::string said = say();
    words::UseCatalogue({});
    return said;
}

struct LocaleCase {
    const char* name;
    std::vector<std::pair<const char*, const char*>> settings; // the rest unset
    std::string language;                                      // the catalogue spoken; "": English

    friend void PrintTo(const LocaleCase& c, std::ostream* os) { *os << c.name; }
};

class CliLocaleTest : public testing::TestWithParam<LocaleCase> {};

// The language is chosen as gettext chooses it, from the settings of the environment.
TEST_P(CliLocaleTest, choosesTheLanguageAsGettextDoes) {
    const LocaleCase& row = GetParam();
    TempDir dir;
    test::WriteBytes(dir / "notes.txt", "not a boot.ini at all\n");
    const Outcome outcome =
        RunCli(dir.path(), {"write", "notes.txt"}, nullptr, std::nullopt, [&row] {
            for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"})
                ::unsetenv(name);
            for (const auto& [name, value] : row.settings)
                ::setenv(name, value, 1);
            return true;
        });
    const auto refusal = [] { return words::NotABootIniRefusal("notes.txt", "--force"); };
    const std::string expected = In(row.language, refusal);
    if (!row.language.empty()) {
        ASSERT_NE(expected, In("", refusal)) << "the catalogue does not translate the refusal";
    }
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "veltrane-cli: " + expected + "\n");
}

INSTANTIATE_TEST_SUITE_P(
    Settings, CliLocaleTest,
    testing::Values(
        LocaleCase{"lang", {{"LANG", "de_DE.UTF-8"}}, "de"},
        LocaleCase{"langOfAnotherTerritory", {{"LANG", "fr_CA.UTF-8"}}, "fr"},
        LocaleCase{"langWithoutACodeset", {{"LANG", "ko_KR"}}, "ko"},
        LocaleCase{"lcMessagesBeforeLang",
                   {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "es_ES.UTF-8"}},
                   "es"},
        LocaleCase{"lcAllBeforeLcMessages",
                   {{"LC_MESSAGES", "es_ES.UTF-8"}, {"LC_ALL", "it_IT.UTF-8"}},
                   "it"},
        LocaleCase{"emptyLcAllIsNoSetting", {{"LC_ALL", ""}, {"LANG", "es_ES.UTF-8"}}, "es"},
        LocaleCase{
            "languageListBeforeTheLocale", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:de"}}, "fr"},
        LocaleCase{"languageListPassesOverWhatHasNoCatalogue",
                   {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "pt:ko"}},
                   "ko"},
        LocaleCase{
            "englishInTheListIsEnglish", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en:de"}}, ""},
        LocaleCase{"languageListIgnoredInC", {{"LANG", "C"}, {"LANGUAGE", "fr"}}, ""},
        LocaleCase{"languageListIgnoredInPosix", {{"LC_ALL", "POSIX"}, {"LANGUAGE", "de"}}, ""},
        LocaleCase{"noTranslation", {{"LANG", "pt_BR.UTF-8"}}, ""},
        LocaleCase{"nothingSet", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Runs the program as nobody in `language`, as LANG names it.
std::function<bool()> AsNobodyIn(const std::string& language) {
    return [language] {
        ::unsetenv("LC_ALL");
        ::unsetenv("LC_MESSAGES");
        ::unsetenv("LANGUAGE");
        ::setenv("LANG", (language + ".UTF-8").c_str(), 1);
        return test::BecomeNobody();
    };
}

// A sentence in another language keeps the system's description of an error in English, so
// that it never mixes two languages.
TEST(CliLanguageTest, theSystemsDescriptionOfAnErrorStaysEnglish) {
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "a card nobody may read needs root to arrange";
    TempDir dir;
    test::WriteBytes(dir / "boot.ini", test::DefaultBootIni());
    ::mkdir((dir / "card").c_str(), 0755);
    ::mkdir((dir / "card/GPMM").c_str(), 0700);
    // The program and its German catalogue where nobody may read them, whatever folder the
    // build lies in.
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::create_directories(dir / "locale/de/LC_MESSAGES");
    std::filesystem::copy_file(test::CliProgram(), dir / "bin/veltrane-cli");
    std::filesystem::copy_file(std::string(VELTRANE_LOCALE_DIR) + "/de/LC_MESSAGES/veltrane.mo",
                               dir / "locale/de/LC_MESSAGES/veltrane.mo");
    const Outcome outcome =
        test::RunCliFrom(dir / "bin/veltrane-cli", dir.path(),
                         {"check", "boot.ini", "--card", "card"}, AsNobodyIn("de_DE"));
    const auto unreadable = [] {
        return words::CheckLine(CardUnreadableWarning("card", {"GPMM"}, EACCES));
    };
    const std::string german = In("de", unreadable);
    ASSERT_NE(german, In("", unreadable));
    EXPECT_NE(german.find(words::SystemErrorText(EACCES)), std::string::npos) << german;
    EXPECT_EQ(outcome.status, 0);
    // The warning of the card, then those of the entries whose files it lacks.
    EXPECT_EQ(outcome.err.substr(0, outcome.err.find('\n') + 1), "veltrane-cli: " + german + "\n");
}

} // namespace
} // namespace veltrane
