// SPDX-License-Identifier: MIT
// A catalogue that cannot be read, or is built to stall or exhaust the reader, and a language
// name that would lead out of the locale folders or starts with a dot: veltrane-cli speaks English
// then, as if no catalogue were there, with the same output and exit status, and goes on at once.
#include "child_process.h"
#include "cli_runner.h"
#include "test_files.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veltrane {
namespace {

using test::Outcome;
using test::TempDir;
namespace fs = std::filesystem;

// A header with the rule `plural`.
std::string WithRule(const std::string& plural) {
    return test::MoBytes({{"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: "
                               "nplurals=2; plural=" +
                                   plural + ";\n"},
                          {"%1$s: a well-formed boot.ini", "%1$s: falsch"}});
}

// `count` messages whose original and translation are all one string of `length` bytes: tables
// that point at the same bytes again and again.
std::string Overlapping(std::uint32_t count, std::uint32_t length) {
    std::string bytes;
    const auto word = [&bytes](std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            bytes += static_cast<char>(value >> (8 * i));
    };
    const std::uint32_t strings = 28 + 16 * count;
    for (const std::uint32_t value : {0x950412deu, 0u, count, 28u, 28 + 8 * count, 0u, 0u})
        word(value);
    for (std::uint32_t i = 0; i < 2 * count; ++i) {
        word(length - i % 7); // each a little different, so none is the same message twice
        word(strings);
    }
    return bytes + std::string(length, 'a') + '\0';
}

std::string GermanCatalogue() {
    return test::ReadBytes(VELTRANE_LOCALE_DIR "/de/LC_MESSAGES/veltrane.mo");
}

// What is put where the German catalogue belongs.
struct HostileCase {
    const char* name;
    std::function<void(const fs::path& mo)> put;
    bool asNobody = false; // the program runs as a user root's rights do not carry

