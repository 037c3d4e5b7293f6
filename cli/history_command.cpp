// SPDX-License-Identifier: MIT
#include "cli/history_command.h"

#include "cli/checked_save.h"
#include "cli/cli_app.h"
#include "cli/history_report.h"
#include "cli/option_values.h"
#include "cli/saying.h"
#include "cli/terminal_text.h"
#include "history/version_listing.h"
#include "words/catalogue.h"
#include "words/error_words.h"
#include "words/history_words.h"
#include "words/usage_words.h"

#include <CLI/CLI.hpp>
#include <charconv>
#include <ostream>

namespace veltrane::cli {

using words::Tr;

CLI::App* AddHistoryCommand(CLI::App& app, HistoryRequest& r) {
    CLI::App* history = app.add_subcommand(
        "history", Tr("list the earlier versions of a boot.ini that saves replaced"));
    history->add_option("FILE", r.file, Tr("the boot.ini whose versions to list"))
        ->required()
        ->type_name("PATH");
    history->add_flag("--json", r.json, Tr("print JSON for scripts"));
    history->add_flag("--forget", r.forget, Tr("let every earlier version of FILE go"));
    return history;
}

CLI::App* AddRestoreCommand(CLI::App& app, RestoreRequest& r) {
    CLI::App* restore = app.add_subcommand(
        "restore", Tr("bring an earlier version of a boot.ini back, keeping the file it replaces"));
    restore->add_option("FILE", r.file, Tr("the boot.ini to bring a version of back"))
        ->required()
        ->type_name("PATH");
    restore->add_option("--version", r.version, Tr("the version, as history lists them"))
        ->type_name("N")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    restore->add_flag(
        "--force", r.force,
        Tr("replace FILE even when it is not a boot.ini or could not be read to tell"));
    return restore;
}

int RunHistory(const HistoryRequest& r, std::ostream& out, std::ostream& err) {
    const VersionStore store(VersionStore::DefaultFolder());
    return Attempt(r.file, err, [&] {
        if (r.forget) {
            const std::size_t forgotten = store.Forget(KeyOfFile(r.file));
            out << Escaped(words::VersionsForgotten(r.file, forgotten)) << "\n";
            return kExitOk;
        }
        const VersionListing listing = ListVersions(store, r.file);
        if (r.json) {
            // For scripts: the same bytes in every language.
            const words::InEnglish english;
            out << JsonHistory(r.file, listing);
        } else {
            out << TextHistory(r.file, listing);
        }
        return kExitOk;
    });
}

int RunRestore(const CLI::App& restore, const RestoreRequest& r, std::ostream& err) {
    std::uint64_t number = 0;
    try {
        if (!restore.count("--version"))
            throw UsageError(words::VersionMissing("restore"));
        const char* end = r.version.data() + r.version.size();
        const auto [at, error] = std::from_chars(r.version.data(), end, number);
        if (r.version.empty() || error != std::errc() || at != end || number == 0)
            throw UsageError(words::ValueRefused("--version", words::ExpectedVersion(), r.version));
    } catch (const UsageError& e) {
        Say(err, e.what());
        return kExitUsage;
    }
    const VersionStore store(VersionStore::DefaultFolder());
    return Attempt(r.file, err, [&] {
        const std::optional<ListedVersion> found = FindVersion(store, r.file, number);
        if (!found) {
            Say(err, words::ErrorBoxText(words::NoSuchVersion(r.file, number)));
            return kExitFailed;
        }
        if (found->state != VersionState::BootIni) {
            Say(err,
                words::ErrorBoxText(words::VersionNotRestorable(r.file, number, found->state)));
            return kExitFailed;
        }
        return SaveKeepingVersion(r.file, r.force, err,
                                  [&](const SaveCheck& check, const ReplacedKeeper* keeper) {
                                      SaveBootIniBytes(r.file, found->version.bytes, check, keeper);
                                  });
    });
}

} // namespace veltrane::cli
