// SPDX-License-Identifier: MIT
// Earlier versions through veltrane-cli: every save that replaces a file keeps it first, history
// lists what changed since, restore brings one back (and keeps what it replaces in turn), and
// forget lets them go. Keeping never stops a save: where the history cannot be used, the save
// is made and says so once.
#include "child_process.h"
#include "cli/terminal_text.h"
#include "cli_runner.h"
#include "errors/file_error.h"
#include "errors/version_facts.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_bytes.h"
#include "history/file_key.h"
#include "history/version_file.h"
#include "mounts.h"
#include "test_files.h"
#include "words/catalogue.h"
#include "words/error_words.h"
#include "words/history_words.h"
#include "words/usage_words.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace veltrane {
namespace {

using test::Outcome;
using test::TempDir;

// veltrane-cli in `dir`, its history in `state`, as nobody where asked.
Outcome RunWith(const std::string& dir, const std::string& state,
                const std::vector<std::string>& args, bool asNobody = false) {
    // The language is fixed because tests compare the program's output with English text and with
    // words built in the test process. The settings are captured by value, so the callback doesn't
    // depend on this function's parameters.
    return test::RunCli(dir, args, nullptr, std::nullopt, [state, asNobody] {
        ::setenv("LANG", "C.UTF-8", 1);
        ::unsetenv("LANGUAGE");
        // The history lands under this folder, as `state`/veltrane/history. The environment is set
        // before the change of user, and that change is tried only if setting it worked; false
        // tells the caller that the setup failed.
        return ::setenv("XDG_STATE_HOME", state.c_str(), 1) == 0 &&
               (!asNobody || test::BecomeNobody());
    });
}

// The whole stderr of a run that reports one error. Tests compare it with EXPECT_EQ, so a second
// message or a repeated one fails them too.
std::string Said(const std::string& message) {
    return "veltrane-cli: " + cli::Escaped(words::ErrorBoxText(message)) + "\n";
}

// Entries count from 1 on the command line and from 0 in the array, so `--name2` is EntryNames[1].
// Everything else keeps its default, as after a `write` with that one option.
BootConfiguration WithName2(const char* name) {
    BootConfiguration c = DefaultBootConfiguration();
    c.EntryNames[1] = name;
    return c;
}

// A bad exit status is recorded with EXPECT, since ASSERT cannot be used in a function that
// returns a value. Parsing goes on regardless and throws if the output is not JSON.
nlohmann::json History(const std::string& dir, const std::string& state, const char* file) {
    const Outcome outcome = RunWith(dir, state, {"history", file, "--json"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    return nlohmann::json::parse(outcome.out);
}

TEST(CliHistoryTest, saveListRestoreAndListAgain) {
    TempDir dir, state;
    // There is no boot.ini yet, so this save replaces nothing and keeps no version. Version 1
    // comes from the next save.
    ASSERT_EQ(RunWith(dir.path(), state.path(), {"write", "boot.ini", "--name2", "PC-Link"}).status,
              0);
    const std::string a = test::ReadBytes(dir / "boot.ini");
    const Outcome saveB =
        RunWith(dir.path(), state.path(),
                {"write", "boot.ini", "--name2", "Snes", "--text-color", "31,0,0"});
    ASSERT_EQ(saveB.status, 0);
    // Keeping a version is silent: stderr stays empty unless something went wrong.
    EXPECT_EQ(saveB.err, "");
    const std::string b = test::ReadBytes(dir / "boot.ini");

    // One version, A, with what changed from it to B.
    const Outcome listed = RunWith(dir.path(), state.path(), {"history", "boot.ini"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    // Built by hand to match the options of the second save; a change to either must be made in
    // both.
    BootConfiguration configurationB = WithName2("Snes");
    configurationB.TextColor = {31, 0, 0};
    // The older configuration goes first. The sentence is also spelled out literally below,
    // because a mistake in the words shared by program and test would otherwise go unnoticed.
    const std::string line = words::ChangesLine(WithName2("PC-Link"), configurationB);
    EXPECT_EQ(line, "Entry 2's name: PC-Link \u2192 Snes; text colour: 0, 0, 0 \u2192 31, 0, 0");
    EXPECT_NE(listed.out.find(words::VersionsTitle("boot.ini") + "\n"), std::string::npos);
    EXPECT_NE(listed.out.find(line + "\n"), std::string::npos) << listed.out;
    nlohmann::json json = History(dir.path(), state.path(), "boot.ini");
    ASSERT_EQ(json["versions"].size(), 1u);
    EXPECT_EQ(json["now"], "boot.ini");
    // The path comes from the same key whose Id names the history folder of this file.
    EXPECT_EQ(json["path"], KeyOfFile(dir / "boot.ini").path);
    EXPECT_EQ(json["versions"][0]["version"], 1);
    EXPECT_EQ(json["versions"][0]["state"], "boot.ini");
    // The size is that of the kept file A, not of B, which is there now.
    EXPECT_EQ(json["versions"][0]["size"], a.size());
    // Fields that did not change are left out, and "entry" counts from 1 as the options do. "then"
    // is the kept version's value, "now" the file's.
    EXPECT_EQ(json["versions"][0]["changes"],
              nlohmann::json::parse(R"([{"field": "name", "entry": 2, "then": "PC-Link",
                 "now": "Snes"}, {"field": "text_color", "then": {"red": 0, "green": 0,
                 "blue": 0}, "now": {"red": 31, "green": 0, "blue": 0}}])"));

    // Brought back byte for byte, and B kept in turn: a restore can be undone.
    const Outcome restored =
        RunWith(dir.path(), state.path(), {"restore", "boot.ini", "--version", "1"});
    ASSERT_EQ(restored.status, 0) << restored.err;
    EXPECT_EQ(restored.err, "");
    EXPECT_EQ(test::ReadBytes(dir / "boot.ini"), a);
    // The file is A again and the newest version comes first. Index 0 is version 2, which holds B
    // and differs in name and colour; index 1 is version 1, equal to the file, so its changes are
    // an empty array.
    json = History(dir.path(), state.path(), "boot.ini");
    ASSERT_EQ(json["versions"].size(), 2u);
    EXPECT_EQ(json["versions"][0]["version"], 2);
    EXPECT_EQ(json["versions"][0]["changes"].size(), 2u);
    EXPECT_EQ(json["versions"][1]["changes"], nlohmann::json::array());
    // This restore replaces A, which is therefore kept once more, as version 3.
    ASSERT_EQ(RunWith(dir.path(), state.path(), {"restore", "boot.ini", "--version", "2"}).status,
              0);
    EXPECT_EQ(test::ReadBytes(dir / "boot.ini"), b);

    // Forgotten, all of them.
    const Outcome forgotten =
        RunWith(dir.path(), state.path(), {"history", "--forget", "boot.ini"});
    EXPECT_EQ(forgotten.status, 0);
    // Three versions: A from the second save, B from the first restore, and A again from the
    // second restore.
    EXPECT_EQ(forgotten.out, words::VersionsForgotten("boot.ini", 3) + "\n");
    const Outcome empty = RunWith(dir.path(), state.path(), {"history", "boot.ini"});
    EXPECT_EQ(empty.out, words::NoVersions("boot.ini") + "\n");
    // A file without versions is no error: History also expects exit status 0, and the list is
    // there but empty.
    EXPECT_TRUE(History(dir.path(), state.path(), "boot.ini")["versions"].empty());
}

TEST(CliHistoryTest, aFileNamedWithAnyBytesHasItsHistory) {
    TempDir dir, state;
    // A line break, and a byte that is not valid UTF-8. The listing has to escape both, and the
    // JSON has to stay parseable although JSON text is UTF-8.
    const std::string name = "new\nline \xff.ini";
    ASSERT_EQ(RunWith(dir.path(), state.path(), {"write", name}).status, 0);
    ASSERT_EQ(RunWith(dir.path(), state.path(), {"write", name, "--name1", "x"}).status, 0);
    const Outcome listed = RunWith(dir.path(), state.path(), {"history", name});
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find(cli::Escaped(words::VersionsTitle(name))), std::string::npos)
        << listed.out;
    // Passing the name as a C string loses nothing, since it holds no zero byte.
    EXPECT_EQ(History(dir.path(), state.path(), name.c_str())["versions"].size(), 1u);
    EXPECT_EQ(RunWith(dir.path(), state.path(), {"restore", name, "--version", "1"}).status, 0);
}

TEST(CliHistoryTest, eightSavesAtOnceLoseNoVersion) {
    TempDir dir, state;
    // The file exists before the saves start, so even the first of them has something to keep.
    // Without it eight saves would leave seven versions.
    test::WriteBytes(dir / "boot.ini", test::DefaultBootIni());
    std::vector<std::vector<std::string>> saves;
    // The names run from w0 to w7, so no two saves write the same configuration.
    for (int n = 0; n < 8; ++n)
        saves.push_back({"write", "boot.ini", "--name1", "w" + std::to_string(n)});
    const std::vector<Outcome> outcomes = test::RunCliTogether(dir.path(), saves, [&state] {
        return ::setenv("XDG_STATE_HOME", state.path().c_str(), 1) == 0;
    });
    for (const Outcome& outcome : outcomes)
        EXPECT_EQ(outcome.status, 0) << outcome.err;
    // Each save kept what it replaced: the first file and all but the last save's.
    const nlohmann::json json = History(dir.path(), state.path(), "boot.ini");
    ASSERT_EQ(json["versions"].size(), 8u);
    // A set drops duplicates: were two saves to take the same version number, it would end up with
    // fewer than eight. The order in which the saves ran is left open.
    std::set<int> numbers;
    for (const auto& version : json["versions"])
        numbers.insert(version["version"].get<int>());
    EXPECT_EQ(numbers.size(), 8u);
}

TEST(CliHistoryTest, aFileNoBootIniIsKeptAsSuchAndNotBroughtBack) {
    TempDir dir, state;
    test::WriteBytes(dir / "boot.ini", "my notes\n");
    // The file is not a boot.ini, so `--force` is given to have it replaced.
    ASSERT_EQ(RunWith(dir.path(), state.path(), {"write", "boot.ini", "--force"}).status, 0);
    const nlohmann::json json = History(dir.path(), state.path(), "boot.ini");
    ASSERT_EQ(json["versions"].size(), 1u);
    EXPECT_EQ(json["versions"][0]["state"], "not a boot.ini");
    // Null means that there is nothing to compare; an empty array would say that the version
    // equals the file.
    EXPECT_EQ(json["versions"][0]["changes"], nullptr);
    const Outcome listed = RunWith(dir.path(), state.path(), {"history", "boot.ini"});
    // 9 is the size in bytes of "my notes\n": eight characters and the line break. The null
    // pointers stand where a configuration would be, as none can be read from these notes.
    EXPECT_NE(listed.out.find(words::VersionLine(VersionState::NotBootIni, nullptr, 9,
                                                 CurrentState::BootIni, nullptr)),
              std::string::npos)
        << listed.out;
    const Outcome restored =
        RunWith(dir.path(), state.path(), {"restore", "boot.ini", "--version", "1"});
    // Status 1, because the command line is well formed and it is the version that cannot be used;
    // usage mistakes give 2.
    EXPECT_EQ(restored.status, 1);
    EXPECT_EQ(restored.err,
              Said(words::VersionNotRestorable("boot.ini", 1, VersionState::NotBootIni)));
}

TEST(CliHistoryTest, aFileTooLargeToKeepIsReplacedAndSaidToBe) {
    TempDir dir, state;
    // 102400 bytes, more than the history takes for one version.
    const std::string large(100 * 1024, 'x');
    test::WriteBytes(dir / "boot.ini", large);
    const Outcome outcome = RunWith(dir.path(), state.path(), {"write", "boot.ini", "--force"});
    EXPECT_EQ(outcome.status, 0);
    EXPECT_EQ(outcome.err, Said(words::TooLargeToKeep("boot.ini", large.size())));
    // The save went through, yet the history holds no entry for what it replaced, not even a
    // damaged or empty one.
    EXPECT_TRUE(History(dir.path(), state.path(), "boot.ini")["versions"].empty());
    // Refused without --force: nothing replaced, nothing said of versions.
    test::WriteBytes(dir / "boot.ini", large);
    const Outcome refused = RunWith(dir.path(), state.path(), {"write", "boot.ini"});
    EXPECT_EQ(refused.status, 1);
    // The refusal has words of its own, so this looks just for the absence of the note on versions
    // instead of comparing all of stderr.
    EXPECT_EQ(refused.err.find(words::TooLargeToKeep("boot.ini", large.size())), std::string::npos);
}

TEST(CliHistoryTest, aRewriteInPlaceKeepsTheFileAndAFailedOneKeepsNothing) {
    TempDir dir, state;
    test::WriteBytes(dir / "boot.ini", test::DefaultBootIni());
    // A second name: the save rewrites the file in place.
    ASSERT_EQ(::link((dir / "boot.ini").c_str(), (dir / "other.ini").c_str()), 0);
    ASSERT_EQ(RunWith(dir.path(), state.path(), {"write", "boot.ini", "--name1", "one"}).status, 0);
    nlohmann::json json = History(dir.path(), state.path(), "boot.ini");
    ASSERT_EQ(json["versions"].size(), 1u);
    // The kept size is that of the bytes from before the rewrite. They have to be read before the
    // file is written over, since a rewrite in place leaves no old file behind.
    EXPECT_EQ(json["versions"][0]["size"], test::DefaultBootIni().size());
    // The next rewrite fails to be flushed and puts the old bytes back: the file is as it was,
    // and what was kept of it is taken back.
    const std::string before = test::ReadBytes(dir / "boot.ini");
    // Yields a function for the child's setup, which has to be called there and whose result
    // counts as well. RunWith has no place for it, so the run below sets the state folder itself.
    const auto failingFlush = test::WithSaveSeam({{"VELTRANE_FAIL_FILE_FSYNC", "5:1"}});
    const Outcome failed = test::RunCli(
        dir.path(), {"write", "boot.ini", "--name1", "two"}, nullptr, std::nullopt,
        [&state, &failingFlush] {
            return ::setenv("XDG_STATE_HOME", state.path().c_str(), 1) == 0 && failingFlush();
        });
    EXPECT_EQ(failed.status, 1) << failed.err;
    EXPECT_EQ(test::ReadBytes(dir / "boot.ini"), before);
    json = History(dir.path(), state.path(), "boot.ini");
    // The one version left is from the first save. Had the failed save not withdrawn its own,
    // there would be two.
    EXPECT_EQ(json["versions"].size(), 1u) << json.dump();
}

TEST(CliHistoryTest, aDamagedVersionIsListedAndNotBroughtBack) {
    TempDir dir, state;
    ASSERT_EQ(RunWith(dir.path(), state.path(), {"write", "boot.ini"}).status, 0);
    ASSERT_EQ(RunWith(dir.path(), state.path(), {"write", "boot.ini", "--name1", "x"}).status, 0);
    // The layout on disk: one folder for each file, named by the Id of its key, with a version's
    // number as its file name. A change of layout must be followed here.
    const std::string file =
        state / ("veltrane/history/" + KeyOfFile(dir / "boot.ini").Id() + "/1.version");
    const std::string kept = test::ReadBytes(file);
    // Cutting off the last three bytes leaves the version in place but incomplete, which the
    // reader has to notice.
    test::WriteBytes(file, kept.substr(0, kept.size() - 3), 0600);
    const nlohmann::json json = History(dir.path(), state.path(), "boot.ini");
    ASSERT_EQ(json["versions"].size(), 1u);
    EXPECT_EQ(json["versions"][0]["state"], "damaged");
    EXPECT_EQ(json["versions"][0]["kept"], nullptr);
    const Outcome listed = RunWith(dir.path(), state.path(), {"history", "boot.ini"});
    // Nothing is taken from a damaged version: no configuration, and a size of 0.
    EXPECT_NE(listed.out.find(words::VersionLine(VersionState::Damaged, nullptr, 0,
                                                 CurrentState::BootIni, nullptr)),
              std::string::npos);
    const Outcome restored =
        RunWith(dir.path(), state.path(), {"restore", "boot.ini", "--version", "1"});
    EXPECT_EQ(restored.status, 1);
    EXPECT_EQ(restored.err,
              Said(words::VersionNotRestorable("boot.ini", 1, VersionState::Damaged)));
}

// One refused command line with its exact exit status and stderr. Status 2 is for a command that
// is itself wrong, 1 for a proper one whose version does not exist.
struct RestoreCase {
    const char* name;
    std::vector<std::string> args;
    int status;
    std::string err;

    // GoogleTest finds this when it prints a parameter; the name is easier to read than the raw
    // bytes of the struct.
    friend void PrintTo(const RestoreCase& c, std::ostream* os) { *os << c.name; }
};

class CliRestoreRefusedTest : public testing::TestWithParam<RestoreCase> {};

// Nothing is written, and the file stays as it is.
TEST_P(CliRestoreRefusedTest, leavesTheFileAsItIs) {
    TempDir dir, state;
    // Two saves leave exactly one version, number 1. So asking for 5 must fail, and the count at
    // the end shows whether a refused restore kept the current file after all.
    ASSERT_EQ(RunWith(dir.path(), state.path(), {"write", "boot.ini"}).status, 0);
    ASSERT_EQ(RunWith(dir.path(), state.path(), {"write", "boot.ini", "--name1", "x"}).status, 0);
    const std::string before = test::ReadBytes(dir / "boot.ini");
    const Outcome outcome = RunWith(dir.path(), state.path(), GetParam().args);
    EXPECT_EQ(outcome.status, GetParam().status);
    EXPECT_EQ(outcome.err, GetParam().err);
    EXPECT_EQ(test::ReadBytes(dir / "boot.ini"), before);
    EXPECT_EQ(History(dir.path(), state.path(), "boot.ini")["versions"].size(), 1u);
}

// Unlike Said, this does not pass the text through ErrorBoxText: usage mistakes are printed as
// they are, only escaped.
std::string Refused(const std::string& refusal) {
    return "veltrane-cli: " + cli::Escaped(refusal) + "\n";
}

// "zero" is refused as a value, before any lookup, because versions count from 1.
// "anotherFilesVersion" asks for number 1, which boot.ini has and other.ini has not: numbers
// belong to one file's history. The names end up in the test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Refusals, CliRestoreRefusedTest,
    testing::Values(
        RestoreCase{"noSuchVersion",
                    {"restore", "boot.ini", "--version", "5"},
                    1,
                    Said(words::NoSuchVersion("boot.ini", 5))},
        RestoreCase{"noVersionGiven",
                    {"restore", "boot.ini"},
                    2,
                    Refused(words::VersionMissing("restore"))},
        RestoreCase{"notANumber",
                    {"restore", "boot.ini", "--version", "one"},
                    2,
                    Refused(words::ValueRefused("--version", words::ExpectedVersion(), "one"))},
        RestoreCase{"zero",
                    {"restore", "boot.ini", "--version", "0"},
                    2,
                    Refused(words::ValueRefused("--version", words::ExpectedVersion(), "0"))},
        RestoreCase{
            "noFile", {"restore"}, 2, Refused(words::SeeHelp(words::FileMissing("restore")))},
        RestoreCase{"anotherFilesVersion",
                    {"restore", "other.ini", "--version", "1"},
                    1,
                    Said(words::NoSuchVersion("other.ini", 1))}),
    [](const auto& info) { return std::string(info.param.name); });

// Where versions cannot be kept, and the words of why.
struct NotKeptCase {
    const char* name;
    // Skipped unless the tests run as root; `asNobody` has the same effect, since changing user
    // needs root too.
    bool rootOnly;
    bool asNobody;
    bool fullDisk; // the state folder a file system of its own, full
    // Arranges the state folder, whose history is `state`/veltrane/history; returns what the
    // save of `dir`/boot.ini then says.
    std::string (*arrange)(const TempDir& state, const TempDir& dir);

    friend void PrintTo(const NotKeptCase& c, std::ostream* os) { *os << c.name; }
};

// The expected stderr for a history that cannot be used, with `facts` as its cause. The file name
// is fixed, since these cases all save boot.ini.
std::string NoHistory(const FileFacts& facts) {
    return Said(words::NoVersionKept(
        "boot.ini", NotKeptFacts{.why = NotKeptFacts::Why::NoHistory, .cause = facts}));
}

class CliNotKeptTest : public testing::TestWithParam<NotKeptCase> {};

TEST_P(CliNotKeptTest, theSaveGoesOnAndSaysSoOnce) {
    const NotKeptCase& row = GetParam();
    if ((row.rootOnly || row.asNobody) && !test::RunningAsRoot())
        GTEST_SKIP() << "needs root to arrange";
    TempDir dir, state;
    // Mode 0666 lets the run as nobody rewrite the file, so that only the history is out of reach.
    test::WriteBytes(dir / "boot.ini", test::DefaultBootIni(), 0666);
    // Declared after `state`, so it is destroyed first, before the folder it is mounted on.
    std::optional<test::PrivateMount> disk;
    if (row.fullDisk) {
        disk.emplace("state", state.path(), "tmpfs", 0, "size=256k");
        ASSERT_TRUE(disk->mounted());
        ASSERT_TRUE(test::FillUp(state.path()));
    }
    // Has to come after the mount, which would hide whatever was put into the folder earlier, and
    // before the run that meets it.
    const std::string said = row.arrange(state, dir);
    const Outcome outcome =
        RunWith(dir.path(), state.path(), {"write", "boot.ini", "--name1", "new"}, row.asNobody);
    EXPECT_EQ(outcome.status, 0);
    // Comparing all of stderr proves that the message comes once and alone.
    EXPECT_EQ(outcome.err, said);
    BootConfiguration saved = DefaultBootConfiguration();
    saved.EntryNames[0] = "new";
    // The save is complete in spite of the message: the defaults with the first entry renamed,
    // byte for byte.
    EXPECT_EQ(test::ReadBytes(dir / "boot.ini"), BootIniBytes(saved));
}

INSTANTIATE_TEST_SUITE_P(
    States, CliNotKeptTest,
    testing::Values(NotKeptCase{"aFileWhereTheFolderShouldBe", false, false, false,
                                [](const TempDir& s, const TempDir&) {
                                    test::WriteBytes(s / "veltrane", "notes");
                                    // The path ends in "/." because the folder is reached through
                                    // that name, which fails with ENOTDIR on a plain file.
                                    return NoHistory({.step = FileStep::ReachFolder,
                                                      .osError = ENOTDIR,
                                                      .file = s / "veltrane/."});
                                }},
                    NotKeptCase{"aLink", false, false, false,
                                [](const TempDir& s, const TempDir&) {
                                    ::mkdir((s / "elsewhere").c_str(), 0700);
                                    (void)!::symlink("elsewhere", (s / "veltrane").c_str());
                                    // The link leads to a real folder that could be written to; it
                                    // is refused for being a link, so there is a problem to report
                                    // and no system error.
                                    return NoHistory({.problem = FileProblem::LinkedFolder,
                                                      .file = s / "veltrane"});
                                }},
                    NotKeptCase{"anotherUsersFolder", true, false, false,
                                [](const TempDir& s, const TempDir&) {
                                    ::mkdir((s / "veltrane").c_str(), 0700);
                                    (void)!::chown((s / "veltrane").c_str(), test::NobodyUser(),
                                                   test::NobodyGroup());
                                    // The program runs as root here, whom mode 0700 would not
                                    // stop. The refusal therefore rests on who owns the folder,
                                    // not on a failed access.
                                    return NoHistory({.problem = FileProblem::OtherUsersFolder,
                                                      .file = s / "veltrane"});
                                }},
                    NotKeptCase{"aFolderTheUserMayNotWrite", false, true, false,
                                [](const TempDir& s, const TempDir&) {
                                    ::chmod(s.path().c_str(), 0755);
                                    // With mode 0755 nobody can enter the state folder but not add
                                    // to it, so making "veltrane" is the step that fails.
                                    return NoHistory({.step = FileStep::Create,
                                                      .osError = EACCES,
                                                      .file = s / "veltrane"});
                                }},
                    NotKeptCase{"aFullDisk", true, false, true,
                                [](const TempDir& s, const TempDir& d) {
                                    // The message names the version's full path, so the test works
                                    // out the same Id from the file's key.
                                    const std::string own =
                                        "veltrane/history/" + KeyOfFile(d / "boot.ini").Id();
                                    // The step is Write, not Create: the full disk still takes the
                                    // folders and the new file's name, and fails once bytes are to
                                    // go in.
                                    return NoHistory({.step = FileStep::Write,
                                                      .osError = ENOSPC,
                                                      .file = s / (own + "/1.version")});
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace veltrane