    friend void PrintTo(const HostileCase& c, std::ostream* os) { *os << c.name; }
};

const HostileCase kCases[] = {
    {"aFolder", [](const fs::path& mo) { fs::create_directory(mo); }},
    {"aPipe", [](const fs::path& mo) { ASSERT_EQ(::mkfifo(mo.c_str(), 0644), 0); }},
    {"aLinkToAnEndlessDevice", [](const fs::path& mo) { fs::create_symlink("/dev/zero", mo); }},
    {"notACatalogue", [](const fs::path& mo) { test::WriteBytes(mo, "hello\n"); }},
    {"largerThanAnyCatalogue",
     [](const fs::path& mo) {
         test::WriteBytes(mo, test::MoBytes({{"x", std::string(3 << 20, 'y')}}));
     }},
    {"pluralFormsNestedInParentheses",
     [](const fs::path& mo) {
         test::WriteBytes(mo,
                          WithRule(std::string(100000, '(') + "n != 1" + std::string(100000, ')')));
     }},
    {"pluralFormsChainedChoices",
     [](const fs::path& mo) {
         std::string rule;
         for (int i = 0; i < 100000; ++i)
             rule += "n==" + std::to_string(i) + " ? 0 : ";
         test::WriteBytes(mo, WithRule(rule + "1"));
     }},
    {"pluralFormsNegatedDeep",
     [](const fs::path& mo) { test::WriteBytes(mo, WithRule(std::string(100000, '!') + "n")); }},
    {"overlappingStrings",
     [](const fs::path& mo) { test::WriteBytes(mo, Overlapping(16000, 256 * 1024)); }},
    // The build's own German catalogue, which nobody may read.
    {"unreadable", [](const fs::path& mo) { test::WriteBytes(mo, GermanCatalogue(), 0); }, true},
};

// veltrane-cli copied into a folder of its own, beside the locale folder it reads.
class CopiedCli {
public:
    CopiedCli() {
        fs::create_directories(root_ / "bin");
        fs::copy_file(test::CliProgram(), program());
        ::mkdir((root_ / "work").c_str(), 0755);
        test::WriteBytes(root_ / "work/boot.ini", test::DefaultBootIni());
        test::WriteBytes(root_ / "work/notes.txt", "not a boot.ini at all\n");
    }
    std::string program() const { return root_ / "bin/veltrane-cli"; }
    fs::path catalogue(const std::string& language) const {
        const fs::path folder = fs::path(root_.path()) / "locale" / language / "LC_MESSAGES";
        fs::create_directories(folder);
        return folder / "veltrane.mo";
    }
    // Each command run in the environment `set` makes.
    std::vector<Outcome> Run(const std::function<bool()>& set) const {
        std::vector<Outcome> outcomes;
        for (const std::vector<std::string>& args :
             {std::vector<std::string>{"check", "boot.ini"},
              std::vector<std::string>{"show", "--json", "boot.ini"},
              std::vector<std::string>{"write", "notes.txt"}})
            outcomes.push_back(test::RunCliFrom(program(), root_ / "work", args, set));
        return outcomes;
    }
    const TempDir& root() const { return root_; }

private:
    TempDir root_;
};

bool Speak(const char* lang, const char* language = nullptr) {
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        ::unsetenv(name);
    return ::setenv("LANG", lang, 1) == 0 && (!language || ::setenv("LANGUAGE", language, 1) == 0);
}

void ExpectSame(const std::vector<Outcome>& said, const std::vector<Outcome>& english) {
    ASSERT_EQ(said.size(), english.size());
    for (std::size_t i = 0; i < said.size(); ++i) {
        EXPECT_EQ(said[i].status, english[i].status) << i;
        EXPECT_EQ(said[i].out, english[i].out) << i;
        EXPECT_EQ(said[i].err, english[i].err) << i;
    }
}

class HostileCatalogueTest : public testing::TestWithParam<HostileCase> {};

TEST_P(HostileCatalogueTest, leavesTheProgramInEnglish) {
    const bool asNobody = GetParam().asNobody;
    if (asNobody && !test::RunningAsRoot())
        GTEST_SKIP() << "a run as nobody needs root to arrange";
    CopiedCli cli;
    const auto in = [asNobody](const char* lang) {
        return [asNobody, lang] { return Speak(lang) && (!asNobody || test::BecomeNobody()); };
    };
    const auto english = cli.Run(in("C.UTF-8"));
    GetParam().put(cli.catalogue("de"));
    ExpectSame(cli.Run(in("de_DE.UTF-8")), english);
}

// Where it can be read, the same folder's catalogue is taken: the rows above are not English
// for want of one.
TEST(HostileCatalogueTest, aCatalogueThatCanBeReadIsTaken) {
    CopiedCli cli;
    const auto english = cli.Run([] { return Speak("C.UTF-8"); });
    test::WriteBytes(cli.catalogue("de"), GermanCatalogue());
    const auto german = cli.Run([] { return Speak("de_DE.UTF-8"); });
    ASSERT_EQ(german.size(), english.size());
    EXPECT_NE(german[0].err + german[2].err, english[0].err + english[2].err);
}

INSTANTIATE_TEST_SUITE_P(Catalogues, HostileCatalogueTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A catalogue that turns a refusal into a success, where a language's name leads: such a name
// is no language, as gettext has it, whichever setting holds it.
class LanguageNameTest : public testing::TestWithParam<const char*> {};

TEST_P(LanguageNameTest, leadingOutOfTheLocaleFoldersIsIgnored) {
    CopiedCli cli;
    const auto english = cli.Run([] { return Speak("C.UTF-8"); });
    const std::string evil = cli.root() / "evil";
    fs::create_directories(evil + "/LC_MESSAGES");
    test::WriteBytes(evil + "/LC_MESSAGES/veltrane.mo",
                     test::MoBytes({{"%1$s is not a boot.ini", "%1$s: gespeichert (saved)"},
                                    {"%1$s: a well-formed boot.ini", "%1$s: kaputt"}}));
    const std::string setting = GetParam();
    const auto said = cli.Run([&] {
        if (!Speak("de_DE.UTF-8"))
            return false;
        return ::setenv(setting.c_str(), evil.c_str(), 1) == 0;
    });
    ExpectSame(said, english);
    // A relative name that climbs out is no better.
    const auto climbing = cli.Run(
        [&] { return Speak("de_DE.UTF-8") && ::setenv(setting.c_str(), "../../evil", 1) == 0; });
    ExpectSame(climbing, english);
}

// Within the locale folders, a name that starts with a dot is no language either.
TEST_P(LanguageNameTest, aNameStartingWithADotIsIgnored) {
    CopiedCli cli;
    const auto english = cli.Run([] { return Speak("C.UTF-8"); });
    test::WriteBytes(cli.catalogue(".hidden"), GermanCatalogue());
    const std::string setting = GetParam();
    ExpectSame(cli.Run([&] {
        return Speak("de_DE.UTF-8") && ::setenv(setting.c_str(), ".hidden", 1) == 0;
    }),
               english);
}

INSTANTIATE_TEST_SUITE_P(Settings, LanguageNameTest,
                         testing::Values("LANGUAGE", "LANG", "LC_ALL", "LC_MESSAGES"),
                         [](const auto& info) { return std::string(info.param); });

} // namespace
} // namespace veltrane
