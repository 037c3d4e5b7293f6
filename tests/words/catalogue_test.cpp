// SPDX-License-Identifier: MIT
// The catalogue: GNU .mo files read by our own reader, the languages' plural rules, the
// formatter that fills a message's places, and the language chosen from the environment.
#include "errors/file_error.h"
#include "test_files.h"
#include "words/catalogue.h"
#include "words/error_words.h"
#include "words/language.h"
#include "words/opening_words.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace veltrane {
namespace {

using words::Catalogue;
using words::PluralRule;

// --- Plural rules ------------------------------------------------------------------------

struct PluralCase {
    // Also the test's suffix, through the generator given with the table: letters, digits and
    // underscores only, and unique within the suite.
    const char* name;
    const char* expression;
    // How many forms the rule may choose from. An expression whose value is not below this number
    // gives form 0.
    unsigned long forms;
    std::map<unsigned long, unsigned long> formOf; // n -> form

    // Without it GoogleTest would show a failing row as the raw bytes of the struct.
    friend void PrintTo(const PluralCase& c, std::ostream* os) { *os << c.name; }
};

class PluralRuleTest : public testing::TestWithParam<PluralCase> {};

TEST_P(PluralRuleTest, choosesTheLanguagesForm) {
    // Parse gives a result that can be empty, so the ASSERT has to come before the first use of
    // rule.
    const auto rule = PluralRule::Parse(GetParam().expression, GetParam().forms);
    ASSERT_TRUE(rule);
    for (const auto& [n, form] : GetParam().formOf)
        EXPECT_EQ(rule->Form(n), form) << "n = " << n;
}

// Polish shows why the tests at 10 and at 100 are both needed: 22 ends in 2 and 22%100 is at least
// 20, so it takes form 1, while 12 also ends in 2 but lies between 10 and 19 and takes form 2. In
// negationAndArithmetic, 5 gives (5*2+1)/3 = 3, which is below 4, so form 1; 6 gives 13/3 = 4, so
// form 2. In andBindsTighterThanOr, n = 1 settles the precedence: if || were applied first, n==3
// would also have to hold and the form would be 1 instead of 0.
INSTANTIATE_TEST_SUITE_P(
    Languages, PluralRuleTest,
    testing::Values(
        PluralCase{"english", "n != 1", 2, {{0, 1}, {1, 0}, {2, 1}, {11, 1}}},
        // French and Korean as their catalogues say it.
        PluralCase{"french", "(n > 1)", 2, {{0, 0}, {1, 0}, {2, 1}, {100, 1}}},
        PluralCase{"korean", "0", 1, {{0, 0}, {1, 0}, {7, 0}}},
        PluralCase{"polish",
                   "(n==1 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || n%100>=20) ? 1 : 2)",
                   3,
                   {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {12, 2}, {14, 2}, {22, 1}, {25, 2}, {112, 2}}},
        PluralCase{"russian",
                   "(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && (n%100<10 || "
                   "n%100>=20) ? 1 : 2)",
                   3,
                   {{1, 0}, {11, 2}, {21, 0}, {3, 1}, {13, 2}, {0, 2}}},
        // The rules of gettext's manual, a language family a row, each at the numbers where
        // its form changes.
        PluralCase{"czechAndSlovak",
                   "(n==1) ? 0 : (n>=2 && n<=4) ? 1 : 2",
                   3,
                   {{0, 2}, {1, 0}, {2, 1}, {4, 1}, {5, 2}, {22, 2}}},
        PluralCase{"irish", "n==1 ? 0 : n==2 ? 1 : 2", 3, {{0, 2}, {1, 0}, {2, 1}, {3, 2}}},
        PluralCase{"latvian",
                   "n%10==1 && n%100!=11 ? 0 : n != 0 ? 1 : 2",
                   3,
                   {{0, 2}, {1, 0}, {2, 1}, {11, 1}, {21, 0}, {111, 1}}},
        PluralCase{"lithuanian",
                   "n%10==1 && n%100!=11 ? 0 : n%10>=2 && (n%100<10 || n%100>=20) ? 1 : 2",
                   3,
                   {{1, 0}, {2, 1}, {9, 1}, {10, 2}, {11, 2}, {12, 2}, {21, 0}, {22, 1}}},
        PluralCase{"romanian",
                   "n==1 ? 0 : (n==0 || (n%100 > 0 && n%100 < 20)) ? 1 : 2",
                   3,
                   {{0, 1}, {1, 0}, {2, 1}, {19, 1}, {20, 2}, {101, 1}, {120, 2}}},
        PluralCase{"slovenian",
                   "n%100==1 ? 0 : n%100==2 ? 1 : n%100==3 || n%100==4 ? 2 : 3",
                   4,
                   {{1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {101, 0}, {102, 1}, {104, 2}}},
        // C's precedence where a rule leaves out the parentheses: && binds tighter than ||,
        // and comparisons tighter than both.
        PluralCase{
            "andBindsTighterThanOr", "n==1 || n==2 && n==3 ? 0 : 1", 2, {{1, 0}, {2, 1}, {3, 1}}},
        PluralCase{"orOfAnds", "n>=2 && n<=4 || n==7 && n!=0 ? 1 : 0", 2, {{3, 1}, {5, 0}, {7, 1}}},
        PluralCase{"arabic",
                   "n==0 ? 0 : n==1 ? 1 : n==2 ? 2 : n%100>=3 && n%100<=10 ? 3 : n%100>=11 ? 4 "
                   ": 5",
                   6,
                   {{0, 0}, {1, 1}, {2, 2}, {5, 3}, {11, 4}, {100, 5}, {102, 5}}},
        PluralCase{"negationAndArithmetic",
                   "!(n - 1) ? 0 : (n * 2 + 1) / 3 < 4 ? 1 : 2",
                   3,
                   {{1, 0}, {0, 1}, {5, 1}, {6, 2}}},
        // A form the catalogue does not have is its first.
        PluralCase{"formBeyondTheCatalogues", "n", 2, {{0, 0}, {1, 1}, {2, 0}, {9, 0}}},
        // Dividing by zero asks the impossible; it must not crash.
        PluralCase{"divisionByZero", "n / 0 + n % 0", 2, {{0, 0}, {5, 0}}}),
    [](const auto& info) { return std::string(info.param.name); });

// Operands or branches left out, parentheses without a partner, a name other than n, operators C
// does not have and text left over after a full expression all make Parse return nothing, rather
// than a rule for the part that could be read.
TEST(PluralRuleTest, refusesWhatIsNoExpression) {
    for (const char* expression :
         {"", "n +", "(n", "n ? 1", "n ? 1 : ", "x", "n != 1)", "1 2", "n = 1", "n <> 1"})
        EXPECT_FALSE(PluralRule::Parse(expression, 2)) << expression;
    // The expression is good here, but with no forms at all there is not even a first one to fall
    // back on.
    EXPECT_FALSE(PluralRule::Parse("n != 1", 0));
}

TEST(PluralRuleTest, isReadFromTheHeader) {
    // The count and the expression share one header line, each closed by a semicolon that belongs
    // to neither. The rule must be found although another header line comes before it.
    const auto rule =
        PluralRule::OfHeader("Content-Type: text/plain; charset=UTF-8\n"
                             "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n==2 ? 1 : 2);\n");
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->Forms(), 3u);
    EXPECT_EQ(rule->Form(2), 1u);
    EXPECT_EQ(rule->Form(3), 2u);
    EXPECT_FALSE(PluralRule::OfHeader("Content-Type: text/plain; charset=UTF-8\n"));
}

// --- Compiled catalogues -------------------------------------------------------------------

using test::MoBytes;

// The entry with the empty original is the header, which carries the plural rule. A context is
// joined to its message by the byte 4, and the forms of a plural are divided by a zero byte. The
// two plural strings therefore give their length, 20: nine characters, the zero and ten more.
// Without it std::string would stop at the zero and lose the second form. Several tests look for
// these exact texts, and the damage cases depend on the header's rule.
const std::vector<std::pair<std::string, std::string>> kGerman = {
    {"", "Content-Type: text/plain; charset=UTF-8\nPlural-Forms: nplurals=2; plural=(n != 1);\n"},
    {"Disk full", "Datenträger voll"},
    {"file attribute\x04immutable", "unveränderlich"},
    {std::string("%1$s byte\0%1$s bytes", 20), std::string("%1$s Byte\0%1$s Bytes", 20)},
    {"%1$s: %2$s", "%2$s (%1$s)"},
    {"Untranslated", ""},
};

// The parameter is the byte order handed to MoBytes: true writes the numbers big-endian. The
// reader has to give the same answers for both.
class MoTest : public testing::TestWithParam<bool> {
protected:
    // The catalogue in use outlives a test, so it is taken out here, where GoogleTest comes even
    // after a failed ASSERT. An empty one brings the English texts back for the next test.
    void TearDown() override { words::UseCatalogue({}); }
};

TEST_P(MoTest, messagesContextsAndPluralsAreLookedUp) {
    auto catalogue = Catalogue::FromMo(MoBytes(kGerman, GetParam()));
    ASSERT_TRUE(catalogue);
    // The contents move into the words module; catalogue must not be read after this.
    words::UseCatalogue(std::move(*catalogue));
    EXPECT_EQ(words::Tr("Disk full"), "Datenträger voll");
    EXPECT_EQ(words::TrC("file attribute", "immutable"), "unveränderlich");
    // The same text without its context is another message.
    EXPECT_EQ(words::Tr("immutable"), "immutable");
    // The lookup goes by the English texts and the form by the header's rule, n != 1: 1 gives form
    // 0, and 2 gives form 1. TrN only chooses the text, so %1$s is still unfilled.
    EXPECT_EQ(words::TrN("%1$s byte", "%1$s bytes", 1), "%1$s Byte");
    EXPECT_EQ(words::TrN("%1$s byte", "%1$s bytes", 2), "%1$s Bytes");
    // An empty translation, and a message the catalogue lacks, stay English.
    EXPECT_EQ(words::Tr("Untranslated"), "Untranslated");
    EXPECT_EQ(words::Tr("Not in it"), "Not in it");
    // A message that is not in the catalogue is chosen by English usage, so 3 gives the second
    // text.
    EXPECT_EQ(words::TrN("%1$s file", "%1$s files", 3), "%1$s files");
}

// A plural form left empty by its translator is the first form rather than nothing.
TEST(MoTest, anEmptyPluralFormFallsBackToTheFirst) {
    // The translation is 24 bytes with three forms: ten characters, a zero, an empty form, another
    // zero and twelve characters. The number 2 selects the empty form 1 and so gets form 0, while
    // 5 selects form 2 and shows that the empty one has not shifted those after it.
    words::UseCatalogue(*Catalogue::FromMo(
        MoBytes({{"", "Plural-Forms: nplurals=3; plural=(n==1 ? 0 : n==2 ? 1 : 2);\n"},
                 {std::string("%1$s file\0%1$s files", 20),
                  std::string("%1$s Datei\0\0%1$s Dateien", 24)}})));
    EXPECT_EQ(words::TrN("%1$s file", "%1$s files", 1), "%1$s Datei");
    EXPECT_EQ(words::TrN("%1$s file", "%1$s files", 2), "%1$s Datei");
    EXPECT_EQ(words::TrN("%1$s file", "%1$s files", 5), "%1$s Dateien");
    // A plain TEST does not use the MoTest class, so its TearDown does not run here and the test
    // has to put English back itself.
    words::UseCatalogue({});
}

INSTANTIATE_TEST_SUITE_P(ByteOrders, MoTest, testing::Values(false, true), [](const auto& info) {
    return info.param ? "bigEndian" : "littleEndian";
});

TEST(MoTest, aTranslationReordersTheSentencesPlaces) {
    words::UseCatalogue(*Catalogue::FromMo(MoBytes(kGerman)));
    // One error is worded twice, which shows that the language is applied when Message is called
    // and not when the error is made. In German the pattern "%1$s: %2$s" becomes "%2$s (%1$s)", so
    // the reason comes first. "Disk full" has a translation in kGerman, whereas the reason has
    // none and stays English inside the German pattern.
    const FileError full(ENOSPC, FileStep::Write, "/card/boot.ini");
    EXPECT_EQ(words::Message(full),
              "there is no space left on the disk for /card/boot.ini (Datenträger voll)");
    words::UseCatalogue({});
    EXPECT_EQ(words::Message(full),
              "Disk full: there is no space left on the disk for /card/boot.ini");
}

// Each row spoils a good catalogue in one way, in place, so that a refusal can be put down to that
// damage alone.
struct DamagedCase {
    const char* name;
    std::function<void(std::string&)> damage;
};

class DamagedMoTest : public testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedMoTest, isNoCatalogue) {
    std::string bytes = MoBytes(kGerman);
    // Lengths and offsets take four bytes each, so the first entry's length lies in bytes 28 to 31
    // and its offset in 32 to 35. In a little-endian catalogue, bytes 31 and 35 are the highest of
    // the two, and 0x7f there makes a number far greater than the data.
    GetParam().damage(bytes);
    // One bad entry refuses the whole catalogue; the readable messages are not kept.
    EXPECT_FALSE(Catalogue::FromMo(bytes));
}

