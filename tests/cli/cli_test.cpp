// SPDX-License-Identifier: MIT
// Runs the real veltrane-cli: exit status, the line on stderr, and the bytes it wrote.
#include "child_process.h"
#include "cli/option_values.h"
#include "cli/terminal_text.h"
#include "cli_runner.h"
#include "errors/file_error.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_bytes.h"
#include "format/boot_ini_parser.h"
#include "format/text_rule.h"
#include "format/warnings.h"
#include "test_files.h"
#include "words/error_words.h"
#include "words/text_words.h"
#include "words/usage_words.h"
#include "words/warning_words.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <grp.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <veltrane/config.h>

using namespace std::string_literals;

namespace veltrane {
namespace {

using test::Outcome;
using test::ReadBytes;
using test::RunCli;
using test::TempDir;
using test::WriteBytes;

// Runs veltrane-cli as a child in a fresh temporary folder and compares what a shell user would
// see. Most tests are tables: a row gives the arguments, the files to lay out first and the
// expected exit status, messages and output, and one test body per table runs it through RunCli.
// The expected messages come mostly from the same words functions the program's texts belong to,
// so a row pins down which message appears and with what values. Status 0 is success, 1 a file or
// output that failed, 2 a command line that has to be changed. Tests that need another user's
// rights run fully only as root.
const std::string& kDefaultFile = test::DefaultBootIni();
const std::string& kEmptyFile = test::EmptyBootIni();

// The file of all-empty texts but for `name1`.
std::string WithName1(const std::string& name1) {
    // Only the texts are emptied: the default entries and the colors stay at their start values.
    // Assigning {} to the paths leaves all of them empty strings.
    BootConfiguration c = DefaultBootConfiguration();
    c.EntryNames = {name1, "", "", ""};
    c.EntryPaths = {};
    return BootIniBytes(c);
}

// Entry 1's name would retitle and clear a terminal.
const std::string kEscapeInName1 = WithName1("\x1B]0;PWNED\x07\x1B[2J");

// The values of the file kEscapeInName1.
BootConfiguration EscapeInName1() {
    // Read back from the bytes by the parser, so that a warning built from these values speaks of
    // the same text that the program finds in the file.
    return ParseBootIni(kEscapeInName1).configuration;
}

// A byte Windows-1252 leaves undefined in entry 4's path.
BootConfiguration UndefinedInPath4() {
    BootConfiguration c = DefaultBootConfiguration();
    // Index 3 is entry 4. The texts of a configuration are bytes of the code page, so 0x81 stands
    // here as one byte. The escape ends at the dot, which is no hexadecimal digit.
    c.EntryPaths[3] = "gp:\\\x81.fxe";
    return c;
}

// A line of veltrane-cli's on standard error, as it escapes what it did not write itself.
std::string Said(const std::string& message) {
    // The prefix stays outside Escaped, which is applied to the message alone.
    return "veltrane-cli: " + cli::Escaped(message);
}

// What veltrane-cli says of a name or path given on its command line that breaks the rule.
std::string OptionRefusal(const std::string& option, const std::string& text) {
    // The text has to break the rule: the result of FindTextProblem is dereferenced unchecked, so
    // an acceptable text must not be passed here.
    return Said(words::TextRefused(option, *FindTextProblem(text)));
}

// The start values with the text in yellow.
BootConfiguration YellowText() {
    BootConfiguration c = DefaultBootConfiguration();
    // A channel runs from 0 to 31, so full red and full green with no blue make yellow. In the
    // file this is the word 0xFFC1.
    c.TextColor = {31, 31, 0};
    return c;
}

// Entry 1's name and entry 4's path as another tool may write them.
BootConfiguration TwoTextsBreakingTheRule() {
    BootConfiguration c = UndefinedInPath4();
    // Entry 4's path is already broken by the call above, so the file has two faults in two
    // different texts while its other values are the start values. A row can then mend one and see
    // the other still refused.
    c.EntryNames[0] = EscapeInName1().EntryNames[0];
    return c;
}

// What veltrane-cli says of a bad value on its command line, in its option parser's words.
std::string UsageLine(const std::function<void()>& parse) {
    // Only a UsageError is turned into a line; another exception would pass through. When the
    // parser accepts the value, the text returned is one that no line of the program equals, so
    // the row fails visibly. Unlike Said, this adds no escaping.
    try {
        parse();
    } catch (const cli::UsageError& error) {
        return "veltrane-cli: " + std::string(error.what());
    }
    return "(accepted)";
}

// One run of the program and what it must leave behind. `args` is all that follows the program's
// name. `arrange` lays out files before the run and does nothing unless given. `output` is the
// file that `written` speaks of, relative to the temporary folder; a row that writes elsewhere has
// to name it, as the one for "-out.ini" does.
struct CliCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    // Empty means that standard error must be empty as well, so an unexpected warning fails a row
    // that otherwise succeeds.
    std::string errLine;                // the whole of stderr, without its line end
    std::optional<std::string> written; // the output afterwards; nullopt: not there
    std::function<void(const TempDir&)> arrange = [](const TempDir&) {};
    std::string output = "out.ini";

