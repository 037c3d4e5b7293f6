// SPDX-License-Identifier: MIT
// The layout line of veltrane-cli show for the files Veltrane writes, even and odd text parts,
// the closing byte present and absent: its plural chosen by the text part's length, by each
// language's own rule (French takes the singular for 0 and 1, where English takes it for 1).
#include "cli_runner.h"
#include "format/boot_ini_parser.h"
#include "test_files.h"
#include "words/catalogue.h"
#include "words/language.h"

#include <gtest/gtest.h>
#include <string>

namespace veltrane {
namespace {

using test::TempDir;

struct LayoutCase {
    const char* name;
    std::string bytes;

    // GoogleTest finds this by argument-dependent lookup and prints the row's name in a failure,
    // not the raw bytes of the file.
    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

// Works on its own copy, so the caller's bytes stay whole. The input must not be empty: pop_back
// on an empty string is undefined.
std::string WithoutClosingByte(std::string bytes) {
    bytes.pop_back();
    return bytes;
}

// The words of the layout line, from the catalogue of `language`, for the file's facts.
std::string LayoutWords(const std::string& language, const BootIniLayout& layout) {
    // An empty language selects a default-constructed catalogue, which is the run the suite names
    // english.
    words::UseCatalogue(language.empty() ? words::Catalogue()
                                         : words::FindCatalogue({language}, {VELTRANE_LOCALE_DIR}));
    const unsigned long n = layout.textLength;
    // Each sentence is spelled out whole for its lookup. closingByte picks the wording within each
    // pair, and oddTextPart picks the pair further down.
    const char* even = layout.closingByte ? "text part %1$s byte (even), closing byte present"
                                          : "text part %1$s byte (even), closing byte absent";
    const char* evenPlural = layout.closingByte
                                 ? "text part %1$s bytes (even), closing byte present"
                                 : "text part %1$s bytes (even), closing byte absent";
    const char* odd = layout.closingByte ? "text part %1$s byte (odd), closing byte present"
                                         : "text part %1$s byte (odd), closing byte absent";
    const char* oddPlural = layout.closingByte ? "text part %1$s bytes (odd), closing byte present"
                                               : "text part %1$s bytes (odd), closing byte absent";
    const std::string label = words::Tr("Layout:");
    const std::string sentence = words::Format(layout.oddTextPart ? words::TrN(odd, oddPlural, n)
                                                                  : words::TrN(even, evenPlural, n),
                                               {std::to_string(n)});
    // The catalogue is shared state, so it is put back before the next test. Label and sentence
    // are already strings of their own.
    words::UseCatalogue({});
    // The caller splits at the first bar, so the label must not contain one.
    return label + "|" + sentence;
}

class ShowLayoutTest : public testing::TestWithParam<std::tuple<LayoutCase, const char*>> {};

TEST_P(ShowLayoutTest, saysTheTextPartsLengthInTheLanguagesPlural) {
    const auto& [row, language] = GetParam();
    TempDir dir;
    test::WriteBytes(dir / "boot.ini", row.bytes);
    // LC_ALL and LC_MESSAGES outrank LANG, so both are cleared first. GNU gettext ignores LANGUAGE
    // under the C locale, hence a real locale in LANG whenever a language is asked for.
    const test::Outcome outcome =
        test::RunCli(dir.path(), {"show", "boot.ini"}, nullptr, std::nullopt, [&] {
            ::unsetenv("LC_ALL");
            ::unsetenv("LC_MESSAGES");
            ::setenv("LANG", *language ? "en_US.UTF-8" : "C.UTF-8", 1);
            ::setenv("LANGUAGE", language, 1);
            return true;
        });
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    // The same bytes are parsed here for the expected facts, so no length is written out by hand.
    const std::string expected = LayoutWords(language, ParseBootIni(row.bytes).layout);
    const std::string label = expected.substr(0, expected.find('|'));
    const std::string sentence = expected.substr(expected.find('|') + 1);
    // The search runs from the end, so an earlier use of the same word in the output does no harm.
    const auto line = outcome.out.rfind(label);
    ASSERT_NE(line, std::string::npos) << outcome.out;
    std::string shown = outcome.out.substr(line + label.size());
    shown = shown.substr(shown.find_first_not_of(' '));
    // The rest of the output is compared, not one line of it, so the layout line must come last.
    EXPECT_EQ(shown, sentence + "\n");
}

const LayoutCase kFiles[] = {
    {"evenWithClosingByte", test::DefaultBootIni()},
    {"evenWithoutClosingByte", WithoutClosingByte(test::DefaultBootIni())},
    {"oddWithClosingByte", test::OddDefaultBootIni()},
    {"oddWithoutClosingByte", WithoutClosingByte(test::OddDefaultBootIni())},
};

// Four files in two languages make eight tests, such as oddWithClosingByte_fr.
INSTANTIATE_TEST_SUITE_P(FilesVeltraneWrites, ShowLayoutTest,
                         testing::Combine(testing::ValuesIn(kFiles), testing::Values("", "fr")),
                         [](const auto& info) {
                             const std::string language = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    (language.empty() ? "english" : language);
                         });

} // namespace
} // namespace veltrane
