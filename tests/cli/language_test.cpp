// SPDX-License-Identifier: MIT
// veltrane-cli in every language the build has a catalogue for: the bytes it writes, the keys and
// values of show --json and the exit statuses never change with the language; in the
// pseudo-language every message and the help go through the catalogue.
#include "cli_runner.h"
#include "english_words.h"
#include "format/boot_configuration.h"
#include "test_files.h"

#include <cstdlib>
#include <filesystem>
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
                                     "write", "show", "check", "menu", "yes", "frobnicate", "maybe",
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
                    StatusCase{"showHelp", {"show", "--help"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace veltrane