    // GoogleTest finds this by its name and signature and prints the row's name when a test fails.
    // Without it, a struct it cannot print is shown as raw bytes.
    friend void PrintTo(const CliCase& c, std::ostream* os) { *os << c.name; }
};

// Holds no state: each row makes its own folder in the test body, so rows do not depend on one
// another or on their order.
class CliTest : public testing::TestWithParam<CliCase> {};

TEST_P(CliTest, exitStatusMessageAndBytes) {
    const CliCase& row = GetParam();
    TempDir dir;
    // Has to come before the run, because the child finds these files by names relative to the
    // folder.
    row.arrange(dir);
    const Outcome outcome = RunCli(dir.path(), row.args);
    // Standard error is added to the failure text, since a wrong status alone would not tell what
    // the program complained about.
    EXPECT_EQ(outcome.status, row.status) << outcome.err;
    // Compared whole, with exactly one line end: a second line or a missing line end fails the
    // row.
    EXPECT_EQ(outcome.err, row.errLine.empty() ? "" : row.errLine + "\n");
    // A row with `written` compares the bytes exactly, also when the program refused and the old
    // file must have stayed. Without it the file must not exist, which for "check" and "show" rows
    // means that no out.ini appeared.
    if (row.written) {
        EXPECT_EQ(ReadBytes(dir / row.output), *row.written);
    } else {
        EXPECT_FALSE(test::Exists(dir / row.output));
    }
}

// Lets the rows' lambdas lay out a file in one short call, with the name relative to the test's
// folder.
void Arrange(const TempDir& dir, const std::string& name, const std::string& bytes) {
    WriteBytes(dir / name, bytes);
}

// Puts the command and its file in front, so {"--name1", "x"} becomes write out.ini --name1 x.
// Rows that need another file or "--" before it spell out their arguments.
std::vector<std::string> Write(std::vector<std::string> options) {
    options.insert(options.begin(), {"write", "out.ini"});
    return options;
}

// Expected files are spelled out as bytes where the layout itself is tested. In "everyOption", 8
// and 1 give the letters "ha"; with nine line ends the text part is 2 + 18 = 20 bytes. A color is
// red << 11 | green << 6 | blue << 1 | 1, low byte first: 31,0,0 is 0xF801, written F8 last. An
// odd text part loses its final line feed, so 33 bytes become 32 and the colors begin at an even
// offset. The s suffix keeps the zero bytes in the string.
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
        CliCase{
            "textsInTheDevicesCodePage",
            Write({"--name1", "Caf\u00e9 \u20ac", "--name2", "\u00ff\u2122", "--name3", "",
                   "--name4", "", "--path1", "", "--path2", "", "--path3", "", "--path4",
                   "a b\\c"}),
            0, "",
            // 20 + 6 + 2 + 5 = 33 bytes of text: odd.
            "ze\r\nCaf\xE9 \x80\r\n\xFF\x99\r\n\r\n\r\n\r\n\r\n\r\na b\\c\r\x01\x00\xFF\xFF\r"s},
        // A text the tool would refuse may come from another tool's file: given anew, it goes.
        CliCase{"fromAFileWithAControlCharacterGivenANewValue",
                {"write", "out.ini", "--from", "old.ini", "--name1", "new"},
                0,
                "",
                WithName1("new"),
                [](const TempDir& d) { Arrange(d, "old.ini", kEscapeInName1); }},
        CliCase{"fromAnExistingFile",
                {"write", "out.ini", "--from", "old.ini", "--background-color", "0,0,0"},
                0,
                "",
                "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x01\x00\x01\x00\r"s,
                [](const TempDir& d) { Arrange(d, "old.ini", kEmptyFile); }},
        CliCase{"optionGivenTwiceTakesTheLastValue",
                Write({"--name1", "first", "--name1", "GPFM 1.5b"}), 0, "", kDefaultFile},
        CliCase{"doubleDashEndsTheOptions",
                {"write", "--", "-out.ini"},
                0,
                "",
                kDefaultFile,
                [](const TempDir&) {},
                "-out.ini"},
        // The README's way of changing one value of a card's file.
        CliCase{"fromTheFileItselfChangingOneValue",
                {"write", "out.ini", "--from", "out.ini", "--text-color", "31,31,0"},
                0,
                "",
                BootIniBytes(YellowText()),
                [](const TempDir& d) { Arrange(d, "out.ini", kDefaultFile); }}),
    [](const auto& info) { return info.param.name; });

// Serves as both the file before the run and the file expected after a refusal, so a change to it
// shows. The other refused row uses the first 60 bytes of the start file, whose text part is 124
// bytes long: it begins correctly but ends in the middle of the texts.
const std::string kNotABootIni = "my notes, not a boot.ini\n";

// A boot.ini is replaced without a question; any other file only when the user says so.
INSTANTIATE_TEST_SUITE_P(
    Replacing, CliTest,
    testing::Values(
        CliCase{"aBootIni", Write({}), 0, "", kDefaultFile,
                [](const TempDir& d) { Arrange(d, "out.ini", kEmptyFile); }},
        CliCase{"aBootIniWhoseTextsBreakTheRule", Write({}), 0, "", kDefaultFile,
                [](const TempDir& d) { Arrange(d, "out.ini", kEscapeInName1); }},
        CliCase{"anEmptyFile", Write({}), 0, "", kDefaultFile,
                [](const TempDir& d) { Arrange(d, "out.ini", ""); }},
        CliCase{"notABootIniIsRefused", Write({}), 1,
                "veltrane-cli: " + words::NotABootIniRefusal("out.ini", "--force"), kNotABootIni,
                [](const TempDir& d) { Arrange(d, "out.ini", kNotABootIni); }},
        CliCase{"notABootIniWithForce", Write({"--force"}), 0, "", kDefaultFile,
                [](const TempDir& d) { Arrange(d, "out.ini", kNotABootIni); }},
        CliCase{"theStartOfABootIniIsNoBootIni", Write({}), 1,
                "veltrane-cli: " + words::NotABootIniRefusal("out.ini", "--force"),
                kDefaultFile.substr(0, 60),
                [](const TempDir& d) { Arrange(d, "out.ini", kDefaultFile.substr(0, 60)); }}),
    [](const auto& info) { return info.param.name; });

