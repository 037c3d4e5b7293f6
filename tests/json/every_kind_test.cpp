// SPDX-License-Identifier: MIT
// Every kind of warning and of failure has its words, a name in the JSON other than "unknown",
// and a place where it shows. The kinds are walked by switches the compiler checks, so that a
// kind added without its row here fails the tests' build (warnings are errors there).
#include "errors/file_error.h"
#include "errors/format_error.h"
#include "errors/request_error.h"
#include "format/warnings.h"
#include "json/configuration_json.h"
#include "words/error_words.h"
#include "words/warning_words.h"

#include <gtest/gtest.h>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace veltrane {
namespace {

// A warning of each kind with facts it may hold, and where the window and the page show it;
// veltrane-cli's check and show --json give every one.
struct WarningRow {
    Warning warning;
    WarningDisplay display;
};

std::vector<WarningRow> EveryWarning() {
    std::vector<WarningRow> rows;
    for (int k = 0;; ++k) {
        const auto kind = static_cast<WarningKind>(k);
        switch (kind) {
        case WarningKind::UnreadableColors:
            rows.push_back({{.kind = kind, .field = {.kind = Field::Kind::Colors}, .ratio = 1.2},
                            {.onLine = true}});
            continue;
        case WarningKind::TextBreaksRule:
            rows.push_back({{.kind = kind,
                             .field = NameOf(2),
                             .problem = {TextFault::ControlCharacter, 1, U'\x1B', 0x1B, true}},
                            {.onLine = true, .onOpening = true}});
            continue;
        case WarningKind::NotOnCard:
            rows.push_back({{.kind = kind, .field = PathOf(3), .path = "gp:\\x.fxe", .root = "/c"},
                            {.onPathMark = true}});
            continue;
        case WarningKind::CardUnreadable:
            // The window and the page leave the entries it concerns unmarked instead.
            rows.push_back({{.kind = kind,
                             .field = {.kind = Field::Kind::Card},
                             .path = "gp:\\gpmm",
                             .root = "/c",
                             .osError = EACCES},
                            {}});
            continue;
        }
        return rows;
    }
}

TEST(EveryKindTest, everyWarningHasItsWordsItsJsonNameAndItsPlace) {
    const std::vector<WarningRow> rows = EveryWarning();
    ASSERT_FALSE(rows.empty());
    for (const WarningRow& row : rows) {
        const Warning& warning = row.warning;
        SCOPED_TRACE(static_cast<int>(warning.kind));
        EXPECT_FALSE(words::Sentence(warning).empty());
        EXPECT_EQ(words::Sentence(warning).find("%"), std::string::npos);
        EXPECT_FALSE(words::CheckLine(warning).empty());
        const auto json = nlohmann::json::parse(
            ConfigurationJson(DefaultBootConfiguration(), {warning}))["warnings"][0];
        EXPECT_NE(json["kind"], "unknown");
        EXPECT_NE(json["field"]["kind"], "unknown");
        EXPECT_FALSE(json["facts"].empty());
        EXPECT_EQ(json["message"], words::Sentence(warning));
        const WarningDisplay display = DisplayOf(warning.kind);
        EXPECT_EQ(display.onLine, row.display.onLine);
        EXPECT_EQ(display.onPathMark, row.display.onPathMark);
        EXPECT_EQ(display.onOpening, row.display.onOpening);
    }
}

// Whether `problem` is one of the kinds; a switch without a default, so that a kind added
// without its case fails the build.
bool IsKnown(FileProblem problem) {
    switch (problem) {
    case FileProblem::SystemError:
    case FileProblem::NoFileName:
    case FileProblem::NotRegular:
    case FileProblem::ReadOnly:
    case FileProblem::UntrustedLink:
    case FileProblem::KernelFileSystem:
    case FileProblem::TooLargeToRewrite:
    case FileProblem::UnreadableForRewrite:
    case FileProblem::SavedBut:
    case FileProblem::Damaged:
    case FileProblem::StoppedByBrowser:
    case FileProblem::Unchangeable:
    case FileProblem::MountPoint:
    case FileProblem::ReplacedMeanwhile:
    case FileProblem::ChangedMeanwhile:
    case FileProblem::LinkedFolder:
    case FileProblem::OtherUsersFolder:
        return true;
    }
    return false;
}

// A failure of each kind of file problem, with the facts it carries.
std::vector<FileFacts> EveryFileProblem() {
    std::vector<FileFacts> rows;
    const std::string file = "/card/boot.ini";
    for (int p = 0;; ++p) {
        const auto problem = static_cast<FileProblem>(p);
        FileFacts facts{.problem = problem, .osError = EIO, .file = file};
        switch (problem) {
        case FileProblem::SystemError:
        case FileProblem::NoFileName:
        case FileProblem::NotRegular:
        case FileProblem::ReadOnly:
        case FileProblem::UntrustedLink:
        case FileProblem::TooLargeToRewrite:
        case FileProblem::UnreadableForRewrite:
        case FileProblem::SavedBut:
        case FileProblem::StoppedByBrowser:
        case FileProblem::Unchangeable:
        case FileProblem::MountPoint:
        case FileProblem::ReplacedMeanwhile:
        case FileProblem::ChangedMeanwhile:
        case FileProblem::LinkedFolder:
        case FileProblem::OtherUsersFolder:
            break;
        case FileProblem::KernelFileSystem:
            facts.detail = "sysfs";
            break;
        case FileProblem::Damaged:
            facts.keptIn = "/card/boot.ini.old";
            facts.cause = std::make_shared<const FileFacts>(
                FileFacts{.step = FileStep::Write, .osError = ENOSPC, .file = file});
            break;
        }
        if (!IsKnown(problem))
            return rows;
        rows.push_back(facts);
    }
}

TEST(EveryKindTest, everyFileProblemHasItsWordsAndItsCode) {
    const std::vector<FileFacts> rows = EveryFileProblem();
    ASSERT_FALSE(rows.empty());
    for (const FileFacts& facts : rows) {
        SCOPED_TRACE(static_cast<int>(facts.problem));
        const FileError error(facts);
        const std::string said = words::Message(error);
        EXPECT_FALSE(said.empty());
        EXPECT_EQ(said.find("%"), std::string::npos) << said;
        EXPECT_GT(error.code(), 0);
    }
}

// Each kind of failure by the name it crosses to the page with.
TEST(EveryKindTest, everyErrorKindHasItsJsonName) {
    for (int k = 0;; ++k) {
        const auto kind = static_cast<ErrorKind>(k);
        std::unique_ptr<Error> error;
        switch (kind) {
        case ErrorKind::File:
            error = std::make_unique<FileError>(ENOENT, FileStep::OpenForReading, "a.ini");
            break;
        case ErrorKind::Format:
            error = std::make_unique<BootIniFormatError>(FormatFacts{});
            break;
        case ErrorKind::Request:
            error = std::make_unique<RequestError>("text_color.red", "a whole number 0..31");
            break;
        }
        if (!error)
            return;
        SCOPED_TRACE(k);
        const auto json = nlohmann::json::parse(ErrorJson(*error));
        EXPECT_NE(json["kind"], "unknown");
        EXPECT_FALSE(json["message"].get<std::string>().empty());
    }
}

} // namespace
} // namespace veltrane
