// SPDX-License-Identifier: MIT
// The page's bridge called by name, as the page calls the module: JSON in, JSON out, and
// failures that cross by the name of their kind with the window's words.
#include "errors/file_error.h"
#include "errors/request_error.h"
#include "layout_cases.h"
#include "test_files.h"
#include "webcore/page_bridge.h"
#include "words/error_words.h"
#include "words/history_words.h"
#include "words/warning_words.h"

#include <cerrno>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace std::string_literals;

namespace veltrane {
namespace {

// Each case goes full circle: bytes to Read, the configuration it gives to Make, and back to
// bytes. Comparing the two ends shows that the JSON between them loses nothing the file holds,
// without fixing the JSON's shape here.
TEST(PageBridgeTest, makesTheBytesOfEveryLayoutCaseFromItsJson) {
    for (const test::LayoutCase& row : test::LayoutCases()) {
        SCOPED_TRACE(row.name);
        const nlohmann::json read = nlohmann::json::parse(page::Read(row.bytes, "boot.ini"));
        // Has to stop the case when the key is absent: read is const, and indexing a const
        // nlohmann object with a key it lacks is undefined behavior.
        ASSERT_TRUE(read.contains("configuration")) << read.dump();
        std::string bytes;
        // Make tells success by its return value and writes through its second argument, which is
        // streamed here so that a failing case logs what came back.
        ASSERT_TRUE(page::Make(read["configuration"].dump(), bytes)) << bytes;
        EXPECT_EQ(bytes, row.bytes);
    }
}

TEST(PageBridgeTest, defaultsAreTheWindowsStartValues) {
    // The reply goes to Make as it stands, its warnings key included, so the page can hand back
    // what it was given without cutting it down first.
    const nlohmann::json defaults = nlohmann::json::parse(page::Defaults());
    std::string bytes;
    ASSERT_TRUE(page::Make(defaults.dump(), bytes));
    EXPECT_EQ(bytes, test::DefaultBootIni());
    EXPECT_EQ(defaults["warnings"], nlohmann::json::array());
}

// An error as the window's box says it.
std::string BoxText(const Error& error) {
    // Expected texts are built with the functions of words/ and not spelled out, so rewording a
    // sentence needs no change here. What the tests pin down is which facts the bridge picks.
    return words::ErrorBoxText(words::Message(error));
}

// One request and the error it must come back as. The code is compared apart from the message;
// rows of kind "request" expect 0.
struct FailureCase {
    const char* name;
    std::string request;
    std::string kind;
    int code;
    std::string message;

