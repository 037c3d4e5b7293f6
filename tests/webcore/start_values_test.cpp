// SPDX-License-Identifier: MIT
// The page's controls as web/index.html writes them, before the module comes: each field's
// control, range and start value against the table of fields and the window's start values.
#include "format/ansi_code_page.h"
#include "format/configuration_fields.h"
#include "page_html.h"

#include <gtest/gtest.h>
#include <map>
#include <vector>

namespace veltrane {

// Compares the inputs read from the page with the field tables and with
// DefaultBootConfiguration(), so that a control, a range or a start value changed on one side
// alone makes a test fail. Each of the three suites takes one table and runs once per row: it
// works out the name or the ids the row calls for, fetches the matching inputs through InputsWhere
// and compares their attributes as text. GoogleTest finds PrintTo by argument-dependent lookup, so
// the overloads stand in veltrane rather than in the unnamed namespace.
void PrintTo(const ChoiceField& field, std::ostream* os) {
    *os << field.json;
}
void PrintTo(const TextField& field, std::ostream* os) {
    *os << field.json;
}
void PrintTo(const ColorField& field, std::ostream* os) {
    *os << field.json;
}

namespace {

using Attributes = std::map<std::string, std::string>;

// Every <input> of the page, in order, with its attributes.
const std::vector<Attributes>& PageInputs() {
    // Filled on the first call and kept for the whole run, so the page's elements are filtered
    // once and the reference stays valid for every later caller.
    static const std::vector<Attributes> inputs = [] {
        std::vector<Attributes> found;
        for (const test::PageElement& e : test::PageElements())
            if (e.tag == "input")
                found.push_back(e.attributes);
        return found;
    }();
    return inputs;
}

// Copies the matches in page order, and the radio test relies on that order when it pairs index
// with value. The match is exact, and contains() comes first because at() throws for an input
// without the attribute.
std::vector<Attributes> InputsWhere(const std::string& key, const std::string& value) {
    std::vector<Attributes> found;
    for (const Attributes& input : PageInputs())
        if (input.contains(key) && input.at(key) == value)
            found.push_back(input);
    return found;
}

TEST(PageStartValuesTest, thePageIsRead) {
    ASSERT_FALSE(PageInputs().empty()) << "web/index.html has no input";
}

class ChoiceStartTest : public testing::TestWithParam<ChoiceField> {};

TEST_P(ChoiceStartTest, radiosCoverTheRangeWithTheStartValueChecked) {
    const ChoiceField& field = GetParam();
    const std::vector<Attributes> radios = InputsWhere("name", field.pageControl);
    // The range includes both ends: 0 to 3 needs four radios.
    ASSERT_EQ(radios.size(), static_cast<std::size_t>(field.max - field.min + 1)) << field.json;
    const int start = DefaultBootConfiguration().*field.value;
    for (std::size_t i = 0; i < radios.size(); ++i) {
        EXPECT_EQ(radios[i].at("type"), "radio") << field.json;
        // The radios' values count from 0 whatever field.min is. With min 1 and a start value of
        // 3, the radio of value 2 is the one that must be checked.
        EXPECT_EQ(radios[i].at("value"), std::to_string(i)) << field.json;
        EXPECT_EQ(radios[i].contains("checked"), static_cast<int>(i) == start - field.min)
            << field.json << ": radio " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, ChoiceStartTest, testing::ValuesIn(kChoiceFields),
                         [](const auto& info) { return std::string(info.param.json); });

class TextStartTest : public testing::TestWithParam<TextField> {};

TEST_P(TextStartTest, eachEntrysEditHoldsItsStartText) {
    const TextField& field = GetParam();
    const BootConfiguration defaults = DefaultBootConfiguration();
    // Refers into defaults, which therefore has to stay alive through the loop.
    const auto& start = defaults.*field.texts;
    for (std::size_t i = 0; i < kUserEntries; ++i) {
        // The ids of a field's edits are consecutive: a firstEdit of 5 puts the third entry, i =
        // 2, in Edit7.
        const std::string id = "Edit" + std::to_string(field.firstEdit + static_cast<int>(i));
        const std::vector<Attributes> edits = InputsWhere("id", id);
        ASSERT_EQ(edits.size(), 1u) << field.json << " of entry " << i + 1 << ": " << id;
        EXPECT_EQ(edits[0].at("value"), AnsiToUtf8(start[i]))
            << field.json << " of entry " << i + 1 << ": " << id;
        // The page's card checks and completes the edits it marks as paths, and only those.
        EXPECT_EQ(edits[0].at("class") == "edit path", field.field == Field::Kind::EntryPath)
            << id << "'s class " << edits[0].at("class");
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, TextStartTest, testing::ValuesIn(kTextFields),
                         [](const auto& info) { return std::string(info.param.json); });

class ColorStartTest : public testing::TestWithParam<ColorField> {};

TEST_P(ColorStartTest, eachChannelsBarHoldsItsStartValue) {
    const ColorField& field = GetParam();
    const ColorChannels start = DefaultBootConfiguration().*field.color;
    for (std::size_t i = 0; i < kChannels.size(); ++i) {
        // Bars are numbered like the edits, and i also indexes kChannels and kChannelJson, so
        // these two must keep the same channel order.
        const std::string id = "ScrollBar" + std::to_string(field.firstBar + static_cast<int>(i));
        const std::vector<Attributes> bars = InputsWhere("id", id);
        ASSERT_EQ(bars.size(), 1u) << field.json << "." << kChannelJson[i] << ": " << id;
        EXPECT_EQ(bars[0].at("type"), "range") << id;
        EXPECT_EQ(bars[0].at("min"), "0") << field.json << "." << kChannelJson[i];
        EXPECT_EQ(bars[0].at("max"), std::to_string(kChannelMax))
            << field.json << "." << kChannelJson[i];
        EXPECT_EQ(bars[0].at("value"), std::to_string(start.*kChannels[i]))
            << field.json << "." << kChannelJson[i] << ": " << id;
    }
}

INSTANTIATE_TEST_SUITE_P(Fields, ColorStartTest, testing::ValuesIn(kColorFields),
                         [](const auto& info) { return std::string(info.param.json); });

} // namespace
} // namespace veltrane
