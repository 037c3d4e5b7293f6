// SPDX-License-Identifier: MIT
// The one JSON shape: what it holds, read back by another JSON library, and the way back from
// JSON to a configuration for every layout case, with the field at fault named.
#include "errors/request_error.h"
#include "format/warnings.h"
#include "json/configuration_json.h"
#include "layout_cases.h"
#include "words/error_words.h"
#include "words/warning_words.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace std::string_literals;

namespace veltrane {
namespace {

// Tests the JSON form of a configuration in both directions. Shape writes a configuration with its
// own warnings through ConfigurationJson and parses the text with nlohmann::json, so the checks do
// not rest on the reader under test. The way back goes through ConfigurationFromJson: once for the
// layout cases, which must come back equal, and once for JSON spoiled in one spot, which must
// raise a RequestError. Tests that need warnings about a card call ConfigurationJson directly,
// because Shape passes only what Warnings finds.
nlohmann::json Shape(const BootConfiguration& c, const JsonSource& source = {}) {
    return nlohmann::json::parse(ConfigurationJson(c, Warnings(c), source));
}

TEST(ConfigurationJsonTest, holdsEveryValueAndTheFactsOfEachWarning) {
    BootConfiguration c = DefaultBootConfiguration();
    // Two things in one name: byte 0xE9 must come out as U+00E9, and the control character 0x1B
    // must cause the first of the two warnings below.
    c.EntryNames[0] = "Caf\xE9\x1B";
    c.BackgroundColor = {0, 0, 1};
    const nlohmann::json json = Shape(c, {"card/boot.ini", BootIniLayout{124, false, true}});
    EXPECT_EQ(json["file"], "card/boot.ini");
    EXPECT_EQ(json["boot_default"],
              nlohmann::json({{"value", 0}, {"letter", "z"}, {"entry", "Boot selector"}}));
    EXPECT_EQ(json["selection_default"]["entry"], "European firmware");
    // An ASSERT, since indexing a const nlohmann::json array past its end is undefined and the
    // loop relies on eight entries.
    ASSERT_EQ(json["entries"].size(), 8u);
    for (int k = 1; k <= 8; ++k) {
        const auto& entry = json["entries"][static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(entry["number"], k);
        // The device's own entries, and only they, are fixed.
        EXPECT_EQ(entry["fixed"], k > 4) << k;
        EXPECT_EQ(entry["name"].is_null(), k > 4) << k;
    }
    EXPECT_EQ(json["entries"][0]["name"], "Caf\u00e9\x1B");
    EXPECT_EQ(json["entries"][3]["path"], "gp:\\gpmm\\os9xgp.fxe");
    EXPECT_EQ(json["background_color"]["device_word"], 3);
    EXPECT_EQ(json["layout"]["text_length"], 124);
    ASSERT_EQ(json["warnings"].size(), 2u);
    EXPECT_EQ(json["warnings"][0]["kind"], "text_breaks_rule");
    EXPECT_EQ(json["warnings"][0]["field"], nlohmann::json({{"kind", "entry_name"}, {"entry", 1}}));
    EXPECT_EQ(json["warnings"][0]["facts"]["fault"], "control_character");
    EXPECT_EQ(json["warnings"][0]["facts"]["character"], 27);
    EXPECT_EQ(json["warnings"][1]["kind"], "unreadable_colors");
    EXPECT_EQ(json["warnings"][1]["facts"]["minimum"], 3.0);
    EXPECT_EQ(json["warnings"][1]["message"], words::Sentence(Warnings(c).at(1)));
}

TEST(ConfigurationJsonTest, saysWhichEntriesAreOnTheCardWhereOneIsKnown) {
    const BootConfiguration c = DefaultBootConfiguration();
    const std::array<OnCard, kUserEntries> onCard = {OnCard::Yes, OnCard::No, OnCard::Unknown,
                                                     OnCard::No};
    // The states go in twice: CardWarnings turns them into warnings, and the source gives each
    // entry its on_card value.
    const nlohmann::json json = nlohmann::json::parse(
        ConfigurationJson(c, CardWarnings(c, onCard, "/media/card"), {{}, {}, onCard}));
    const nlohmann::json none = nullptr;
    std::vector<nlohmann::json> said;
    for (const auto& entry : json["entries"])
        said.push_back(entry["on_card"]);
    EXPECT_EQ(said,
              (std::vector<nlohmann::json>{true, false, none, false, none, none, none, none}));
    // Only OnCard::No warns: entries 2 and 4 do, while entry 3, which is Unknown, gives null above
    // and no warning.
    ASSERT_EQ(json["warnings"].size(), 2u);
    EXPECT_EQ(json["warnings"][0]["kind"], "not_on_card");
    EXPECT_EQ(json["warnings"][0]["field"], nlohmann::json({{"kind", "entry_path"}, {"entry", 2}}));
    EXPECT_EQ(json["warnings"][0]["facts"],
              nlohmann::json({{"path", "gp:\\gpmm\\pclink.fxe"}, {"root", "/media/card"}}));
    // No card known: nothing is said either way.
    const nlohmann::json unknown = Shape(c);
    for (const auto& entry : unknown["entries"])
        EXPECT_TRUE(entry["on_card"].is_null());
}

TEST(ConfigurationJsonTest, aCardThatCouldNotBeReadIsAWarningWithItsFacts) {
    const BootConfiguration c = DefaultBootConfiguration();
    // The folder GPMM is reported in the device's notation as gp:\GPMM, while the root stays the
    // path it was given.
    const Warning warning = CardUnreadableWarning("/media/card", {"GPMM"}, EACCES);
    const nlohmann::json json = nlohmann::json::parse(ConfigurationJson(c, {warning}, {}));
    ASSERT_EQ(json["warnings"].size(), 1u);
    EXPECT_EQ(json["warnings"][0]["kind"], "card_unreadable");
    EXPECT_EQ(json["warnings"][0]["field"], nlohmann::json({{"kind", "card"}}));
    EXPECT_EQ(
        json["warnings"][0]["facts"],
        nlohmann::json({{"folder", "gp:\\GPMM"}, {"root", "/media/card"}, {"os_error", EACCES}}));
    EXPECT_EQ(json["warnings"][0]["message"], words::Sentence(warning));
}

TEST(ConfigurationJsonTest, aFileNameThatIsNotUtf8StaysValidJson) {
    // The byte 0xFF never occurs in UTF-8 and parse throws on invalid UTF-8, so reaching the next
    // line already shows valid output. The escape ends at the o because that is no hex digit; a
    // letter from a to f there would be taken into it.
    const nlohmann::json json = Shape(DefaultBootConfiguration(), {"b\xFFoot.ini"s, {}});
    EXPECT_EQ(json["file"], "b\uFFFDoot.ini");
    // Without a layout the key is left out, not set to null.
    EXPECT_FALSE(json.contains("layout"));
    // A card's folder name is said in the warning's facts and in its sentence.
    const BootConfiguration c = DefaultBootConfiguration();
    const std::array<OnCard, kUserEntries> onCard = {OnCard::No, OnCard::Yes, OnCard::Yes,
                                                     OnCard::Yes};
    const nlohmann::json warned = nlohmann::json::parse(
        ConfigurationJson(c, CardWarnings(c, onCard, "/media/c\xFFrd"), {{}, {}, onCard}));
    EXPECT_EQ(warned["warnings"][0]["facts"]["root"], "/media/c\uFFFDrd");
    EXPECT_NE(warned["warnings"][0]["message"].get<std::string>().find("/media/c\uFFFDrd"),
              std::string::npos);
}

class JsonRoundTripTest : public testing::TestWithParam<test::LayoutCase> {};

// What the shape says of a configuration sets that configuration again, whatever its texts:
// even bytes the rule refuses come back as they were.
TEST_P(JsonRoundTripTest, theShapeReadsBackToTheSameConfiguration) {
    const BootConfiguration& c = GetParam().configuration;
    // Written without warnings or a source, so the reader has to manage with the values alone.
    EXPECT_EQ(ConfigurationFromJson(ConfigurationJson(c, {})), c);
}

// The names become parts of test names, so GoogleTest wants them unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Layouts, JsonRoundTripTest, testing::ValuesIn(test::LayoutCases()),
                         [](const auto& info) { return info.param.name; });

struct RequestCase {
    const char* name;
    std::function<void(nlohmann::json&)> spoil;
    // Paths count entries from 0, as JSON arrays do: entries[2].name belongs to entry 3.
    std::string field, expected; // what the error names; words/ says the rest