    // GoogleTest finds this by argument-dependent lookup and prints the row's name; without it a
    // failing row could be shown as raw bytes.
    friend void PrintTo(const FailureCase& c, std::ostream* os) { *os << c.name; }
};

// What the browser says of a failure in words of its own, which must never reach the user.
constexpr char kBrowsersWords[] = "The operation was aborted.";

// A file the browser would not read (or write) for a DOMException of `name`, with the browser's
// own words beside it.
std::string Refused(const char* name, bool reading) {
    return nlohmann::json{
        {"name", name}, {"file", "boot.ini"}, {"reading", reading}, {"message", kBrowsersWords}}
        .dump();
}

// The request is made from name and reading alone; osError and step build just the expected
// sentence. A NotFoundError while reading, for example, must be worded like ENOENT at
// OpenForReading. Since reading and step are passed separately, a new row has to keep them in
// agreement.
FailureCase System(const char* caseName, const char* name, bool reading, int code, int osError,
                   FileStep step) {
    return {caseName, Refused(name, reading), "file", code,
            BoxText(FileError(osError, step, "boot.ini"))};
}

// There is no errno to word here, so the expected error is built from named facts. The step
// follows from reading, while the code is 1117 in both directions.
FailureCase Stopped(const char* caseName, const char* name, bool reading) {
    return {caseName, Refused(name, reading), "file", 1117,
            BoxText(FileError({.problem = FileProblem::StoppedByBrowser,
                               .step = reading ? FileStep::Read : FileStep::Write,
                               .file = "boot.ini"}))};
}

class PageFailureTest : public testing::TestWithParam<FailureCase> {};

// The row that leaves out reading expects the words of a write, and the row with 1 for it expects
// a request error: the flag may be absent, but when present it must be a boolean.
TEST_P(PageFailureTest, crossesByKindWithTheWindowsWords) {
    const nlohmann::json reply = nlohmann::json::parse(page::FileFailure(GetParam().request));
    // An error may stand under an "error" key or be the whole reply; taking either shape lets one
    // test serve the file failures and the malformed requests.
    const nlohmann::json error = reply.contains("error") ? reply["error"] : reply;
    EXPECT_EQ(error["kind"], GetParam().kind);
    EXPECT_EQ(error["code"], GetParam().code);
    EXPECT_EQ(error["message"], GetParam().message);
    EXPECT_EQ(error["message"].get<std::string>().find(kBrowsersWords), std::string::npos);
}

// Each name the File System Access API and FileReader give, as the facts of the same failure on
// a disk where the words have them; the others as the browser stopping the step.
INSTANTIATE_TEST_SUITE_P(
    Files, PageFailureTest,
    testing::Values(
        System("denied", "NotAllowedError", false, 5, EACCES, FileStep::OpenForWriting),
        System("deniedReading", "NotAllowedError", true, 5, EACCES, FileStep::OpenForReading),
        System("insecure", "SecurityError", false, 5, EACCES, FileStep::OpenForWriting),
        System("unreadable", "NotReadableError", true, 5, EACCES, FileStep::Read),
        System("gone", "NotFoundError", true, 2, ENOENT, FileStep::OpenForReading),
        System("goneWriting", "NotFoundError", false, 2, ENOENT, FileStep::OpenForWriting),
        System("aFolder", "TypeMismatchError", true, 5, EISDIR, FileStep::OpenForReading),
        // A full card in a browser is a QuotaExceededError: the window would say "Disk full".
        System("cardFull", "QuotaExceededError", false, 101, ENOSPC, FileStep::Write),
        System("changedMeanwhile", "InvalidStateError", false, 32, EBUSY, FileStep::Write),
        System("locked", "NoModificationAllowedError", false, 32, EBUSY, FileStep::Write),
        Stopped("aborted", "AbortError", false), Stopped("abortedReading", "AbortError", true),
        Stopped("anythingElse", "UnknownError", false),
        FailureCase{"writingWhenNotSaid", R"({"name": "QuotaExceededError", "file": "boot.ini"})",
                    "file", 101, BoxText(FileError(ENOSPC, FileStep::Write, "boot.ini"))},
        FailureCase{"malformedRequest", R"({"file": "boot.ini"})", "request", 0,
                    BoxText(RequestError("name", "a text"))},
        FailureCase{"readingNotAFlag", R"({"name": "AbortError", "file": "b", "reading": 1})",
                    "request", 0, BoxText(RequestError("reading", "true or false"))}),
    [](const auto& info) { return info.param.name; });

TEST(PageBridgeTest, aFileThatIsNoBootIniComesBackAsAFormatError) {
    // The expected sentence is built with bad.ini, the name handed to Read, so a bridge that put a
    // fixed boot.ini in its errors would fail here.
    const nlohmann::json reply = nlohmann::json::parse(page::Read("zz\r\n", "bad.ini"));
    EXPECT_EQ(reply["error"]["kind"], "format");
    EXPECT_EQ(reply["error"]["message"],
              test::NotABootIniText("bad.ini", 1, Expected::SelectionDefaultLetter, 'z'));
}

TEST(PageBridgeTest, describesBarsPreviewsAndWarningsOfTheValues) {
    nlohmann::json values = nlohmann::json::parse(page::Defaults());
    // The bars run through one color's three channels and then the other's, so bars[5] is the
    // background's blue and previews[1] the background. Its channel value 1 of 31 comes out as 8
    // in the CSS color.
    values["background_color"] = {{"red", 0}, {"green", 0}, {"blue", 1}};
    const nlohmann::json said = nlohmann::json::parse(page::Describe(values.dump()));
    EXPECT_EQ(said["bars"][5], "Blue 1 of 31");
    EXPECT_EQ(said["previews"][1]["color"], "rgb(0, 0, 8)");
    EXPECT_EQ(said["previews"][1]["words"], "Red 0, green 0, blue 1 of 31");
    // The start values carry no warnings, as the test of Defaults checks, so this one comes from
    // the background set above.
    ASSERT_EQ(said["warnings"].size(), 1u);
}

TEST(PageBridgeTest, arrangesARadioGroupAsTheWindowDoes) {
    const nlohmann::json rects = nlohmann::json::parse(
        page::Arrange(R"({"count": 9, "columns": 1, "width": 329, "height": 385,
                          "text_height": 13})"));
    ASSERT_EQ(rects.size(), 9u);
    // An error in the row height would add up in the last row, so that one is checked. With rows
    // of 40, the eight above it take 320 of its top of 337, and its bottom edge is at 377, 8 short
    // of the height 385.
    EXPECT_EQ(rects[8],
              nlohmann::json({{"left", 8}, {"top", 337}, {"width", 319}, {"height", 40}}));
}

// A card as the page lists it: the root and gpmm known, games not yet, broken unreadable.
nlohmann::json CardListing() {
    // A folder's state is told by its key in the listing: an array holds its entries, null means
    // it could not be read, and no key, as for Games, means it is not listed yet. The empty key is
    // the root.
    const auto entry = [](const char* name, bool folder) {
        return nlohmann::json{{"name", name}, {"folder", folder}};
    };
    // nlohmann turns a braced list into an object when each element is a pair that starts with a
    // string, as here. The inner lists hold objects, so they stay arrays.
    return {{"",
             {entry("GPMM", true), entry("Games", true), entry("Broken", true),
              entry("boot.ini", false), entry("readme.fxe", false)}},
            {"GPMM", {entry("GPFM.FXE", false), entry("pclink.fxe", false), entry("Comi", true)}},
            {"Broken", nullptr}};
}

// What entry 2's mark says of a file the card "card" lacks.
std::string MissingInEntry2(const std::string& path) {
    // Entries count from one in the fields, so entry 2 is index 1 in the request's paths and in
    // the reply's entries.
    return words::Sentence(
        {.kind = WarningKind::NotOnCard, .field = PathOf(2), .path = path, .root = "card"});
}

// onCard is JSON and not a bool because the answer has three values: true, false, and null where
// the listings cannot tell or the path names no file on the card.
struct CardCheckCase {
    const char* name;
    std::string path;
    nlohmann::json onCard;
    std::string words;
    std::vector<std::string> toList;