// The table of originals starts at byte 28; its first entry is a length, then an offset.
INSTANTIATE_TEST_SUITE_P(
    Damages, DamagedMoTest,
    testing::Values(DamagedCase{"empty", [](std::string& b) { b.clear(); }},
                    DamagedCase{"shorterThanItsHeader", [](std::string& b) { b.resize(20); }},
                    DamagedCase{"anotherMagic", [](std::string& b) { b[0] = 'X'; }},
                    DamagedCase{"tablesBeyondTheEnd", [](std::string& b) { b[12] = '\x7f'; }},
                    DamagedCase{"countBeyondTheTables", [](std::string& b) { b[8] = '\x70'; }},
                    DamagedCase{"stringOffsetBeyondTheEnd", [](std::string& b) { b[35] = '\x7f'; }},
                    DamagedCase{"stringLengthBeyondTheEnd", [](std::string& b) { b[31] = '\x7f'; }},
                    DamagedCase{"cutInTheStrings", [](std::string& b) { b.resize(b.size() - 8); }},
                    // Forms chosen by a rule that cannot be read would be wrong ones.
                    DamagedCase{"pluralRuleUnreadable",
                                [](std::string& b) {
                                    // The replacement has the same eight characters in length, so
                                    // each length and offset in the catalogue still holds and only
                                    // the rule is broken.
                                    const auto at = b.find("(n != 1)");
                                    b.replace(at, 8, "(n !? 1)");
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Filling in the places -------------------------------------------------------------------

struct FormatCase {
    const char* name;
    const char* pattern;
    // At most three: the test below passes on no more than that.
    std::vector<std::string> arguments;
    std::string text;
};

class FormatTest : public testing::TestWithParam<FormatCase> {};

TEST_P(FormatTest, fillsThePlaces) {
    const auto& row = GetParam();
    // The views point into the row's own strings, which live as long as the parameter does.
    std::vector<std::string_view> views(row.arguments.begin(), row.arguments.end());
    std::string text;
    // Format is given its arguments as a braced list, whose length is fixed in the source, so each
    // count needs its own call. A row with more arguments needs a new case, since the default
    // passes just the first three.
    switch (views.size()) {
    case 0:
        text = words::Format(row.pattern, {});
        break;
    case 1:
        text = words::Format(row.pattern, {views[0]});
        break;
    case 2:
        text = words::Format(row.pattern, {views[0], views[1]});
        break;
    default:
        text = words::Format(row.pattern, {views[0], views[1], views[2]});
        break;
    }
    EXPECT_EQ(text, row.text);
}

// A place that cannot be filled stays in the text as written: %3$s with a single argument, the
// unknown %x and a lone % at the end all come through. The letter does not matter for numbered
// places, because the arguments are text already: %1$d takes "12" just as %1$s would. Unnumbered
// places take the arguments in turn, and one argument may fill several numbered places.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatTest,
    testing::Values(FormatCase{"numberedInOrder", "%1$s: %2$s", {"a", "b"}, "a: b"},
                    FormatCase{"numberedReordered", "%2$s (%1$s)", {"a", "b"}, "b (a)"},
                    FormatCase{"numberedTwice",
                               "%1$s: the file to %1$s",
                               {"write"},
                               "write: the file to write"},
                    FormatCase{"numbersAsDigits", "Red %1$d of %2$u", {"12", "31"}, "Red 12 of 31"},
                    FormatCase{"unnumberedInTurn", "%s and %s", {"a", "b"}, "a and b"},
                    FormatCase{"percentSign", "100%% of %1$s", {"x"}, "100% of x"},
                    // An argument that holds a directive is not filled in again.
                    FormatCase{"argumentsAreNotPatterns", "%1$s %2$s", {"%2$s", "b"}, "%2$s b"},
                    FormatCase{"placeWithoutArgument", "%3$s!", {"a"}, "%3$s!"},
                    FormatCase{"unknownDirective", "50%x and %", {}, "50%x and %"},
                    FormatCase{"utf8AroundPlaces", "« %1$s »", {"ü"}, "« ü »"}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Which language ---------------------------------------------------------------------------

struct EnvironmentCase {
    const char* name;
    // A variable left out is unset, which differs from one set to an empty text; both have to lead
    // to the same choice.
    std::map<std::string, std::string> environment;
    std::vector<std::string> wanted;
};

class WantedLanguagesTest : public testing::TestWithParam<EnvironmentCase> {};

TEST_P(WantedLanguagesTest, areReadAsGettextReadsThem) {
    const auto& environment = GetParam().environment;
    // The lookup is passed in and answers like getenv, with null for an unset name, so the test
    // neither reads nor changes the real environment. The pointers lead into the parameter's map,
    // which outlives the call.
    const auto wanted = words::WantedLanguages([&environment](const char* name) -> const char* {
        const auto found = environment.find(name);
        return found == environment.end() ? nullptr : found->second.c_str();
    });
    EXPECT_EQ(wanted, GetParam().wanted);
}

// The locale comes from the first of LC_ALL, LC_MESSAGES and LANG that is not empty. If it is C,
// POSIX, missing or no usable name, nothing is wanted and LANGUAGE is not consulted. Otherwise a
// LANGUAGE list replaces it: with LANG de_DE.UTF-8 and the list "es:fr_FR::it", the result is es,
// fr_FR and it, without the empty item and without de_DE. The character set is dropped but a
// modifier after it is kept, so sr_RS.UTF-8@latin becomes sr_RS@latin.
INSTANTIATE_TEST_SUITE_P(
    Environments, WantedLanguagesTest,
    testing::Values(
        EnvironmentCase{"nothingSet", {}, {}},
        EnvironmentCase{"lang", {{"LANG", "de_DE.UTF-8"}}, {"de_DE"}},
        EnvironmentCase{"lcMessagesOverLang",
                        {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR.UTF-8"}},
                        {"fr_FR"}},
        EnvironmentCase{
            "lcAllOverAll",
            {{"LANG", "de_DE.UTF-8"}, {"LC_MESSAGES", "fr_FR"}, {"LC_ALL", "ko_KR.UTF-8"}},
            {"ko_KR"}},
        EnvironmentCase{"emptyIsUnset", {{"LC_ALL", ""}, {"LANG", "it_IT.UTF-8"}}, {"it_IT"}},
        EnvironmentCase{"languageListFirst",
                        {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "es:fr_FR::it"}},
                        {"es", "fr_FR", "it"}},
        // In the C locale gettext leaves every message English, LANGUAGE or not.
        EnvironmentCase{"cLocale", {{"LANG", "C"}, {"LANGUAGE", "de"}}, {}},
        EnvironmentCase{"cUtf8Locale", {{"LC_ALL", "C.UTF-8"}, {"LANGUAGE", "de"}}, {}},
        EnvironmentCase{"posixLocale", {{"LC_ALL", "POSIX"}, {"LANG", "de_DE.UTF-8"}}, {}},
        EnvironmentCase{"languageWithoutLocale", {{"LANGUAGE", "de"}}, {}},
        EnvironmentCase{"modifierKept", {{"LANG", "sr_RS.UTF-8@latin"}}, {"sr_RS@latin"}},
        // A name that would lead out of the locale folders is none, as gettext has it.
        EnvironmentCase{"pathInLanguageSkipped",
                        {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "/tmp/evil:fr:../x:.hidden"}},
                        {"fr"}},
        EnvironmentCase{"pathAsLocaleIsNone", {{"LANG", "/tmp/evil"}, {"LANGUAGE", "de"}}, {}},
        EnvironmentCase{"dotNameAsLocaleIsNone", {{"LC_ALL", "..de"}}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogueNamesTest, goFromTheMostSpecific) {
    // The modifier counts for more than the country: de@euro is tried before de_DE. Names without
    // one part or the other give a shorter list, with no name twice.
    EXPECT_EQ(words::CatalogueNames("de_DE@euro"),
              (std::vector<std::string>{"de_DE@euro", "de@euro", "de_DE", "de"}));
    EXPECT_EQ(words::CatalogueNames("de_DE"), (std::vector<std::string>{"de_DE", "de"}));
    EXPECT_EQ(words::CatalogueNames("ko"), (std::vector<std::string>{"ko"}));
    EXPECT_EQ(words::CatalogueNames("en@pseudo"), (std::vector<std::string>{"en@pseudo", "en"}));
}

class FindCatalogueTest : public testing::Test {
protected:
    // Builds the path FindCatalogue searches: folder, language, LC_MESSAGES and the file name. The
    // stream is a temporary that closes at the end of its statement, so the file is complete
    // before a test looks for it.
    void Put(const std::filesystem::path& folder, const std::string& language,
             const std::string& bytes) {
        const auto dir = folder / language / "LC_MESSAGES";
        std::filesystem::create_directories(dir);
        std::ofstream(dir / "veltrane.mo", std::ios::binary) << bytes;
    }
    // Must be declared before first and second, because members are initialised in this order and
    // both paths are built from it. The two folders exist only once Put has written into them.
    test::TempDir dir;
    std::filesystem::path first = std::filesystem::path(dir.path()) / "first";
    std::filesystem::path second = std::filesystem::path(dir.path()) / "second";
};

TEST_F(FindCatalogueTest, takesTheFirstLanguageFoundInAnyFolder) {
    Put(second, "de", MoBytes(kGerman));
    // Nothing exists for xx_YY, so the search goes on to de_AT, which is found under its shorter
    // name de. The folder first was never created here, and that must not end the search. The
    // result carries the name that was found, not the one asked for.
    const Catalogue found = words::FindCatalogue({"xx_YY", "de_AT"}, {first, second});
    EXPECT_EQ(found.language, "de");
    EXPECT_TRUE(found.Find("Disk full"));
}

TEST_F(FindCatalogueTest, englishFirstMeansEnglish) {
    Put(first, "de", MoBytes(kGerman));
    // The messages are English already, so en_GB at the head of the list ends the search although
    // de is there to be found. An empty language stands for English.
    EXPECT_EQ(words::FindCatalogue({"en_GB", "de"}, {first}).language, "");
    EXPECT_EQ(words::FindCatalogue({"de"}, {first}).language, "de");
}

TEST_F(FindCatalogueTest, aDamagedCatalogueIsPassedOver) {
    Put(first, "de", "not a catalogue");
    Put(second, "de", MoBytes(kGerman));
    // The unreadable file in the first folder does not end the search for de: the same name is
    // tried in the next folder. With no folder left, the result is English instead of an error.
    EXPECT_EQ(words::FindCatalogue({"de"}, {first, second}).language, "de");
    EXPECT_EQ(words::FindCatalogue({"de"}, {first}).language, "");
}

TEST(LocaleFoldersTest, areBesideTheProgramsFolderAndInItsShare) {
    // Both folders are worked out from the one above bin, and comparing the whole vector fixes
    // their order as well.
    const auto folders = words::LocaleFolders("/opt/veltrane/bin/veltrane-cli");
    EXPECT_EQ(folders, (std::vector<std::filesystem::path>{"/opt/veltrane/locale",
                                                           "/opt/veltrane/share/locale"}));
}

// --- The catalogue msgfmt makes -------------------------------------------------------------

// The pseudo-language the build makes from the template: msgfmt's own output, read by ours.
TEST(PseudoCatalogueTest, isReadFromMsgfmtsOutput) {
    // The path comes from the build as a macro. Binary mode matters because the file holds numbers
    // and zero bytes that must arrive unchanged.
    std::ifstream file(VELTRANE_PSEUDO_MO, std::ios::binary);
    ASSERT_TRUE(file) << VELTRANE_PSEUDO_MO;
    const std::string bytes{std::istreambuf_iterator<char>(file), {}};
    auto catalogue = Catalogue::FromMo(bytes);
    ASSERT_TRUE(catalogue);
    words::UseCatalogue(std::move(*catalogue));
    // The path and the number keep their plain letters while the words around them carry accents,
    // which shows that the places are filled after the translation is chosen. The counts 1 and 12
    // take different plural forms, and the call without a count has a message of its own.
    EXPECT_EQ(words::CardInUse("/media/card"), "[Çářď: /media/card ·]");
    EXPECT_EQ(words::CardInUse("/media/card", 1), "[Çářď: /media/card, 1 fíľé ······]");
    EXPECT_EQ(words::CardInUse("/media/card", 12), "[Çářď: /media/card, 12 fíľéš ······]");
    EXPECT_EQ(words::TrC("file attribute", "immutable"), "[ímmüţábľé ·]");
    words::UseCatalogue({});
}

} // namespace
} // namespace veltrane
