// SPDX-License-Identifier: MIT
#include "cli/cli_app.h"

#include "cli/checked_save.h"
#include "cli/history_command.h"
#include "cli/option_values.h"
#include "cli/saying.h"
#include "cli/show_report.h"
#include "cli/terminal_text.h"
#include "errors/error.h"
#include "files/boot_ini_file.h"
#include "files/card.h"
#include "format/configuration_fields.h"
#include "format/warnings.h"
#include "options/help_formatter.h"
#include "options/parse_refusal.h"
#include "words/catalogue.h"
#include "words/error_words.h"
#include "words/usage_words.h"
#include "words/warning_words.h"

#include <CLI/CLI.hpp>
#include <array>
#include <cerrno>
#include <cstdio>
#include <functional>
#include <iostream>
#include <new>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <veltrane/config.h>

namespace veltrane::cli {

namespace {

using words::Fill;
using words::Format;
using words::Tr;
using words::TrC;

// TRANSLATORS: the commands and options stay as they are; only the prose is translated.
constexpr char kExamples[] = N_(R"(Examples:
  veltrane-cli write /media/card/gp32/boot.ini
  veltrane-cli write boot.ini --boot-default 2 --name2 "Snes" --path2 "gp:\gpmm\snes.fxe"
  veltrane-cli write boot.ini --from boot.ini --text-color 31,31,0 --background-color 0,0,8
  veltrane-cli show boot.ini --json
  veltrane-cli check boot.ini --card ~/card-copy
  veltrane-cli history boot.ini
  veltrane-cli restore boot.ini --version 3

Entry paths (gp:\...) are checked against the memory card the file lies on (a FAT or exFAT
file system), or against --card DIR: check prints a warning for each file the card lacks, write
prints it after writing, show --json says on_card. Warnings leave the exit status at 0.

An option given twice takes its last value; -- ends the options (write -- -odd-name.ini).
write replaces a boot.ini without asking, but refuses to replace a file that is not one, or
that could not be read to tell, unless --force is given.

Every save that replaces a file keeps it first as an earlier version, in
~/.local/state/veltrane/history (the last 20 of each file): history lists them with what
changed since, restore brings one back and keeps the file it replaces in turn, and
history --forget lets them go.

Exit status: 0 done, 1 a file could not be read or written or is not a boot.ini,
2 bad command line.)");

// The option that sets a name or a path: --name1 .. --path4.
std::string OptionFor(const Field& field) {
    // The entry of a Field counts from 1, as the options do. AddWriteOptions names its options
    // through the same TextOption, so the result can be handed to count(), which throws for a name
    // the command does not have.
    return TextOption(TextFieldOf(field.kind), field.entry);
}

// Each field's help, in the order of its table; a row without one does not compile.
constexpr const char* kChoiceHelp[][2] = {
    {N_("what the device boots: menu (the boot selector) or an entry 1..8"), "menu|1..8"},
    {N_("the entry 1..8 the menu highlights first"), "1..8"},
};
// Help and field are paired by index alone. The assertion compares the counts, so the order of the
// rows has to be kept by hand when a field is added or moved.
static_assert(std::size(kChoiceHelp) == kChoiceFields.size());
constexpr const char* kTextHelp[] = {N_("name of entry %1$s"),
                                     N_("path of entry %1$s on the device")};
static_assert(std::size(kTextHelp) == kTextFields.size());
constexpr const char* kColorHelp[] = {N_("menu text colour, each channel 0..%1$s"),
                                      N_("menu background colour, each channel 0..%1$s")};
static_assert(std::size(kColorHelp) == kColorFields.size());

// CLI11 keeps a reference to `card` and fills it during the parse, so the string must stay where
// it is until then.
void AddCardOption(CLI::App& command, std::string& card) {
    command
        .add_option("--card", card,
                    Tr("the memory card's root to check entry paths against (by default the card "
                       "FILE lies on)"))
        ->type_name("DIR");
}

// What the card says of a configuration's entry paths: whether each is on it (none when no card
// is known), and the warnings about those it lacks.
struct CardCheck {
    // Empty means that no card is known, which is different from a card that lacks the files.
    std::optional<std::array<OnCard, kUserEntries>> onCard;
    std::vector<Warning> warnings;
};

// Checks against the card given, or else the one the file lies on.
CardCheck CheckOnCard(const BootConfiguration& c, const std::string& given,
                      const std::string& file) {
    // Declared before `card`, so it is destroyed after the DiskCard that is built on it.
    PosixFileSystem fs;
    // An empty `given` can only mean that --card was not used, since CheckCardOption refuses an
    // empty value beforehand. A folder given wins, even if the file lies on a card of its own.
    std::optional<DiskCard> card;
    if (!given.empty())
        card.emplace(fs, given);
    else if (const std::optional<std::string> root = CardRootOf(fs, file))
        card.emplace(fs, *root);
    // Without a card there is nothing to compare with: no answers and no warnings, and the command
    // goes on.
    if (!card)
        return {};
    // The paths are looked up before ReadWarnings is asked, because a new card has nothing listed
    // yet: what it could not read shows only once the lookups have tried.
    const std::array<OnCard, kUserEntries> onCard = EntriesOnCard(c, *card);
    // What could not be read first: it is why the entries it holds are not checked.
    std::vector<Warning> warnings = card->ReadWarnings();
    for (Warning& warning : CardWarnings(c, onCard, card->Root()))
        warnings.push_back(std::move(warning));
    return {onCard, std::move(warnings)};
}

// The warnings about a configuration, those about its card included.
std::vector<Warning> AllWarnings(const BootConfiguration& c, const CardCheck& card) {
    // The configuration's own warnings come first, then the card's. RunShow and RunCheck want
    // both; RunWrite reports the card's alone.
    std::vector<Warning> warnings = Warnings(c);
    warnings.insert(warnings.end(), card.warnings.begin(), card.warnings.end());
    return warnings;
}

// A --card that is empty or no folder is a mistake of the command line.
void CheckCardOption(const CLI::App& command, const std::string& card) {
    // count() tells an empty value from an option left out. Without this test, --card "$DIR" with
    // DIR unset would quietly check against the card the file lies on.
    if (command.count("--card") && card.empty())
        throw UsageError(words::FolderNameEmpty("--card"));
    // stat follows symbolic links, so a link to a folder is accepted. A path that is missing or
    // cannot be reached gets the same refusal as a plain file.
    struct stat status {};
    if (!card.empty() && (::stat(card.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)))
        throw UsageError(words::NotAFolder("--card", card));
}

// The command line of `write`, as given: nothing is checked until every option is in.
struct WriteRequest {
    std::string file;
    std::string from;
    std::array<std::string, kChoiceFields.size()> choices;
    // Indexed by field, then by entry from 0: the value of --path4 is texts[1][3].
    std::array<std::array<std::string, kUserEntries>, kTextFields.size()> texts;
    std::array<std::string, kColorFields.size()> colors;
    std::string card;
    bool force = false;
    // Filled by CollectChanges and run by RunWrite once the starting values are known. Each one
    // sets a single field.
    std::vector<std::function<void(BootConfiguration&)>> changes;
};

// The options are bound to the members of `r`, so `r` must not be moved or destroyed before the
// parse is over. Numbers and colours are taken as plain text here and parsed in CollectChanges.
void AddWriteOptions(CLI::App& write, WriteRequest& r) {
    write.add_option("FILE", r.file, Tr("the boot.ini to write"))->required()->type_name("PATH");
    write
        .add_option("--from", r.from,
                    Tr("start from this boot.ini's values instead of the window's start values"))
        ->type_name("PATH");
    for (std::size_t f = 0; f < kChoiceFields.size(); ++f)
        write.add_option(kChoiceFields[f].option, r.choices[f], Tr(kChoiceHelp[f][0]))
            ->type_name(kChoiceHelp[f][1]);
    // Entries are the outer loop, so that the help lists the name and the path of one entry
    // together before the next entry.
    for (std::size_t i = 0; i < kUserEntries; ++i)
        for (std::size_t f = 0; f < kTextFields.size(); ++f) {
            const std::string entry = std::to_string(i + 1);
            write.add_option(TextOption(kTextFields[f], static_cast<int>(i + 1)), r.texts[f][i],
                             Fill(kTextHelp[f], {entry}));
        }
    const std::string most = std::to_string(kChannelMax);
    for (std::size_t f = 0; f < kColorFields.size(); ++f)
        write.add_option(kColorFields[f].option, r.colors[f], Fill(kColorHelp[f], {most}))
            ->type_name("R,G,B");
    // As most tools do: a later value overrides an earlier one, so that a script can append.
    for (CLI::Option* option : write.get_options())
        if (!option->get_lnames().empty())
            option->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    write.add_flag("--force", r.force,
                   Tr("replace FILE even when it is not a boot.ini or could not be read to tell"));
    AddCardOption(write, r.card);
}

// Checks every option given and turns it into a change; throws UsageError.
void CollectChanges(const CLI::App& write, WriteRequest& r) {
    // Asks whether the option was used, not whether its text is empty, so an empty value is
    // checked like any other instead of being passed over.
    const auto given = [&write](const std::string& name) { return write.count(name) > 0; };
    for (std::size_t f = 0; f < kChoiceFields.size(); ++f) {
        const ChoiceField& field = kChoiceFields[f];
        if (!given(field.option))
            continue;
        const int value = ParseChoice(field.option, r.choices[f], field.min, field.max);
        // `field` may be captured by reference because it names a row of a constant table that
        // outlives the request; `value` is local to this turn of the loop and must be copied.
        r.changes.push_back([&field, value](BootConfiguration& c) { c.*field.value = value; });
    }
    for (std::size_t i = 0; i < kUserEntries; ++i)
        for (std::size_t f = 0; f < kTextFields.size(); ++f) {
            const TextField& field = kTextFields[f];
            const std::string option = TextOption(field, static_cast<int>(i + 1));
            if (!given(option))
                continue;
            std::string text = EncodeText(option, r.texts[f][i]);
            // `i` counts from 0 here while the option counts from 1: --name2 sets element 1.
            r.changes.push_back(
                [&field, i, text](BootConfiguration& c) { (c.*field.texts)[i] = text; });
        }
    for (std::size_t f = 0; f < kColorFields.size(); ++f) {
        const ColorField& field = kColorFields[f];
        if (!given(field.option))
            continue;
        // A colour is replaced whole: its three channels come from the one option, and none is
        // kept from the starting values.
        const ColorChannels color = ParseColor(field.option, r.colors[f]);
        r.changes.push_back([&field, color](BootConfiguration& c) { c.*field.color = color; });
    }
}

// What CLI11 refused, in our words: a missing command or file here, the rest as the window's
// command line says them.
std::string ParseRefusal(const CLI::ParseError& error, const CLI::App& app,
                         const std::vector<std::string>& args) {
    // CLI11 throws the same RequiredError for a missing command and for a missing FILE; whether a
    // command was recognised tells them apart.
    if (dynamic_cast<const CLI::RequiredError*>(&error)) {
        const std::vector<CLI::App*> chosen = app.get_subcommands();
        if (chosen.empty()) {
            // An unknown word is kept in remaining() because the app allows extras. For "wriet
            // boot.ini" no command is chosen and the first word left, "wriet", is the one named.
            if (!app.remaining().empty())
                return words::UnknownCommand(app.remaining().front());
            return words::NoCommand();
        }
        const std::string command = chosen.front()->get_name();
        return words::FileMissing(command);
    }
    return options::ParseRefusal(error, app, args);
}

// The order matters: the command line is checked in full before any file is touched, then the
// starting values are read, the options laid over them, the file saved, and the card checked last.
int RunWrite(const CLI::App& write, WriteRequest& request, std::ostream& err) {
    try {
        // An empty --from would otherwise look like none at all, and the default values would be
        // written in place of the file's.
        if (write.count("--from") && request.from.empty())
            throw UsageError(words::FileNameEmpty("--from"));
        CheckCardOption(write, request.card);
        CollectChanges(write, request);
    } catch (const UsageError& e) {
        Say(err, e.what());
        return kExitUsage;
    }
    BootConfiguration configuration = DefaultBootConfiguration();
    if (!request.from.empty()) {
        const int status = Attempt(request.from, err, [&] {
            // The source is read completely before the save begins, so --from may name the very
            // file that is written.
            configuration = ReadBootIni(request.from).configuration;
            return kExitOk;
        });
        if (status != kExitOk)
            return status;
        // Written back unchanged, such a text would pass on what the tool refuses to write.
        for (const Warning& warning : Warnings(configuration)) {
            // A text that an option replaces does no harm: a bad name of entry 2 passes if --name2
            // is given. The kind is tested first because only a warning about a text has an option
            // that OptionFor can name.
            if (warning.kind == WarningKind::TextBreaksRule &&
                !write.count(OptionFor(warning.field))) {
                Say(err, words::FromFileRefusal(request.from, warning, OptionFor(warning.field)));
                return kExitUsage;
            }
        }
    }
    // Run after --from has been read, so an option wins over the file's value.
    for (const auto& change : request.changes)
        change(configuration);
    return Attempt(request.file, err, [&] {
        const int saved =
            SaveKeepingVersion(request.file, request.force, err,
                               [&](const SaveCheck& check, const ReplacedKeeper* keeper) {
                                   // Both come from SaveKeepingVersion: `check` holds the save to
                                   // the file that was looked at, and `keeper` keeps the replaced
                                   // file as a version.
                                   WriteBootIni(request.file, configuration, check, keeper);
                               });
        // After a refusal nothing was written, so the entry paths are not checked either.
        if (saved != kExitOk)
            return saved;
        // Written all the same: the programs may be copied to the card later.
        for (const Warning& warning :
             CheckOnCard(configuration, request.card, request.file).warnings)
            Say(err, words::CheckLine(warning));
        return kExitOk;
    });
}

// The file a command reads, and the card to check its entry paths against.
struct ReadRequest {
    std::string file;
    std::string card;
    // Set by show; check has no such flag and leaves it false.
    bool json = false;
};

// The text report does not look at the card, so only --json pays for searching its folders.
int RunShow(const ReadRequest& request, std::ostream& out, std::ostream& err) {
    return Attempt(request.file, err, [&] {
        const ParsedBootIni parsed = ReadBootIni(request.file);
        if (!request.json) {
            out << TextReport(request.file, parsed);
            return kExitOk;
        }
        const CardCheck card = CheckOnCard(parsed.configuration, request.card, request.file);
        // For scripts: the same bytes in every language, its messages English.
        const words::InEnglish english;
        // `english` has to be a named object: it lives until the lambda returns and so covers both
        // calls here, while an unnamed temporary would be gone before them.
        out << JsonReport(request.file, parsed, card.onCard,
                          AllWarnings(parsed.configuration, card));
        return kExitOk;
    });
}

int RunCheck(const ReadRequest& request, std::ostream& out, std::ostream& err) {
    return Attempt(request.file, err, [&] {
        const ParsedBootIni parsed = ReadBootIni(request.file);
        // Reached only if ReadBootIni returned; when it throws, this line is not printed. The
        // verdict goes to `out` and the warnings to `err`, so a script can separate them.
        out << Fill("%1$s: a well-formed boot.ini", {Escaped(request.file)}) << "\n";
        const CardCheck card = CheckOnCard(parsed.configuration, request.card, request.file);
        for (const Warning& warning : AllWarnings(parsed.configuration, card))
            Say(err, words::CheckLine(warning));
        return kExitOk;
    });
}

} // namespace

// Declares the commands, parses, refuses leftover words, then runs the one command chosen. The
// request objects are bound to options by reference and therefore live in this scope until the
// command has run.
int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err) {
    try {
        CLI::App app(
            Tr("Writes, shows and checks boot.ini, the file the GP32 boot selector reads."),
            "veltrane-cli");
        // CLI11's own words too, in the user's language, laid out for it.
        options::SpeakTheUsersLanguage(app, "", "-h,--help", "--version",
                                       "veltrane-cli " VELTRANE_VERSION);
        // Exactly one command: the dispatch below relies on it when it takes show or check for
        // whatever is left.
        app.require_subcommand(1);
        // Makes CLI11 collect unknown words instead of throwing for them, so that they can be
        // refused below in the program's own words.
        app.allow_extras();
        app.footer(Tr(kExamples));

        WriteRequest request;
        CLI::App* write = app.add_subcommand("write", Tr("write a boot.ini from the given values"));
        AddWriteOptions(*write, request);

        ReadRequest shown;
        CLI::App* show = app.add_subcommand("show", Tr("print every value of a boot.ini"));
        show->add_option("FILE", shown.file, Tr("the boot.ini to show"))
            ->required()
            ->type_name("PATH");
        show->add_flag("--json", shown.json, Tr("print JSON for scripts"));
        AddCardOption(*show, shown.card);

        ReadRequest checked;
        CLI::App* check = app.add_subcommand(
            "check", Tr("exit 0 for a well-formed boot.ini, 1 with the reason otherwise"));
        check->add_option("FILE", checked.file, Tr("the boot.ini to check"))
            ->required()
            ->type_name("PATH");
        AddCardOption(*check, checked.card);
        HistoryRequest listed;
        CLI::App* history = AddHistoryCommand(app, listed);
        RestoreRequest restored;
        CLI::App* restore = AddRestoreCommand(app, restored);
        for (CLI::App* command : {write, show, check, history, restore}) {
            command->allow_extras();
            command->group(Tr("Subcommands"));
            // Made with the command, before it took the defaults above.
            command->get_help_ptr()->group(Tr("Options"));
        }

        // Help and version requests arrive as exceptions derived from ParseError, so their
        // handlers must stand before its own; otherwise --help would be reported as a mistake.
        try {
            app.parse(argc, argv);
        } catch (const CLI::CallForHelp& e) {
            return app.exit(e, out, err);
        } catch (const CLI::CallForAllHelp& e) {
            return app.exit(e, out, err);
        } catch (const CLI::CallForVersion& e) {
            return app.exit(e, out, err);
        } catch (const CLI::ParseError& e) {
            // Leaves out the program name. The min covers an empty argument list: with argc 0 the
            // range is empty instead of starting past its end.
            const std::vector<std::string> args(argv + std::min(argc, 1), argv + argc);
            Say(err, words::SeeHelp(ParseRefusal(e, app, args)));
            return kExitUsage;
        }
        // The app's own leftovers are looked at first; those of a command are reported under its
        // name.
        for (CLI::App* command : {&app, write, show, check, history, restore}) {
            if (const std::string leftover = options::Leftover(command->remaining());
                !leftover.empty()) {
                const std::string said = words::SeeHelp(leftover);
                Say(err, command == &app ? said : words::OfCommand(command->get_name(), said));
                return kExitUsage;
            }
        }
        if (*write)
            return RunWrite(*write, request, err);
        if (*history)
            return RunHistory(listed, out, err);
        if (*restore)
            return RunRestore(*restore, restored, err);
        // Write, history and restore have returned by now, so a command that is not show is check.
        ReadRequest& read = *show ? shown : checked;
        try {
            CheckCardOption(*show ? *show : *check, read.card);
        } catch (const UsageError& e) {
            Say(err, e.what());
            return kExitUsage;
        }
        return *show ? RunShow(read, out, err) : RunCheck(read, out, err);
    } catch (const std::bad_alloc&) {
        throw; // no words can be made now; the caller says it without them
    } catch (const std::exception& error) {
        Say(err, Fill("unexpected error: %1$s", {error.what()}));
    } catch (...) {
        Say(err, Tr("unexpected error"));
    }
    // Reached only from the two handlers above that say an error; every path through the try block
    // returns its own status.
    return kExitFailed;
}

