// SPDX-License-Identifier: MIT
// What a configuration warns of, as data: which kind, about which field, with which facts.
#include "format/screen_color.h"
#include "format/warnings.h"

#include <functional>
#include <gtest/gtest.h>

using namespace std::string_literals;

namespace veltrane {
namespace {

// Checks Warnings against a table of configurations. A case starts from DefaultBootConfiguration,
// changes it through its callable and lists the warnings it expects as pairs of kind and field.
// The test collects the same pairs from what Warnings returns and compares the two lists, order
// included. A new case needs only a new table entry with a name of its own.
struct WarningCase {
    const char* name;
    std::function<void(BootConfiguration&)> change; // from the start values
    std::vector<std::pair<WarningKind, Field>> expected;

    // GoogleTest calls this when it prints a parameter; without it a failing case would show as
    // raw bytes.
    friend void PrintTo(const WarningCase& c, std::ostream* os) { *os << c.name; }
};

class WarningsTest : public testing::TestWithParam<WarningCase> {};

TEST_P(WarningsTest, listsEachWarningWithItsFieldInTheOrderOfTheFields) {
    BootConfiguration c = DefaultBootConfiguration();
    GetParam().change(c);
    std::vector<std::pair<WarningKind, Field>> found;
    for (const Warning& warning : Warnings(c)) {
        found.emplace_back(warning.kind, warning.field);
        if (warning.kind == WarningKind::UnreadableColors) {
            // Strictly below the minimum: a ratio equal to it counts as readable, so a warning at
            // that value fails the test.
            EXPECT_LT(warning.ratio, kMinimumReadableContrast);
        }
    }
    // A missing, surplus or repeated warning fails here, and so do the right warnings in another
    // order.
    EXPECT_EQ(found, GetParam().expected);
}

const Field kColors{Field::Kind::Colors};

INSTANTIATE_TEST_SUITE_P(
    Configurations, WarningsTest,
    testing::Values(WarningCase{"startValues", [](BootConfiguration&) {}, {}},
                    WarningCase{"blackOnBlack",
                                [](BootConfiguration& c) {
                                    c.BackgroundColor = {0, 0, 0};
                                },
                                {{WarningKind::UnreadableColors, kColors}}},
                    // White on grey 18 is 3.01:1, readable; on grey 19, one step lighter, 2.72:1.
                    WarningCase{"greysJustReadable",
                                [](BootConfiguration& c) {
                                    c.TextColor = {31, 31, 31};
                                    c.BackgroundColor = {18, 18, 18};
                                },
                                {}},
                    WarningCase{"greysJustTooClose",
                                [](BootConfiguration& c) {
                                    c.TextColor = {31, 31, 31};
                                    c.BackgroundColor = {19, 19, 19};
                                },
                                {{WarningKind::UnreadableColors, kColors}}},
                    WarningCase{"controlInName2AndUndefinedByteInPath4",
                                [](BootConfiguration& c) {
                                    // Index 1 holds name 2 and index 3 path 4: the arrays count
                                    // from 0, NameOf and PathOf from 1.
                                    c.EntryNames[1] = "a\x1B";
                                    c.EntryPaths[3] = "\x81";
                                },
                                {{WarningKind::TextBreaksRule, NameOf(2)},
                                 {WarningKind::TextBreaksRule, PathOf(4)}}},
                    WarningCase{"textsBeforeColours",
                                [](BootConfiguration& c) {
                                    c.EntryPaths[0] = "tab\there";
                                    // Equal colours have a contrast of 1:1, whatever the start
                                    // values are, so this stays unreadable if those change.
                                    c.TextColor = c.BackgroundColor;
                                },
                                {{WarningKind::TextBreaksRule, PathOf(1)},
                                 {WarningKind::UnreadableColors, kColors}}}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace veltrane