    friend void PrintTo(const CardCheckCase& c, std::ostream* os) { *os << c.name; }
};

class PageCardCheckTest : public testing::TestWithParam<CardCheckCase> {};

// Each case stands in entry 2; the other entries hold paths that need nothing listed.
TEST_P(PageCardCheckTest, answersAsTheWindowsMarksDo) {
    const nlohmann::json request = {
        {"paths", {"", GetParam().path, "c:\\other.fxe", "gp:\\GPMM\\pclink.fxe"}},
        {"root", "card"},
        {"folders", CardListing()}};
    const nlohmann::json reply = nlohmann::json::parse(page::CardCheck(request.dump()));
    ASSERT_TRUE(reply.contains("entries")) << reply.dump();
    EXPECT_EQ(reply["entries"][1]["on_card"], GetParam().onCard);
    EXPECT_EQ(reply["entries"][1]["words"], GetParam().words);
    // The other three paths need no listing, so this holds exactly what the case's own path asks
    // for.
    EXPECT_EQ(reply["to_list"], nlohmann::json(GetParam().toList));
    for (const int other : {0, 2})
        EXPECT_EQ(reply["entries"][other], nlohmann::json({{"on_card", nullptr}, {"words", ""}}));
    EXPECT_EQ(reply["entries"][3], nlohmann::json({{"on_card", true}, {"words", ""}}));
}

// Names match without regard to case, and the entry's kind counts: Comi is listed but is a folder,
// so as a file it is missing. For gp:\games\a\b.fxe only Games is asked for, in the card's
// spelling, since nothing below it can be known before it is listed.
INSTANTIATE_TEST_SUITE_P(
    Paths, PageCardCheckTest,
    testing::Values(
        CardCheckCase{"onCardInAnyCase", "GP:\\gpmm\\gpfm.fxe", true, "", {}},
        CardCheckCase{"missing",
                      "gp:\\gpmm\\os9xgp.fxe",
                      false,
                      MissingInEntry2("gp:\\gpmm\\os9xgp.fxe"),
                      {}},
        CardCheckCase{
            "aFolderIsNoFile", "gp:\\gpmm\\comi", false, MissingInEntry2("gp:\\gpmm\\comi"), {}},
        CardCheckCase{"aFileIsNoFolder",
                      "gp:\\readme.fxe\\x.fxe",
                      false,
                      MissingInEntry2("gp:\\readme.fxe\\x.fxe"),
                      {}},
        CardCheckCase{"aFolderYetToList", "gp:\\games\\a\\b.fxe", nullptr, "", {"Games"}},
        // A folder that could not be listed is never asked for again: no answer, no mark.
        CardCheckCase{"anUnreadableFolder", "gp:\\broken\\x.fxe", nullptr, "", {}},
        CardCheckCase{"noCardPath", "\\gpmm\\gpfm.fxe", nullptr, "", {}},
        CardCheckCase{"theCardItself", "gp:\\", nullptr, "", {}}),
    [](const auto& info) { return info.param.name; });

TEST(PageBridgeTest, checksNothingUntilTheRootIsListed) {
    const nlohmann::json request = {{"paths", {"gp:\\a.fxe", "gp:\\b\\c.fxe", "", "x"}},
                                    {"root", "card"},
                                    {"folders", {{"x", nullptr}}}};
    const nlohmann::json reply = nlohmann::json::parse(page::CardCheck(request.dump()));
    // Two of the paths lie on the card and both wait for the root, yet it is asked for once.
    // Folder b is not asked for, as only the root's listing can show that it exists.
    EXPECT_EQ(reply["to_list"], nlohmann::json({""}));
    for (const auto& entry : reply["entries"])
        EXPECT_EQ(entry["on_card"], nullptr);
}

// The card's line counts the files of every folder listed, none of the folders, and says one file
// as one.
TEST(PageBridgeTest, namesTheCardWithTheFilesListed) {
    const auto line = [](const nlohmann::json& folders) {
        const nlohmann::json request = {
            {"paths", {"", "", "", ""}}, {"root", "GP32 card"}, {"folders", folders}};
        return nlohmann::json::parse(page::CardCheck(request.dump()))["card"];
    };
    // The four are boot.ini and readme.fxe in the root and GPFM.FXE and pclink.fxe in GPMM; the
    // unreadable Broken adds none.
    EXPECT_EQ(line(CardListing()), "Card: GP32 card, 4 files");
    // The extra pair of braces keeps the single entry inside an array.
    EXPECT_EQ(line({{"", {{{"name", "boot.ini"}, {"folder", false}}}}}), "Card: GP32 card, 1 file");
    // An explicit empty object is needed, because empty braces would make a JSON null.
    EXPECT_EQ(line(nlohmann::json::object()), "Card: GP32 card, 0 files");
}

// toList is null or one folder's name, not a list as in the card check: a typed text leads into a
// single folder.
struct CompletionCase {
    const char* name;
    std::string typed;
    std::vector<std::string> proposals;
    nlohmann::json toList;

