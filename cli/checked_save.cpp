// SPDX-License-Identifier: MIT
#include "cli/checked_save.h"

#include "cli/cli_app.h"
#include "cli/saying.h"
#include "history/version_keeping.h"
#include "words/error_words.h"
#include "words/history_words.h"
#include "words/warning_words.h"

namespace veltrane::cli {

int SaveKeepingVersion(const std::string& file, bool force, std::ostream& err,
                       const std::function<void(const SaveCheck&, const ReplacedKeeper*)>& save) {
    // Replacing a boot.ini is the job; replacing anything else loses a file. Even with --force,
    // only the file looked at is replaced, not one put in its place meanwhile. The look holds
    // the folder's turn until the save is done.
    const SaveCheck check = WhatSaveReplaces(file);
    if (!force && check.NeedsConsent()) {
        Say(err, words::NotABootIniRefusal(file, "--force", check.unreadable));
        return kExitFailed;
    }
    VersionKeeping keeping(VersionStore(VersionStore::DefaultFolder()), file);
    save(check, keeping.Keeper());
    // Once the file is replaced: there is no question here to say it before.
    if (const auto& notKept = keeping.NotKept())
        Say(err, words::ErrorBoxText(words::NoVersionKept(file, *notKept)));
    return kExitOk;
}

} // namespace veltrane::cli