    friend void PrintTo(const RequestCase& c, std::ostream* os) { *os << c.name; }
};

class MalformedRequestTest : public testing::TestWithParam<RequestCase> {};

TEST_P(MalformedRequestTest, namesTheFieldAtFault) {
    nlohmann::json json = nlohmann::json::parse(ConfigurationJson(DefaultBootConfiguration(), {}));
    GetParam().spoil(json);
    try {
        ConfigurationFromJson(json.dump());
        // Without this a spoiled request that is accepted would pass unnoticed. An exception of
        // another type is not caught here, and GoogleTest reports it as a failure.
        FAIL() << "accepted";
    } catch (const RequestError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::Request);
        EXPECT_EQ(error.field(), GetParam().field);
        EXPECT_EQ(error.expected(), GetParam().expected);
    }
}

// 32 and 0 are the nearest values outside 0..31 and 1..8, so these two cases pin the limits
// themselves.
INSTANTIATE_TEST_SUITE_P(
    Requests, MalformedRequestTest,
    testing::Values(
        RequestCase{"channelTooLarge", [](nlohmann::json& j) { j["text_color"]["green"] = 32; },
                    "text_color.green", "a whole number 0..31"},
        RequestCase{"selectionDefaultZero",
                    [](nlohmann::json& j) { j["selection_default"]["value"] = 0; },
                    "selection_default.value", "a whole number 1..8"},
        RequestCase{"nameMissing", [](nlohmann::json& j) { j["entries"][2].erase("name"); },
                    "entries[2].name", "present"},
        RequestCase{"pathNotText", [](nlohmann::json& j) { j["entries"][0]["path"] = 7; },
                    "entries[0].path", "a text"},
        RequestCase{"notAnObject", [](nlohmann::json& j) { j = nlohmann::json::array(); },
                    "the request", "a JSON object"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace veltrane