// Refusals end with status 2 and write nothing; the last row is the counterpart that succeeds once
// both texts are given. A negative color is joined to its option by "=", as its dash would
// otherwise look like another option. Literals such as "\xC9" "clair" are split because c is a
// hexadecimal digit and would be read into the escape. The rows with a file already in place
// expect its old bytes, which shows that the refusal came before any writing.
INSTANTIATE_TEST_SUITE_P(
    BadInput, CliTest,
    testing::Values(
        CliCase{"bootDefaultOutOfRange", Write({"--boot-default", "9"}), 2,
                Said(words::ValueRefused("--boot-default", words::ExpectedEntry(1, 8, true), "9")),
                std::nullopt},
        CliCase{"bootDefaultZero", Write({"--boot-default", "0"}), 2,
                Said(words::ValueRefused("--boot-default", words::ExpectedEntry(1, 8, true), "0")),
                std::nullopt},
        CliCase{"selectionDefaultMenu", Write({"--selection-default", "menu"}), 2,
                Said(words::ValueRefused("--selection-default", words::ExpectedEntry(1, 8, false),
                                         "menu")),
                std::nullopt},
        CliCase{"colourChannelTooLarge", Write({"--text-color", "32,0,0"}), 2,
                Said(words::ValueRefused("--text-color", words::ExpectedColor(), "32,0,0")),
                std::nullopt},
        CliCase{"colourTooFewChannels", Write({"--background-color", "1,2"}), 2,
                Said(words::ValueRefused("--background-color", words::ExpectedColor(), "1,2")),
                std::nullopt},
        CliCase{"colourNegative", Write({"--text-color=-1,0,0"}), 2,
                Said(words::ValueRefused("--text-color", words::ExpectedColor(), "-1,0,0")),
                std::nullopt},
        // Texts: only what Windows-1252 has, no control characters, and valid UTF-8.
        CliCase{"notInTheCodePage", Write({"--name1", "\u03a9mega"}), 2,
                OptionRefusal("--name1", "\u03a9mega"), std::nullopt},
        CliCase{"chineseCharacter", Write({"--path2", "a\u4e2d"}), 2,
                OptionRefusal("--path2", "a\u4e2d"), std::nullopt},
        CliCase{"invisibleFormatMarkNotEchoed", Write({"--name3", "ab\u202ecd"}), 2,
                OptionRefusal("--name3", "ab\u202ecd"), std::nullopt},
        CliCase{"notUtf8",
                Write({"--name1", "\xC9"
                                  "clair"}),
                2,
                OptionRefusal("--name1", "\xC9"
                                         "clair"),
                std::nullopt},
        CliCase{"cutUtf8Sequence",
                Write({"--name4", "a\xF0"
                                  "bcd"}),
                2,
                OptionRefusal("--name4", "a\xF0"
                                         "bcd"),
                std::nullopt},
        CliCase{"lineFeedInName", Write({"--name2", "two\nlines"}), 2,
                OptionRefusal("--name2", "two\nlines"), std::nullopt},
        CliCase{"carriageReturnInPath", Write({"--path4", "gp:\\a\r"}), 2,
                OptionRefusal("--path4", "gp:\\a\r"), std::nullopt},
        CliCase{"escapeInName", Write({"--name1", "\x1B]0;PWNED\x07"}), 2,
                OptionRefusal("--name1", "\x1B]0;PWNED\x07"), std::nullopt},
        CliCase{"deleteInPath", Write({"--path1", "a\x7F"}), 2, OptionRefusal("--path1", "a\x7F"),
                std::nullopt},
        // A value echoed in a message shows its control characters escaped.
        CliCase{"colourEndingInALineFeed", Write({"--text-color", "1,2,3\n"}), 2,
                // Said escapes as the program does.
                Said(words::ValueRefused("--text-color", words::ExpectedColor(), "1,2,3\n")),
                std::nullopt},
        CliCase{"emptyFrom", Write({"--from", ""}), 2, Said(words::FileNameEmpty("--from")),
                std::nullopt},
        CliCase{"fromAFileWithAControlCharacter",
                {"write", "out.ini", "--from", "old.ini"},
                2,
                "veltrane-cli: " +
                    words::FromFileRefusal("old.ini", Warnings(EscapeInName1()).at(0), "--name1"),
                std::nullopt,
                [](const TempDir& d) { Arrange(d, "old.ini", kEscapeInName1); }},
        CliCase{"fromAFileWithAnUndefinedByte",
                {"write", "out.ini", "--from", "old.ini", "--name1", "x"},
                2,
                "veltrane-cli: " + words::FromFileRefusal(
                                       "old.ini", Warnings(UndefinedInPath4()).at(0), "--path4"),
                std::nullopt,
                [](const TempDir& d) { Arrange(d, "old.ini", BootIniBytes(UndefinedInPath4())); }},
        // The parser's mistakes read like the tool's own.
        CliCase{"unknownOption", Write({"--colour", "1"}), 2,
                Said(words::OfCommand("write", words::SeeHelp(words::UnknownOption("--colour")))),
                std::nullopt},
        CliCase{"optionWithoutValue", Write({"--name1"}), 2,
                Said(words::SeeHelp(words::NeedsAValue("--name1"))), std::nullopt},
        CliCase{"extraArgument",
                {"check", "a.ini", "b.ini"},
                2,
                Said(words::OfCommand("check", words::SeeHelp(words::UnexpectedArgument("b.ini")))),
                std::nullopt},
        CliCase{"noFile",
                {"write"},
                2,
                Said(words::SeeHelp(words::FileMissing("write"))),
                std::nullopt},
        CliCase{"noCommand", {}, 2, Said(words::SeeHelp(words::NoCommand())), std::nullopt},
        CliCase{"unknownCommand",
                {"frobnicate"},
                2,
                Said(words::SeeHelp(words::UnknownCommand("frobnicate"))),
                std::nullopt},
        // Usage comes first: a bad option is reported before --from is even read.
        CliCase{"badOptionWithMissingFrom",
                Write({"--from", "missing.ini", "--selection-default", "x"}), 2,
                Said(words::ValueRefused("--selection-default", words::ExpectedEntry(1, 8, false),
                                         "x")),
                std::nullopt},
        // Nothing is written on a bad command line: a file there stays as it was.
        CliCase{"badValueLeavesTheFileThere", Write({"--name1", "new", "--boot-default", "9"}), 2,
                UsageLine([] { cli::ParseBootDefault("--boot-default", "9"); }), kEmptyFile,
                [](const TempDir& d) { Arrange(d, "out.ini", kEmptyFile); }},
        // Each such text needs a value of its own: one given leaves the other to ask for.
        CliCase{"fromAFileWithTwoBrokenTextsGivenOne",
                {"write", "out.ini", "--from", "old.ini", "--name1", "x"},
                2,
                "veltrane-cli: " + words::FromFileRefusal(
                                       "old.ini", Warnings(UndefinedInPath4()).at(0), "--path4"),
                kEmptyFile,
                [](const TempDir& d) {
                    // Name 1 is replaced on the command line, so only path 4 is still broken. That
                    // is why the expected refusal is built from UndefinedInPath4, which has that
                    // fault alone.
                    Arrange(d, "old.ini", BootIniBytes(TwoTextsBreakingTheRule()));
                    // An output that is already there has to keep its bytes: the row expects
                    // kEmptyFile again after the refusal.
                    Arrange(d, "out.ini", kEmptyFile);
                }},
        CliCase{"fromAFileWithTwoBrokenTextsGivenBoth",
                {"write", "out.ini", "--from", "old.ini", "--name1", "x", "--path4", "y"},
                0,
                "",
                [] {
                    // Called on the spot to make the expected bytes: the same broken configuration
                    // with just the two given texts exchanged. The comparison therefore also shows
                    // that the other values came over from old.ini unchanged.
                    BootConfiguration c = TwoTextsBreakingTheRule();
                    // Both replacements match the options of the row: --name1 is index 0 here, and
                    // --path4 is index 3 below.
                    c.EntryNames[0] = "x";
                    c.EntryPaths[3] = "y";
                    return BootIniBytes(c);
                }(),
                [](const TempDir& d) {
                    // No out.ini is laid out this time, so the file compared afterwards can only
                    // come from this run.
                    Arrange(d, "old.ini", BootIniBytes(TwoTextsBreakingTheRule()));
                }}),
    [](const auto& info) { return info.param.name; });

// What veltrane-cli says of a file it could not read or write.
std::string FileErrorLine(const FileFacts& facts) {
    // Takes the way from facts to error to message to a single line. The message is not escaped
    // here, so a row whose file name holds a control character has to give the name in its escaped
    // form.
    return "veltrane-cli: " + words::ErrorBoxText(words::Message(FileError(facts)));
}

// The contrast warning of grey 16,16,16 on grey 17,17,17.
Warning GreyOnGreyWarning() {
    // The two greys are one step apart on the scale from 0 to 31, and the texts are the start
    // values, so the first warning is the one about contrast. at(0) throws if there is none, where
    // an index would read past the end.
    BootConfiguration c = DefaultBootConfiguration();
    c.TextColor = {16, 16, 16};
    c.BackgroundColor = {17, 17, 17};
    return Warnings(c).at(0);
}

