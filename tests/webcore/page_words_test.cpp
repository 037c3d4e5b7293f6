// SPDX-License-Identifier: MIT
// web/index.html's own words, which the page shows before its core has come and without
// JavaScript, against the core's: each text and name for screen readers is the one the core
// gives the page in English (PageWords, and Describe of the start values), so that a sentence
// changed in words/ cannot go stale in the page.
#include "format/configuration_fields.h"
#include "page_html.h"
#include "webcore/page_bridge.h"

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace veltrane {
namespace {

using Element = test::PageElement;

const std::vector<Element>& Elements() {
    return test::PageElements();
}

const Element& ById(const std::string& id) {
    for (const Element& e : Elements())
        if (e.attributes.contains("id") && e.attributes.at("id") == id)
            return e;
    static const Element none;
    ADD_FAILURE() << "web/index.html has no element " << id;
    return none;
}

std::vector<const Element*> Where(const std::string& key, const std::string& value) {
    std::vector<const Element*> found;
    for (const Element& e : Elements())
        if (e.attributes.contains(key) && e.attributes.at(key) == value)
            found.push_back(&e);
    return found;
}

std::string Attribute(const Element& e, const std::string& name) {
    return e.attributes.contains(name) ? e.attributes.at(name) : "(none)";
}

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \n");
    return first == std::string::npos
               ? ""
               : text.substr(first, text.find_last_not_of(" \n") + 1 - first);
}

const nlohmann::json& Words() {
    static const nlohmann::json words = nlohmann::json::parse(page::PageWords());
    return words;
}

TEST(PageWordsTest, theTitleCaptionLabelsAndButtonAreTheCores) {
    const nlohmann::json& w = Words();
    for (const Element& e : Elements()) {
        if (e.tag == "title") {
            EXPECT_EQ(Trimmed(e.text), w["caption"]);
        }
    }
    EXPECT_EQ(ById("Caption").text, w["caption"]);
    for (std::size_t i = 0; i < w["labels"].size(); ++i)
        EXPECT_EQ(ById("Label" + std::to_string(i + 1)).text, w["labels"][i]) << "Label" << i + 1;
    EXPECT_EQ(ById("Button1").text, w["button"]);
    EXPECT_EQ(ById("StaticText1").text, w["entries"][0]);
    // Each group's caption, the first element inside it.
    for (const auto& [group, i] : {std::pair{"RadioGroup1", 0}, {"RadioGroup2", 1}}) {
        const Element* legend = &ById(group) + 1;
        EXPECT_EQ(legend->tag, "legend") << group;
        EXPECT_EQ(legend->text, w["groups"][i]) << group;
    }
    EXPECT_EQ(ById("ForgetCard").text, w["forget"]);
    const std::vector<std::string> commands = {"open", "card", "make", "versions"};
    for (std::size_t i = 0; i < commands.size(); ++i) {
        const std::string id = std::string(1, static_cast<char>(std::toupper(commands[i][0]))) +
                               commands[i].substr(1) + "Command";
        EXPECT_EQ(ById(id).text, w[commands[i]]) << id;
    }
    EXPECT_EQ(ById("DoneCaption").text, w["done_caption"]);
    EXPECT_EQ(ById("DoneText").text, w["done"]);
    // Each box's button that closes it: OK, but for the list of earlier versions' Close.
    for (const Element* ok : Where("class", "box-ok"))
        EXPECT_EQ(ok->text,
                  Attribute(*ok, "id") == "CloseVersions" ? w["close_versions"] : w["ok"]);
    EXPECT_EQ(ById("OpenVersion").text, w["open_version"]);
}

TEST(PageWordsTest, eachControlsNameForScreenReadersIsTheCores) {
    const nlohmann::json& w = Words();
    // The edits and bars in the order of the table's fields, as the core names them.
    std::size_t edit = 0;
    for (const TextField& field : kTextFields)
        for (std::size_t i = 0; i < kUserEntries; ++i, ++edit) {
            const std::string id = "Edit" + std::to_string(field.firstEdit + static_cast<int>(i));
            EXPECT_EQ(Attribute(ById(id), "aria-label"), w["edits"][edit]) << id;
        }
    std::size_t bar = 0;
    for (const ColorField& field : kColorFields)
        for (std::size_t i = 0; i < kChannels.size(); ++i, ++bar) {
            const std::string id =
                "ScrollBar" + std::to_string(field.firstBar + static_cast<int>(i));
            EXPECT_EQ(Attribute(ById(id), "aria-label"), w["bars"][bar]) << id;
        }
    for (std::size_t i = 0; i < w["previews"].size(); ++i)
        EXPECT_EQ(Attribute(ById("Shape" + std::to_string(i + 1)), "aria-label"), w["previews"][i]);
    for (const auto& [field, marks] : {std::pair{kChoiceFields[0], "boot_default_marks"},
                                       {kChoiceFields[1], "selection_default_marks"}}) {
        const std::vector<const Element*> radios = Where("name", field.pageControl);
        ASSERT_EQ(radios.size(), w[marks].size()) << field.json;
        for (std::size_t i = 0; i < radios.size(); ++i) {
            EXPECT_EQ(Attribute(*radios[i], "aria-label"), w[marks][i]) << field.json << " " << i;
            // A radio's caption, where it has one, is its entry's name.
            const std::string caption = radios[i]->text;
            if (!caption.empty()) {
                EXPECT_EQ(caption, w["entries"][i + static_cast<std::size_t>(field.min)])
                    << field.json << " " << i;
            }
        }
    }
    EXPECT_EQ(Attribute(ById("MenuButton"), "aria-label"), w["menu"]);
    EXPECT_EQ(Attribute(ById("FormMenu"), "aria-label"), w["menu"]);
    EXPECT_EQ(Attribute(ById("PathList"), "aria-label"), w["card_files"]);
    EXPECT_EQ(Attribute(ById("Language"), "aria-label"), w["language"]);
}

// The bars' and previews' descriptions of the start values, as the core describes them.
TEST(PageWordsTest, theStartValuesAreDescribedAsTheCoreDescribesThem) {
    const nlohmann::json said = nlohmann::json::parse(page::Describe(page::Defaults()));
    std::size_t bar = 0;
    for (const ColorField& field : kColorFields)
        for (std::size_t i = 0; i < kChannels.size(); ++i, ++bar) {
            const Element& e =
                ById("ScrollBar" + std::to_string(field.firstBar + static_cast<int>(i)));
            EXPECT_EQ(Attribute(e, "aria-valuetext"), said["bars"][bar]);
            EXPECT_EQ(Attribute(e, "title"), said["bars"][bar]);
        }
    for (std::size_t i = 0; i < said["previews"].size(); ++i)
        EXPECT_EQ(Attribute(ById("Shape" + std::to_string(i + 1)), "aria-description"),
                  said["previews"][i]["words"]);
}

} // namespace
} // namespace veltrane
