// SPDX-License-Identifier: MIT
// Runs the real veltrane-cli: exit status, the line on stderr, and the bytes it wrote.
#include "test_files.h"

#include <fcntl.h>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/wait.h>
#include <unistd.h>

using namespace std::string_literals;

namespace veltrane {
namespace {

using test::ReadBytes;
using test::TempDir;
using test::WriteBytes;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string Drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

// Runs the program in `dir` with `args`.
Outcome RunCli(const std::string& dir, const std::vector<std::string>& args) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        if (::chdir(dir.c_str()) != 0)
            ::_exit(127);
        std::vector<char*> argv = {const_cast<char*>(VELTRANE_CLI)};
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(VELTRANE_CLI, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Outcome outcome;
    outcome.out = Drain(out[0]); // outputs are small: one pipe at a time cannot block
    outcome.err = Drain(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

const std::string& kDefaultFile = test::kDefaultBootIni;
const std::string kEmptyFile = "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x01\x00\xFF\xFF\r"s;

struct CliCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string errLine;                // the whole of stderr, without its line end
    std::optional<std::string> written; // out.ini afterwards; nullopt: not there
    std::function<void(const TempDir&)> arrange = [](const TempDir&) {};

    friend void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }
};

class CliTest : public testing::TestWithParam<CliCase> {};

TEST_P(CliTest, exitStatusMessageAndBytes) {
    const CliCase& row = GetParam();
    TempDir dir;
    row.arrange(dir);
    const Outcome outcome = RunCli(dir.path(), row.args);
    EXPECT_EQ(outcome.status, row.status) << outcome.err;
    EXPECT_EQ(outcome.err, row.errLine.empty() ? "" : row.errLine + "\n");
    if (row.written) {
        EXPECT_EQ(ReadBytes(dir / "out.ini"), *row.written);
    } else {
        EXPECT_FALSE(test::Exists(dir / "out.ini"));
    }
}

void Arrange(const TempDir& dir, const std::string& name, const std::string& bytes) {
    WriteBytes(dir / name, bytes);
}

std::vector<std::string> Write(std::vector<std::string> options) {
    options.insert(options.begin(), {"write", "out.ini"});
    return options;
}

INSTANTIATE_TEST_SUITE_P(
    Write, CliTest,
    testing::Values(
        CliCase{"defaults", Write({}), 0, "", kDefaultFile},
        CliCase{"everyOption",
                Write({"--boot-default",
                       "8",
                       "--selection-default",
                       "1",
                       "--name1",
                       "",
                       "--name2",
                       "",
                       "--name3",
                       "",
                       "--name4",
                       "",
                       "--path1",
                       "",
                       "--path2",
                       "",
                       "--path3",
                       "",
                       "--path4",
                       "",
                       "--text-color",
                       "31,0,0",
                       "--background-color",
                       "0,31,0"}),
                0, "", "ha\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x01\xF8\xC1\x07\r"s},
        CliCase{"bootSelectorMenuByName",
                Write({"--boot-default", "menu", "--selection-default", "8", "--name1", "x"}), 0,
                "",
                "zh\r\nx\r\nPC-Link\r\nComi\r\nOpenSnes9Xgp\r\ngp:\\gpmm\\gpfm.fxe\r\n"
                "gp:\\gpmm\\pclink.fxe\r\ngp:\\gpmm\\comi.fxe\r\ngp:\\gpmm\\os9xgp.fxe\r\n"
                "\x01\x00\xFF\xFF\r"s},
        CliCase{"textsInTheDevicesCodePage",
                Write({"--name1", "Caf\u00e9 \u20ac", "--name2", "\u4e2d", "--name3", "", "--name4",
                       "", "--path1", "", "--path2", "", "--path3", "", "--path4", "a b\\c"}),
                0, "",
                "ze\r\nCaf\xE9 \x80\r\n?\r\n\r\n\r\n\r\n\r\n\r\na b\\c\r\n\x01\x00\xFF\xFF\r"s},
        CliCase{"fromAnExistingFile",
                {"write", "out.ini", "--from", "old.ini", "--background-color", "0,0,0"},
                0,
                "",
                "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x01\x00\x01\x00\r"s,
                [](const TempDir& d) { Arrange(d, "old.ini", kEmptyFile); }},
        CliCase{"replacesAnExistingFile", Write({}), 0, "", kDefaultFile,
                [](const TempDir& d) { Arrange(d, "out.ini", std::string(500, 'x')); }}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    BadInput, CliTest,
    testing::Values(
        CliCase{"bootDefaultOutOfRange", Write({"--boot-default", "9"}), 2,
                "veltrane-cli: --boot-default: expected menu or an entry 1..8, got '9'",
                std::nullopt},
        CliCase{"bootDefaultZero", Write({"--boot-default", "0"}), 2,
                "veltrane-cli: --boot-default: expected menu or an entry 1..8, got '0'",
                std::nullopt},
        CliCase{"selectionDefaultMenu", Write({"--selection-default", "menu"}), 2,
                "veltrane-cli: --selection-default: expected an entry 1..8, got 'menu'",
                std::nullopt},
        CliCase{"colourChannelTooLarge", Write({"--text-color", "32,0,0"}), 2,
                "veltrane-cli: --text-color: expected R,G,B with each of red, green and blue "
                "0..31, got '32,0,0'",
                std::nullopt},
        CliCase{"colourTooFewChannels", Write({"--background-color", "1,2"}), 2,
                "veltrane-cli: --background-color: expected R,G,B with each of red, green and "
                "blue 0..31, got '1,2'",
                std::nullopt},
        CliCase{"colourNegative", Write({"--text-color=-1,0,0"}), 2,
                "veltrane-cli: --text-color: expected R,G,B with each of red, green and blue "
                "0..31, got '-1,0,0'",
                std::nullopt},
        CliCase{"lineFeedInName", Write({"--name2", "two\nlines"}), 2,
                "veltrane-cli: --name2: a name or path cannot hold a line break; it would shift "
                "every later line of the file",
                std::nullopt},
        CliCase{"carriageReturnInPath", Write({"--path4", "gp:\\a\r"}), 2,
                "veltrane-cli: --path4: a name or path cannot hold a line break; it would shift "
                "every later line of the file",
                std::nullopt},
        CliCase{"unknownOption", Write({"--colour", "1"}), 2,
                "veltrane-cli: The following arguments were not expected: 1 --colour (see --help)",
                std::nullopt},
        CliCase{
            "noFile", {"write"}, 2, "veltrane-cli: FILE is required (see --help)", std::nullopt},
        CliCase{"noCommand",
                {},
                2,
                "veltrane-cli: A subcommand is required (see --help)",
                std::nullopt},
        // Usage comes first: a bad option is reported before --from is even read.
        CliCase{"badOptionWithMissingFrom",
                Write({"--from", "missing.ini", "--selection-default", "x"}), 2,
                "veltrane-cli: --selection-default: expected an entry 1..8, got 'x'",
                std::nullopt}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    FileErrors, CliTest,
    testing::Values(
        CliCase{"missingFolder",
                {"write", "nowhere/out.ini"},
                1,
                "veltrane-cli: Invalid file name: the folder nowhere does not exist.",
                std::nullopt},
        CliCase{"fromMissingFile", Write({"--from", "missing.ini"}), 1,
                "veltrane-cli: File not found: missing.ini does not exist.", std::nullopt},
        CliCase{"fromMalformedFile", Write({"--from", "bad.ini"}), 1,
                "veltrane-cli: bad.ini: Not a boot.ini: at byte offset 1 expected the selection "
                "default entry letter (a..h), found byte 0x7A.",
                std::nullopt, [](const TempDir& d) { Arrange(d, "bad.ini", "zz\r\n"); }},
        CliCase{"checkMalformed",
                {"check", "bad.ini"},
                1,
                "veltrane-cli: bad.ini: Not a boot.ini: at byte offset 20 expected the text "
                "colour word (2 bytes), found the end of the file.",
                std::nullopt,
                [](const TempDir& d) {
                    Arrange(d, "bad.ini", "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
                }},
        CliCase{"checkWellFormed",
                {"check", "good.ini"},
                0,
                "",
                std::nullopt,
                [](const TempDir& d) { Arrange(d, "good.ini", kDefaultFile); }},
        CliCase{"checkUnreadableColours",
                {"check", "grey.ini"},
                0,
                "veltrane-cli: warning: text and background colours are too close to read: "
                "contrast 1.11:1, below 3.00:1 (WCAG 2 contrast ratio of the colours as the "
                "device shows them)",
                std::nullopt,
                [](const TempDir& d) {
                    // Grey 16,16,16 on grey 17,17,17.
                    Arrange(d, "grey.ini",
                            "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x21\x84\x63\x8C"s);
                }},
        CliCase{"showMalformed",
                {"show", "bad.ini"},
                1,
                "veltrane-cli: bad.ini: Not a boot.ini: at byte offset 0 expected the boot "
                "default entry letter (a..h, or z for the boot selector), found byte 0x5A.",
                std::nullopt,
                [](const TempDir& d) { Arrange(d, "bad.ini", "Ze\r\n"); }}),
    [](const auto& info) { return info.param.name; });

TEST(CliShowTest, printsEveryValueAsTheWindowNamesIt) {
    TempDir dir;
    WriteBytes(dir / "boot.ini", "ac\r\nCaf\xE9\r\n\r\n\r\n\r\n\r\n\r\n\r\nx\r\x01\x00\xFF\xFF"s);
    const Outcome outcome = RunCli(dir.path(), {"show", "boot.ini"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(outcome.out, "File:               boot.ini\n"
                           "Boot default:       a  Entry 1\n"
                           "Selection default:  c  Entry 3\n"
                           "Entry 1:            name \"Caf\u00e9\"  path \"\"\n"
                           "Entry 2:            name \"\"  path \"\"\n"
                           "Entry 3:            name \"\"  path \"\"\n"
                           "Entry 4:            name \"\"  path \"x\"\n"
                           "Entry 5:            European firmware (fixed)\n"
                           "Entry 6:            Pacrom 0.31 (fixed)\n"
                           "Entry 7:            Yafl 0.1 (fixed)\n"
                           "Entry 8:            SMC Recovery (fixed)\n"
                           "Text color:         0,0,0  device word 0x0001\n"
                           "Background color:   31,31,31  device word 0xFFFF\n"
                           "Layout:             text part 25 bytes (odd), closing byte absent\n");
}

TEST(CliShowTest, jsonHoldsTheSameValues) {
    TempDir dir;
    WriteBytes(dir / "boot.ini", kDefaultFile);
    const Outcome outcome = RunCli(dir.path(), {"show", "boot.ini", "--json"});
    ASSERT_EQ(outcome.status, 0);
    const auto report = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(report["boot_default"]["letter"], "z");
    EXPECT_EQ(report["boot_default"]["entry"], "Boot selector");
    EXPECT_EQ(report["selection_default"]["value"], 5);
    EXPECT_EQ(report["selection_default"]["entry"], "European firmware");
    EXPECT_EQ(report["entries"][3]["path"], "gp:\\gpmm\\os9xgp.fxe");
    EXPECT_EQ(report["entries"][7]["name"], "SMC Recovery");
    EXPECT_EQ(report["entries"][7]["fixed"], true);
    EXPECT_EQ(report["background_color"]["device_word"], 0xFFFF);
    EXPECT_EQ(report["text_color"]["red"], 0);
    EXPECT_EQ(report["layout"]["text_length"], 124);
    EXPECT_EQ(report["layout"]["odd_text_part"], false);
    EXPECT_EQ(report["layout"]["closing_byte"], true);
}

TEST(CliShowTest, helpAndVersion) {
    TempDir dir;
    const Outcome help = RunCli(dir.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("Examples:"), std::string::npos);
    EXPECT_NE(help.out.find("veltrane-cli check boot.ini"), std::string::npos);
    const Outcome version = RunCli(dir.path(), {"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "veltrane-cli 1.5\n");
}

} // namespace
} // namespace veltrane