// Files that cannot be used end with status 1, while a readable file that only earns warnings
// keeps status 0. Offsets in the parser's messages count from 0: "zz" fails at 1, on the second
// letter, and "Ze" at 0, since a capital is no valid letter. Facts that a row does not name keep
// their start values. The rows with pipes would hang instead of fail if the program opened one and
// waited for its other end.
INSTANTIATE_TEST_SUITE_P(
    FileErrors, CliTest,
    testing::Values(
        CliCase{"missingFolder",
                {"write", "nowhere/out.ini"},
                1,
                FileErrorLine(
                    {.step = FileStep::ReachFolder, .osError = ENOENT, .file = "nowhere/out.ini"}),
                std::nullopt},
        CliCase{"fromMissingFile", Write({"--from", "missing.ini"}), 1,
                FileErrorLine(
                    {.step = FileStep::OpenForReading, .osError = ENOENT, .file = "missing.ini"}),
                std::nullopt},
        CliCase{"fromMalformedFile", Write({"--from", "bad.ini"}), 1,
                "veltrane-cli: " +
                    test::NotABootIniText("bad.ini", 1, Expected::SelectionDefaultLetter, 'z'),
                std::nullopt, [](const TempDir& d) { Arrange(d, "bad.ini", "zz\r\n"); }},
        CliCase{"checkMalformed",
                {"check", "bad.ini"},
                1,
                "veltrane-cli: " +
                    test::NotABootIniText("bad.ini", 20, Expected::WholeTextColorWord),
                std::nullopt,
                [](const TempDir& d) {
                    // Two letters and nine line ends make 2 + 9 * 2 = 20 bytes, a complete text
                    // part with nothing after it. The first color word is missed at offset 20, the
                    // number the row expects.
                    Arrange(d, "bad.ini", "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n");
                }},
        CliCase{"checkNamedPipe",
                {"check", "pipe.ini"},
                1,
                FileErrorLine({.problem = FileProblem::NotRegular,
                               .file = "pipe.ini",
                               .special = SpecialFile::NamedPipe}),
                std::nullopt,
                [](const TempDir& d) { ::mkfifo((d / "pipe.ini").c_str(), 0666); }},
        // A pipe is never opened to be written or read: nothing waits on it.
        CliCase{"writeOverANamedPipe",
                {"write", "pipe.ini"},
                1,
                FileErrorLine({.problem = FileProblem::NotRegular,
                               .file = "pipe.ini",
                               .special = SpecialFile::NamedPipe}),
                std::nullopt,
                [](const TempDir& d) { ::mkfifo((d / "pipe.ini").c_str(), 0666); }},
        CliCase{"fromANamedPipe", Write({"--from", "pipe.ini"}), 1,
                FileErrorLine({.problem = FileProblem::NotRegular,
                               .file = "pipe.ini",
                               .special = SpecialFile::NamedPipe}),
                std::nullopt, [](const TempDir& d) { ::mkfifo((d / "pipe.ini").c_str(), 0666); }},
        CliCase{"checkSocket",
                {"check", "sock.ini"},
                1,
                FileErrorLine({.problem = FileProblem::NotRegular,
                               .file = "sock.ini",
                               .special = SpecialFile::Socket}),
                std::nullopt,
                [](const TempDir& d) {
                    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                    // Zeroed as a whole, and the copy below leaves at least the last byte of
                    // sun_path alone, so the path ends in a zero byte.
                    sockaddr_un address{};
                    address.sun_family = AF_UNIX;
                    (d / "sock.ini").copy(address.sun_path, sizeof address.sun_path - 1);
                    // bind() is what creates the socket's file in the folder. The file outlives
                    // the descriptor closed below, so the program meets a socket that nobody
                    // listens on. A failed assertion leaves only this lambda, and the row still
                    // runs.
                    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
                    ::close(fd);
                }},
        CliCase{"writeOverAFolder",
                {"write", "card"},
                1,
                FileErrorLine({.step = FileStep::Inspect, .osError = EISDIR, .file = "card"}),
                std::nullopt,
                [](const TempDir& d) { ::mkdir((d / "card").c_str(), 0777); }},
        CliCase{"fileNameWithAControlCharacter",
                {"show", "a\x1B[2Jb.ini"},
                1,
                // The name as the terminal gets it: its control character escaped.
                FileErrorLine({.step = FileStep::OpenForReading,
                               .osError = ENOENT,
                               .file = "a\\x1B[2Jb.ini"}),
                std::nullopt},
        CliCase{"checkControlCharacters",
                {"check", "ctl.ini"},
                0,
                "veltrane-cli: " + words::CheckLine(Warnings(EscapeInName1()).at(0)),
                std::nullopt,
                [](const TempDir& d) { Arrange(d, "ctl.ini", kEscapeInName1); }},
        CliCase{"checkWellFormed",
                {"check", "good.ini"},
                0,
                "",
                std::nullopt,
                [](const TempDir& d) { Arrange(d, "good.ini", kDefaultFile); }},
        CliCase{"checkUnreadableColours",
                {"check", "grey.ini"},
                0,
                "veltrane-cli: " + words::CheckLine(GreyOnGreyWarning()),
                std::nullopt,
                [](const TempDir& d) {
                    // Grey 16,16,16 on grey 17,17,17.
                    Arrange(d, "grey.ini",
                            "ze\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\x21\x84\x63\x8C"s);
                }},
        CliCase{"showMalformed",
                {"show", "bad.ini"},
                1,
                "veltrane-cli: " +
                    test::NotABootIniText("bad.ini", 0, Expected::BootDefaultLetter, 'Z'),
                std::nullopt,
                [](const TempDir& d) { Arrange(d, "bad.ini", "Ze\r\n"); }}),
    [](const auto& info) { return info.param.name; });