// Closes stdout, so nothing may be printed there afterwards.
int FinishOutput(int status, std::ostream& err) {
    // As coreutils' close_stdout: output that could not be written is a failure, not success.
    std::cout.flush();
    // A stream remembers that it failed but not why, hence the general EIO.
    int error = std::cout ? 0 : EIO;
    // ferror also catches a write that failed earlier, even if this flush succeeds. errno may be 0
    // by then, and EIO keeps the failure from being lost.
    if (std::fflush(stdout) != 0 || std::ferror(stdout))
        error = errno ? errno : EIO;
    // fclose is called in any case, since some errors show only on closing; an error found earlier
    // is kept as the reason.
    if (std::fclose(stdout) != 0 && !error)
        error = errno ? errno : EIO;
    if (!error)
        return status;
    Say(err, Fill("could not write the output: %1$s", {words::SystemErrorText(error)}));
    // Only success is turned into failure: a status of 2 stays 2.
    return status == kExitOk ? kExitFailed : status;
}

void HandleOutOfMemory() {
    // The qualified name is needed: a plain HandleOutOfMemory would find this function, which
    // takes no arguments, and hide the outer one.
    veltrane::HandleOutOfMemory("veltrane-cli", words::kNotEnoughMemory);
}

int SayOutOfMemory() {
    std::fputs("veltrane-cli: ", stderr);
    // In the user's language where there is memory left to look it up.
    try {
        // The translation is complete before fputs starts, so if it runs out of memory nothing of
        // it has been printed and the handler can write the whole English text, which needs no
        // allocation.
        std::fputs(Tr(words::kNotEnoughMemory).c_str(), stderr);
    } catch (const std::bad_alloc&) {
        std::fputs(words::kNotEnoughMemory, stderr);
    }
    std::fputs(".\n", stderr);
    return kExitFailed;
}

} // namespace veltrane::cli