    friend void PrintTo(const CompletionCase& c, std::ostream* os) { *os << c.name; }
};

class PageCardCompletionTest : public testing::TestWithParam<CompletionCase> {};

TEST_P(PageCardCompletionTest, proposesTheCardsOwnSpelling) {
    const nlohmann::json request = {{"typed", GetParam().typed}, {"folders", CardListing()}};
    const nlohmann::json reply = nlohmann::json::parse(page::CardComplete(request.dump()));
    EXPECT_EQ(reply["proposals"], nlohmann::json(GetParam().proposals)) << reply.dump();
    EXPECT_EQ(reply["to_list"], GetParam().toList);
}

INSTANTIATE_TEST_SUITE_P(
    Typed, PageCardCompletionTest,
    testing::Values(
        CompletionCase{"aFolderInAnyCase", "gp:\\g", {"gp:\\Games\\", "gp:\\GPMM\\"}, nullptr},
        CompletionCase{"insideAFolder",
                       "gp:\\gpmm\\",
                       {"gp:\\GPMM\\Comi\\", "gp:\\GPMM\\GPFM.FXE", "gp:\\GPMM\\pclink.fxe"},
                       nullptr},
        CompletionCase{
            "onItsWayToACardPath",
            "GP",
            {"gp:\\boot.ini", "gp:\\Broken\\", "gp:\\Games\\", "gp:\\GPMM\\", "gp:\\readme.fxe"},
            nullptr},
        CompletionCase{"aFolderYetToList", "gp:\\games\\x", {}, "Games"},
        CompletionCase{"anUnreadableFolder", "gp:\\broken\\", {}, nullptr},
        CompletionCase{"noCardPath", "c:\\", {}, nullptr}),
    [](const auto& info) { return info.param.name; });

struct CardRequestCase {
    const char* name;
    std::string request;
    std::string message;