// Pins the whole report for people, with its column widths and line order, from a file written out
// by hand.
TEST(CliShowTest, printsEveryValueAsTheWindowNamesIt) {
    TempDir dir;
    // The letters a and c choose entries 1 and 3, and 0xE9 is é in the file's code page. The text
    // part counts 4 for the letters' line, 6 for the first name's, 12 for six empty lines and 3
    // for the last: 25, odd, so its final line feed is left out and only the carriage return
    // stands before the colors. The last byte of a complete file is left out too.
    WriteBytes(dir / "boot.ini", "ac\r\nCaf\xE9\r\n\r\n\r\n\r\n\r\n\r\n\r\nx\r\x01\x00\xFF\xFF"s);
    const Outcome outcome = RunCli(dir.path(), {"show", "boot.ini"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, "");
    // The report is UTF-8, so the single byte of é in the file comes out as two. The words are
    // shown as numbers, not in file order: the bytes 01 00 are 0x0001. The layout line gives 25,
    // the length with the line feed that the file omits.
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

// Checks chosen values of the start file rather than the whole text, so white space and the order
// of members are left open.
TEST(CliShowTest, jsonHoldsTheSameValues) {
    TempDir dir;
    WriteBytes(dir / "boot.ini", kDefaultFile);
    const Outcome outcome = RunCli(dir.path(), {"show", "boot.ini", "--json"});
    // An assertion that stops the test: after a failed run there may be no JSON to parse, and the
    // parser would throw.
    ASSERT_EQ(outcome.status, 0);
    const auto report = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(report["boot_default"]["letter"], "z");
    EXPECT_EQ(report["boot_default"]["entry"], "Boot selector");
    // The same choice is given as a number here and as a letter in the file: e is the fifth
    // letter, so the value is 5.
    EXPECT_EQ(report["selection_default"]["value"], 5);
    EXPECT_EQ(report["selection_default"]["entry"], "European firmware");
    EXPECT_EQ(report["entries"][3]["path"], "gp:\\gpmm\\os9xgp.fxe");
    EXPECT_EQ(report["entries"][7]["entry"], "SMC Recovery");
    // A fixed entry still has its members, with null for name and path, so a script can tell "not
    // settable" from a text that is empty.
    EXPECT_EQ(report["entries"][7]["name"], nullptr);
    EXPECT_EQ(report["entries"][7]["path"], nullptr);
    EXPECT_EQ(report["entries"][7]["fixed"], true);
    EXPECT_EQ(report["entries"][0]["entry"], "Entry 1");
    for (const auto& entry : report["entries"]) {
        std::vector<std::string> keys;
        for (const auto& [key, value] : entry.items())
            keys.push_back(key);
        // The JSON library keeps an object's members sorted by key, so this list is in
        // alphabetical order whatever order the program printed. Comparing the full list means
        // that a member added to or dropped from an entry fails here.
        EXPECT_EQ(keys, (std::vector<std::string>{"entry", "fixed", "letter", "name", "number",
                                                  "on_card", "path"}));
    }
    // Compared as printed text, so the check covers the rounding to two decimals and does not
    // depend on comparing floating-point numbers.
    EXPECT_EQ(report["contrast_ratio"].dump(), "19.77");
    EXPECT_EQ(report["background_color"]["device_word"], 0xFFFF);
    EXPECT_EQ(report["text_color"]["red"], 0);
    // 4 bytes for the letters' line, 32 + 8 for the names and their line ends, 72 + 8 for the
    // paths and theirs: 124, an even number, so the text part is not odd.
    EXPECT_EQ(report["layout"]["text_length"], 124);
    EXPECT_EQ(report["layout"]["odd_text_part"], false);
    EXPECT_EQ(report["layout"]["closing_byte"], true);
}

// What a file holds reaches the terminal escaped, and a script exactly.
TEST(CliShowTest, controlCharactersAreEscapedForPeopleAndExactForScripts) {
    TempDir dir;
    WriteBytes(dir / "boot.ini", kEscapeInName1);
    const Outcome text = RunCli(dir.path(), {"show", "boot.ini"});
    EXPECT_EQ(text.status, 0);
    // The double backslashes look for a visible backslash, x and two digits in the output, not for
    // the control character itself.
    EXPECT_NE(text.out.find("name \"\\x1B]0;PWNED\\x07\\x1B[2J\""), std::string::npos) << text.out;
    // The whole output is searched, not only the name's line, so the raw character may not slip
    // out at another place.
    EXPECT_EQ(text.out.find('\x1B'), std::string::npos);
    const Outcome json = RunCli(dir.path(), {"show", "boot.ini", "--json"});
    EXPECT_EQ(json.status, 0);
    // JSON has to write such a character as an escape inside a string, so the raw byte is absent
    // here as well.
    EXPECT_EQ(json.out.find('\x1B'), std::string::npos);
    // Parsing undoes JSON's own escape and has to give back the exact name. If the program had
    // used its form for people here, the result would hold a backslash and digits instead.
    EXPECT_EQ(nlohmann::json::parse(json.out)["entries"][0]["name"], "\x1B]0;PWNED\x07\x1B[2J");

    // DEL is a control character too.
    WriteBytes(dir / "del.ini", WithName1("a\x7F"
                                          "b"));
    // Tested on its own because 0x7F lies above the printable characters, where a check for values
    // below 0x20 would miss it.
    const Outcome del = RunCli(dir.path(), {"show", "del.ini"});
    EXPECT_NE(del.out.find("name \"a\\x7Fb\""), std::string::npos) << del.out;
    EXPECT_EQ(del.out.find('\x7F'), std::string::npos);
}

// A run of "write" under a limit on file size, in bytes. The start file takes 129 bytes, 124 of
// text, 4 of colors and 1 at the end, so both limits used are too small: 0 stops the first byte,
// and 64 lets a part through before it fails.
struct LimitCase {
    const char* name;
    rlim_t limit;
    std::optional<std::string> old; // out.ini before
    bool secondName = false;        // the file has another name: it is rewritten in place
    friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

// Stateless like the other fixtures: the limit is set in the child alone, so the test process can
// go on writing its own files.
class CliFileSizeLimitTest : public testing::TestWithParam<LimitCase> {};

// A file-size limit is an error with its own words, not a death by SIGXFSZ or a "Disk full".
TEST_P(CliFileSizeLimitTest, isReportedAndLeavesNothingBehind) {
    const LimitCase& row = GetParam();
    TempDir dir;
    if (row.old)
        WriteBytes(dir / "out.ini", *row.old);
    // A hard link gives the file a second name. Putting a new file in its place would leave
    // other.ini with the old content, so such a file has to be written where it is.
    if (row.secondName) {
        ASSERT_EQ(::link((dir / "out.ini").c_str(), (dir / "other.ini").c_str()), 0);
    }
    const Outcome outcome = RunCli(dir.path(), {"write", "out.ini"}, nullptr, row.limit);
    // RunCli restores the default action of SIGXFSZ, which ends a process. A program killed that
    // way would be reported as -1, so status 1 shows that it met the error and ended by itself.
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              FileErrorLine({.step = FileStep::Write, .osError = EFBIG, .file = "out.ini"}) + "\n");
    // The old file must be whole, not cut at the limit. Where there was none, not even an empty or
    // partial out.ini may remain.
    if (row.old) {
        EXPECT_EQ(ReadBytes(dir / "out.ini"), *row.old);
    } else {
        EXPECT_FALSE(test::Exists(dir / "out.ini"));
    }
    // A temporary file left over would otherwise go unseen, since the checks above look at out.ini
    // alone.
    EXPECT_EQ(test::TemporaryFilesBelow(dir.path()), std::vector<std::string>{});
}

// Each limit is tried against both ways of writing, replacing and in place, and zero also against
// a name that is still free.
INSTANTIATE_TEST_SUITE_P(Limits, CliFileSizeLimitTest,
                         testing::Values(LimitCase{"zeroNewFile", 0, std::nullopt},
                                         LimitCase{"zeroOverABootIni", 0, kEmptyFile},
                                         LimitCase{"sixtyFourBytesOverABootIni", 64, kEmptyFile},
                                         // In place: not a byte written, and room for the new
                                         // file is asked for before the old one is touched.
                                         LimitCase{"zeroInPlace", 0, kEmptyFile, true},
                                         LimitCase{"sixtyFourBytesInPlace", 64, kEmptyFile, true}),
                         [](const auto& info) { return info.param.name; });

// A card that holds entry 1's file of the start values, in another case, and nothing else.
void MakeCard(const TempDir& dir) {
    ::mkdir((dir / "card").c_str(), 0755);
    ::mkdir((dir / "card/GPMM").c_str(), 0755);
    // The start values name this file as gp:\gpmm\gpfm.fxe, so finding it needs a comparison
    // without regard to case. It is empty, because only its presence counts.
    WriteBytes(dir / "card/GPMM/GPFM.FXE", "");
    // Lies beside the card folder, not in it, so the card has to be given with --card.
    WriteBytes(dir / "boot.ini", kDefaultFile);
}

// Of the start values, only entry 1's file is on the card.
const std::string kMissingOnCard = [] {
    // The four answers are for entries 1 to 4 in order. The three No answers give one line each,
    // in the order of the entries, and each line already has its line end.
    std::string lines;
    for (const Warning& warning : CardWarnings(
             DefaultBootConfiguration(), {OnCard::Yes, OnCard::No, OnCard::No, OnCard::No}, "card"))
        lines += "veltrane-cli: " + words::CheckLine(warning) + "\n";
    return lines;
}();

// Unlike CliCase, `err` is the whole of standard error with its line ends, because a run can print
// several warnings.
struct CardCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;

    friend void PrintTo(const CardCase& c, std::ostream* os) { *os << c.name; }
};

class CliCardTest : public testing::TestWithParam<CardCase> {};

// The card is the same for each row; only the arguments vary. The exact comparison also fixes the
// order of the warnings.
TEST_P(CliCardTest, warnsOfEachFileTheCardLacksAndWritesAllTheSame) {
    TempDir dir;
    MakeCard(dir);
    const Outcome outcome = RunCli(dir.path(), GetParam().args);
    EXPECT_EQ(outcome.status, GetParam().status);
    EXPECT_EQ(outcome.err, GetParam().err);
}

// Files lacking on the card are warnings, so those rows keep status 0. A --card value that names
// no folder is a mistake on the command line and gives 2. The empty value is tried with all three
// commands, since each takes the option.
INSTANTIATE_TEST_SUITE_P(
    Cards, CliCardTest,
    testing::Values(CardCase{"check", {"check", "boot.ini", "--card", "card"}, 0, kMissingOnCard},
                    CardCase{"writeWarnsAfterWriting",
                             {"write", "out.ini", "--card", "card"},
                             0,
                             kMissingOnCard},
                    // This folder is on no memory card: nothing is checked.
                    CardCase{"noCardKnown", {"check", "boot.ini"}, 0, ""},
                    CardCase{"cardThatIsNoFolder",
                             {"check", "boot.ini", "--card", "boot.ini"},
                             2,
                             Said(words::NotAFolder("--card", "boot.ini")) + "\n"},
                    // An empty name is a mistake, not a wish for the card the file lies on.
                    CardCase{"emptyCardForCheck",
                             {"check", "boot.ini", "--card", ""},
                             2,
                             Said(words::FolderNameEmpty("--card")) + "\n"},
                    CardCase{"emptyCardForShow",
                             {"show", "boot.ini", "--json", "--card", ""},
                             2,
                             Said(words::FolderNameEmpty("--card")) + "\n"},
                    CardCase{"emptyCardForWrite",
                             {"write", "out.ini", "--card", ""},
                             2,
                             Said(words::FolderNameEmpty("--card")) + "\n"}),
    [](const auto& info) { return info.param.name; });

TEST(CliCardTest, showJsonSaysWhichEntriesAreOnTheCard) {
    TempDir dir;
    MakeCard(dir);
    // Both runs use the same card folder and boot.ini, so the difference in the report can come
    // only from the option.
    for (const bool withCard : {true, false}) {
        std::vector<std::string> args = {"show", "boot.ini", "--json"};
        if (withCard)
            args.insert(args.end(), {"--card", "card"});
        const Outcome outcome = RunCli(dir.path(), args);
        ASSERT_EQ(outcome.status, 0) << outcome.err;
        const auto report = nlohmann::json::parse(outcome.out);
        std::vector<nlohmann::json> onCard;
        for (const auto& entry : report["entries"])
            onCard.push_back(entry["on_card"]);
        // JSON's null, the answer "not checked", which is kept apart from false, "looked for and
        // not there".
        const nlohmann::json none = nullptr;
        if (withCard) {
            // Entries 5 to 8 are fixed and have no path, so they stay null even with a card. Of
            // the four with a path, only the first is found.
            EXPECT_EQ(onCard, (std::vector<nlohmann::json>{true, false, false, false, none, none,
                                                           none, none}));
            // One for each of entries 2 to 4. The warnings travel in the report here, where
            // "check" prints them on standard error.
            EXPECT_EQ(report["warnings"].size(), 3u);
        } else {
            // Parentheses, not braces: eight copies of null, one for each entry.
            EXPECT_EQ(onCard, std::vector<nlohmann::json>(8, none));
        }
    }
}

// One path to look up on a card. `onCard` has three possible answers: true, false, and null for a
// path that is not looked up at all.
struct OnCardCase {
    const char* name;
    const char* path;      // entry 1's
    nlohmann::json onCard; // what show --json says of it

    friend void PrintTo(const OnCardCase& c, std::ostream* os) { *os << c.name; }
};

// Varies the path and keeps the card the same, so a row's answer depends on its path alone.
class CliOnCardTest : public testing::TestWithParam<OnCardCase> {};

// The card's answer for one path: found as the device finds files, in any case, on the card
// alone; a path that is no card path is not checked.
TEST_P(CliOnCardTest, isWhatTheDeviceWouldFind) {
    // MakeCard supplies GPMM/GPFM.FXE and a first boot.ini. What follows adds a nested file in
    // mixed case and a link, then writes boot.ini anew, so it has to come after that call.
    TempDir dir;
    MakeCard(dir);
    ::mkdir((dir / "card/gpgame").c_str(), 0755);
    ::mkdir((dir / "card/gpgame/Emu").c_str(), 0755);
    WriteBytes(dir / "card/gpgame/Emu/RUN.fxe", "");
    // The link has a matching name on the card but leads off it. The device sees only the card, so
    // the row for it expects false.
    ASSERT_EQ(::symlink("/etc/hostname", (dir / "card/GPMM/LINKED.FXE").c_str()), 0);
    BootConfiguration c = DefaultBootConfiguration();
    // Only entry 1 is changed. The others keep their start values, and their answers are not
    // looked at below.
    c.EntryPaths[0] = GetParam().path;
    WriteBytes(dir / "boot.ini", BootIniBytes(c));
    const Outcome outcome = RunCli(dir.path(), {"show", "boot.ini", "--json", "--card", "card"});
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(nlohmann::json::parse(outcome.out)["entries"][0]["on_card"], GetParam().onCard);
}

// "nestedInAnyCase" goes through each step: GP: stands for gp:, EMU meets the folder Emu, and
// run.FXE the file RUN.fxe. A folder at the end of the path does not count as the file. An empty
// path and one on another drive give null, not false, as there is nothing to look for on the card.
INSTANTIATE_TEST_SUITE_P(
    Paths, CliOnCardTest,
    testing::Values(OnCardCase{"sameCase", "gp:\\GPMM\\GPFM.FXE", true},
                    OnCardCase{"otherCase", "gp:\\gpmm\\gpfm.fxe", true},
                    OnCardCase{"nestedInAnyCase", "GP:\\gpgame\\EMU\\run.FXE", true},
                    OnCardCase{"missingFile", "gp:\\gpmm\\comi.fxe", false},
                    OnCardCase{"missingFolder", "gp:\\games\\snes.fxe", false},
                    OnCardCase{"aFolderNotAFile", "gp:\\gpgame\\emu", false},
                    OnCardCase{"linkOffTheCard", "gp:\\gpmm\\linked.fxe", false},
                    OnCardCase{"notACardPath", "C:\\games\\snes.fxe", nullptr},
                    OnCardCase{"empty", "", nullptr}),
    [](const auto& info) { return info.param.name; });

// Runs the program as nobody, as a user without root's way past permissions.
const auto AsNobody = test::BecomeNobody;

// A card with one folder closed to the user. `closed` is where the test takes the rights away, and
// `folder` is the same place as steps below the card's root, so it is empty when the root itself
// is closed.
struct UnreadableCardCase {
    const char* name;
    const char* closed;              // the card's folder nobody may read
    std::vector<std::string> folder; // as the warning names it
    std::vector<std::string> args;

    friend void PrintTo(const UnreadableCardCase& c, std::ostream* os) { *os << c.name; }
};

// These rows are skipped without root, because the child has to change to another user.
class CliUnreadableCardTest : public testing::TestWithParam<UnreadableCardCase> {};

// A card that could not be read is not a card that holds everything: a warning says so.
TEST_P(CliUnreadableCardTest, isWarnedOfWithTheReason) {
    const UnreadableCardCase& row = GetParam();
    // Root is needed to become another user, and root itself would read the closed folder all the
    // same, so the error could not arise in a plain run.
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "a run as nobody needs root to arrange";
    TempDir dir;
    MakeCard(dir);
    // Mode 0700 leaves the folder to its owner, who is root here. MakeCard made it 0755, so until
    // now nobody could read it, and this line alone causes the error.
    ASSERT_EQ(::chmod((dir / row.closed).c_str(), 0700), 0);
    // The change of user happens in the child just before the program starts. The test process
    // stays root and can still read and clear its folder.
    const Outcome outcome = RunCli(dir.path(), row.args, nullptr, std::nullopt, AsNobody);
    // EACCES is the reason the warning has to carry, and the folder is named by the steps of the
    // row.
    const std::string warning =
        "veltrane-cli: " + words::CheckLine(CardUnreadableWarning("card", row.folder, EACCES)) +
        "\n";
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    // "show --json" puts its warnings in the report, the other commands on standard error, so the
    // same warning is looked for in two places.
    if (row.args.front() == "show") {
        const auto report = nlohmann::json::parse(outcome.out);
        // Exactly one: entries that could not be looked up must not add warnings that their files
        // are missing. It is an assertion because the next line reads the first element.
        ASSERT_EQ(report["warnings"].size(), 1u);
        EXPECT_EQ(report["warnings"][0]["kind"], "card_unreadable");
        for (const auto& entry : report["entries"])
            EXPECT_TRUE(entry["on_card"].is_null());
    } else {
        // The exact comparison also rules out further lines about missing files, which nobody
        // could know of here.
        EXPECT_EQ(outcome.err, warning);
    }
}

// The closed place is either the root of the card or a folder within it. Each row expects status
// 0, so an unreadable card does not turn a check or a finished write into a failure.
INSTANTIATE_TEST_SUITE_P(
    Cards, CliUnreadableCardTest,
    testing::Values(UnreadableCardCase{"root", "card", {}, {"check", "boot.ini", "--card", "card"}},
                    UnreadableCardCase{
                        "folder", "card/GPMM", {"GPMM"}, {"check", "boot.ini", "--card", "card"}},
                    UnreadableCardCase{"folderAfterWriting",
                                       "card/GPMM",
                                       {"GPMM"},
                                       {"write", "out.ini", "--card", "card"}},
                    UnreadableCardCase{
                        "showJson", "card", {}, {"show", "boot.ini", "--json", "--card", "card"}}),
    [](const auto& info) { return info.param.name; });

// The facts of a failure to open `file` for reading, with the system's error number as the reason.
// Both refusals below differ only in that number.
FileFacts Unread(int error, const std::string& file) {
    return {.problem = FileProblem::SystemError,
            .step = FileStep::OpenForReading,
            .osError = error,
            .file = file};
}

// Whether a boot.ini is there cannot be told: said as that, and nothing is replaced.
TEST(CliReplaceTest, aFileThatCouldNotBeReadIsSaidSo) {
    TempDir dir;
    // Open to all at first, so the run with few descriptors can fail only for want of a
    // descriptor. The rights are narrowed for the second part.
    WriteBytes(dir / "out.ini", kEmptyFile, 0666);
#if !defined(__SANITIZE_ADDRESS__) // the sanitizers' runtime needs descriptors of its own
    const std::string refusal =
        "veltrane-cli: " +
        words::NotABootIniRefusal("out.ini", "--force", Unread(EMFILE, "out.ini")) + "\n";
    // Standard input, output and error, the folder: a fifth descriptor is one too many.
    const Outcome fewDescriptors = RunCli(dir.path(), Write({}), nullptr, std::nullopt, [] {
        // The limit is on descriptor numbers, so 4 allows 0 to 3. Descriptors inherited from
        // RunCli would take up 3 and more, so they are closed first; the program is then started
        // by its path. If either call fails, false makes the child give up with 127, and the
        // status check fails.
        const rlimit limit{4, 4};
        return ::close_range(3, ~0u, 0) == 0 && ::setrlimit(RLIMIT_NOFILE, &limit) == 0;
    });
    EXPECT_EQ(fewDescriptors.status, 1);
    // The reason has to be EMFILE, the want of descriptors. Taking the failed reading for "no
    // boot.ini" without a reason would not match.
    EXPECT_EQ(fewDescriptors.err, refusal);
    // The file is a real boot.ini, which is replaced without a question when it can be read. Here
    // that could not be found out, so it must be untouched.
    EXPECT_EQ(ReadBytes(dir / "out.ini"), kEmptyFile);
#endif
    // A return and not a skip, because the part above may already have run and its result should
    // count.
    if (!test::RunningAsRoot())
        return;
    // Write permission without read permission: the program could overwrite the file but cannot
    // find out what it holds.
    ASSERT_EQ(::chmod((dir / "out.ini").c_str(), 0222), 0);
    const Outcome writeOnly = RunCli(dir.path(), Write({}), nullptr, std::nullopt, AsNobody);
    EXPECT_EQ(writeOnly.status, 1);
    EXPECT_EQ(writeOnly.err,
              "veltrane-cli: " +
                  words::NotABootIniRefusal("out.ini", "--force", Unread(EACCES, "out.ini")) +
                  "\n");
    // The test process is still root and can read the file in spite of its mode.
    EXPECT_EQ(ReadBytes(dir / "out.ini"), kEmptyFile);
}

// Told to, it replaces a file it could not read, keeping what the file's owner had set.
TEST(CliReplaceTest, aFileThatCouldNotBeReadIsReplacedWithForce) {
    if (!test::RunningAsRoot())
        GTEST_SKIP() << "a run as nobody needs root to arrange";
    TempDir dir;
    // The content is no boot.ini and the mode allows no reading, so --force has to answer for
    // both.
    WriteBytes(dir / "out.ini", "my notes\n", 0222);
    // Given to the user the program will run as, so that the owner checked at the end is not the
    // one who arranged the test.
    ASSERT_EQ(::chown((dir / "out.ini").c_str(), test::NobodyUser(), test::NobodyGroup()), 0);
    const Outcome outcome = RunCli(dir.path(), Write({"--force"}), nullptr, std::nullopt, AsNobody);
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(ReadBytes(dir / "out.ini"), kDefaultFile);
    // Replacing a file can silently give it fresh rights, so the mode and the owner are looked at
    // as well as the bytes.
    struct stat status {};
    ASSERT_EQ(::stat((dir / "out.ini").c_str(), &status), 0);
    // The mask takes in the set-user, set-group and sticky bits besides the nine permission bits.
    // A new file with ordinary rights would show up as readable here.
    EXPECT_EQ(status.st_mode & 07777, 0222u);
    EXPECT_EQ(status.st_uid, test::NobodyUser());
}

// Near the end of memory the program says so and ends, and never aborts: at every limit from
// where it cannot even be loaded up to where it has all it needs.
TEST(CliMemoryTest, runningOutOfMemoryIsSaidNotAnAbort) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer reserves far more address space than any such limit";
#endif
    TempDir dir;
    WriteBytes(dir / "boot.ini", kDefaultFile);
    const std::string said = std::string("veltrane-cli: ") + words::kNotEnoughMemory + ".\n";
    int saidIt = 0, worked = 0;
    // From 4 to 8 MiB in steps of 32 KiB, 129 runs, so that the shortage strikes at many different
    // points of the program. out.ini stays from one run to the next, and a later run replaces it
    // as a boot.ini.
    for (rlim_t kib = 4096; kib <= 8192; kib += 32) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        const Outcome outcome =
            RunCli(dir.path(), {"write", "out.ini", "--name1", "x"}, nullptr, std::nullopt, [kib] {
                // The limit counts bytes: 4096 << 10 is 4194304, or 4 MiB. It is set in the child
                // before the program is loaded and stays in force after that, so loading takes its
                // share of it.
                const rlimit limit{kib << 10, kib << 10};
                return ::setrlimit(RLIMIT_AS, &limit) == 0;
            });
        // 127: the loader could not map the program; it never ran.
        ASSERT_NE(outcome.status, -1) << outcome.err;
        // The words the C++ runtime prints for an exception that nobody caught. An abort would
        // also give status -1, which is ruled out above.
        EXPECT_EQ(outcome.err.find("terminate called"), std::string::npos);
        // Status 1 has to come with exactly this line. Status 127, where the program was not
        // loaded, is passed over, and 0 is counted below.
        if (outcome.status == 1) {
            EXPECT_EQ(outcome.err, said);
            ++saidIt;
        }
        // The comparison gives 0 or 1, so this counts the runs that had enough memory.
        worked += outcome.status == 0;
    }
    // The range has to cover both sides of the border. If the program's need for memory moves out
    // of it, one count stays 0 and the test fails, rather than passing without having seen a
    // shortage; the range then has to move too.
    EXPECT_GT(saidIt, 0);
    EXPECT_GT(worked, 0);
}

