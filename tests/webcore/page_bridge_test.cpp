// SPDX-License-Identifier: MIT
// The page's bridge called by name, as the page calls the module: JSON in, JSON out, and
// failures that cross by the name of their kind with the window's words.
#include "layout_cases.h"
#include "test_files.h"
#include "webcore/page_bridge.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace std::string_literals;

namespace veltrane {
namespace {

TEST(PageBridgeTest, makesTheBytesOfEveryLayoutCaseFromItsJson) {
    for (const test::LayoutCase& row : test::LayoutCases()) {
        SCOPED_TRACE(row.name);
        const nlohmann::json read = nlohmann::json::parse(page::Read(row.bytes, "boot.ini"));
        ASSERT_TRUE(read.contains("configuration")) << read.dump();
        std::string bytes;
        ASSERT_TRUE(page::Make(read["configuration"].dump(), bytes)) << bytes;
        EXPECT_EQ(bytes, row.bytes);
    }
}

TEST(PageBridgeTest, defaultsAreTheWindowsStartValues) {
    const nlohmann::json defaults = nlohmann::json::parse(page::Defaults());
    std::string bytes;
    ASSERT_TRUE(page::Make(defaults.dump(), bytes));
    EXPECT_EQ(bytes, test::DefaultBootIni());
    EXPECT_EQ(defaults["warnings"], nlohmann::json::array());
}

struct FailureCase {
    const char* name;
    std::string request;
    std::string kind;
    int code;
    std::string message;

    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

class PageFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(PageFailureTest, crossesByKindWithTheWindowsWords) {
    const nlohmann::json reply = nlohmann::json::parse(page::WriteError(GetParam().request));
    const nlohmann::json error = reply.contains("error") ? reply["error"] : reply;
    EXPECT_EQ(error["kind"], GetParam().kind);
    EXPECT_EQ(error["code"], GetParam().code);
    EXPECT_EQ(error["message"], GetParam().message);
}

INSTANTIATE_TEST_SUITE_P(
    Saves, PageFailureTest,
    testing::Values(
        FailureCase{"permissionDenied",
                    R"({"name": "NotAllowedError", "file": "boot.ini", "message": "no"})", "file",
                    5, "File access denied: you have no permission to write boot.ini."},
        // A full card in a browser is a QuotaExceededError: the window would say "Disk full".
        FailureCase{"cardFull", R"({"name": "QuotaExceededError", "file": "boot.ini"})", "file",
                    101, "Disk full: there is no space left on the disk for boot.ini."},
        FailureCase{"anythingElse",
                    R"({"name": "UnknownError", "file": "boot.ini", "message": "It broke"})",
                    "file", 1117, "I/O error 1117: It broke while writing boot.ini."},
        FailureCase{"malformedRequest", R"({"file": "boot.ini"})", "request", 0,
                    "The page's request is not one the core reads: name should be a text."}),
    [](const auto& info) { return info.param.name; });

TEST(PageBridgeTest, aFileThatIsNoBootIniComesBackAsAFormatError) {
    const nlohmann::json reply = nlohmann::json::parse(page::Read("zz\r\n", "bad.ini"));
    EXPECT_EQ(reply["error"]["kind"], "format");
    EXPECT_EQ(reply["error"]["message"],
              "Not a boot.ini: at byte 1 of bad.ini, expected the selection default entry letter "
              "(a..h), found 'z'");
}

TEST(PageBridgeTest, describesBarsPreviewsAndWarningsOfTheValues) {
    nlohmann::json values = nlohmann::json::parse(page::Defaults());
    values["background_color"] = {{"red", 0}, {"green", 0}, {"blue", 1}};
    const nlohmann::json said = nlohmann::json::parse(page::Describe(values.dump()));
    EXPECT_EQ(said["bars"][5], "Blue 1 of 31");
    EXPECT_EQ(said["previews"][1]["color"], "rgb(0, 0, 8)");
    EXPECT_EQ(said["previews"][1]["words"], "Red 0, green 0, blue 1 of 31");
    ASSERT_EQ(said["warnings"].size(), 1u);
}

TEST(PageBridgeTest, arrangesARadioGroupAsTheWindowDoes) {
    const nlohmann::json rects = nlohmann::json::parse(
        page::Arrange(R"({"count": 9, "columns": 1, "width": 329, "height": 385,
                          "text_height": 13})"));
    ASSERT_EQ(rects.size(), 9u);
    EXPECT_EQ(rects[8],
              nlohmann::json({{"left", 8}, {"top", 337}, {"width", 319}, {"height", 40}}));
}

} // namespace
} // namespace veltrane