    friend void PrintTo(const CardRequestCase& c, std::ostream* os) { *os << c.name; }
};

class PageCardRequestTest : public testing::TestWithParam<CardRequestCase> {};

TEST_P(PageCardRequestTest, aMalformedRequestIsTheCoresRequestError) {
    // The word "typed" anywhere in the request chooses CardComplete, so a row meant for CardCheck
    // must not contain it.
    const nlohmann::json reply =
        nlohmann::json::parse(GetParam().request.find("typed") != std::string::npos
                                  ? page::CardComplete(GetParam().request)
                                  : page::CardCheck(GetParam().request));
    EXPECT_EQ(reply["error"]["kind"], "request");
    EXPECT_EQ(reply["error"]["message"], GetParam().message);
}

// The requests are raw strings, so the doubled backslash is JSON's own escape for one. An error
// inside a listing names the folder by its key, here the root's empty one.
INSTANTIATE_TEST_SUITE_P(
    Requests, PageCardRequestTest,
    testing::Values(
        CardRequestCase{"threePaths", R"({"paths": ["", "", ""], "root": "c", "folders": {}})",
                        BoxText(RequestError("paths", "a list of 4 texts"))},
        CardRequestCase{
            "anEntryWithoutItsKind", R"({"typed": "gp:\\", "folders": {"": [{"name": "a"}]}})",
            BoxText(RequestError("folders[\"\"]", "entries of a name and a folder flag"))},
        CardRequestCase{"noListings", R"({"typed": "gp:\\"})",
                        BoxText(RequestError("folders", "an object of listings"))}),
    [](const auto& info) { return info.param.name; });

// The page's earlier versions in the window's words: a line of what changed from one to the
// newest, a version the page could not read said to be damaged, and the store's refusal.
TEST(PageBridgeTest, listsEarlierVersionsAsTheWindowDoes) {
    // The same older version is built twice, as the core's structure for the expected line and as
    // JSON for the request; the two edits have to stay alike.
    BootConfiguration then = DefaultBootConfiguration();
    then.EntryNames[1] = "Snes";
    const nlohmann::json defaults = nlohmann::json::parse(page::Defaults());
    nlohmann::json older = defaults;
    older["entries"][1]["name"] = "Snes";
    const auto versions = [&](const nlohmann::json& version) {
        return nlohmann::json::parse(page::Versions(
            nlohmann::json({{"file", "boot.ini"}, {"now", defaults}, {"then", version}}).dump()));
    };
    const nlohmann::json reply = versions(older);
    EXPECT_EQ(reply["title"], words::VersionsTitle("boot.ini"));
    EXPECT_EQ(reply["none"], words::NoVersions("boot.ini"));
    // The order of arguments matters: the line tells the way from the older version to the newest.
    EXPECT_EQ(reply["line"], words::ChangesLine(then, DefaultBootConfiguration()));
    EXPECT_EQ(versions(nullptr)["line"], words::DamagedVersion());
    // A version equal to the newest still gets a line of its own.
    EXPECT_EQ(versions(defaults)["line"],
              words::ChangesLine(DefaultBootConfiguration(), DefaultBootConfiguration()));
    // A null version is accepted above, so what makes this request malformed is the lack of "now".
    EXPECT_EQ(nlohmann::json::parse(
                  page::Versions(R"({"file": "boot.ini", "then": null})"))["error"]["kind"],
              "request");
    // Only the full storage is told apart by its name; the flag is what the expected words are
    // built with.
    for (const auto& [name, full] :
         {std::pair{"QuotaExceededError", true}, {"SecurityError", false}})
        EXPECT_EQ(nlohmann::json::parse(page::VersionNotKept(
                      nlohmann::json({{"name", name}, {"file", "boot.ini"}}).dump()))["message"],
                  words::ErrorBoxText(words::NoVersionKeptByBrowser("boot.ini", full)))
            << name;
}

} // namespace
} // namespace veltrane