// The parameter is the argument list itself, as the expected result is the same for each command.
class CliOutputTest : public testing::TestWithParam<std::vector<std::string>> {};

// As coreutils do: output that could not be written is a failure, never a silent success.
TEST_P(CliOutputTest, aFullOutputIsAFailure) {
    TempDir dir;
    WriteBytes(dir / "boot.ini", kDefaultFile);
    // /dev/full can be opened, but writing to it fails with "no space left". Only standard output
    // goes there; standard error is still caught by RunCli, so the message can be compared.
    const Outcome outcome = RunCli(dir.path(), GetParam(), "/dev/full");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err, "veltrane-cli: could not write the output: No space left on device\n");
}

// Each way of producing output is tried, the report in both forms, the check and the help text,
// since each could end without noticing that its output was lost.
INSTANTIATE_TEST_SUITE_P(Commands, CliOutputTest,
                         testing::Values(std::vector<std::string>{"show", "boot.ini"},
                                         std::vector<std::string>{"show", "boot.ini", "--json"},
                                         std::vector<std::string>{"check", "boot.ini"},
                                         std::vector<std::string>{"--help"}),
                         [](const auto& info) {
                             // Test names may hold no dots or dashes, so only letters and digits
                             // are kept: show boot.ini --json becomes showbootinijson. A new row
                             // has to differ from the others in those characters, because names
                             // must be unique.
                             std::string name;
                             for (const std::string& arg : info.param)
                                 for (char c : arg)
                                     if (std::isalnum(static_cast<unsigned char>(c)))
                                         name += c;
                             return name;
                         });

TEST(CliShowTest, helpAndVersion) {
    TempDir dir;
    // Run in an empty folder: neither option needs a boot.ini.
    const Outcome help = RunCli(dir.path(), {"--help"});
    EXPECT_EQ(help.status, 0);
    // Only landmarks of the help are looked for, so its wording and layout can change without
    // touching this test.
    EXPECT_NE(help.out.find("Examples:"), std::string::npos);
    EXPECT_NE(help.out.find("veltrane-cli check boot.ini"), std::string::npos);
    const Outcome version = RunCli(dir.path(), {"--version"});
    EXPECT_EQ(version.status, 0);
    // The version macro has to be a string literal, as it is joined to its neighbors at compile
    // time. The comparison is exact, down to the single line end.
    EXPECT_EQ(version.out, "veltrane-cli " VELTRANE_VERSION "\n");
}

} // namespace
} // namespace veltrane
