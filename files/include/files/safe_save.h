// SPDX-License-Identifier: MIT
#pragma once

#include "errors/file_error.h"
#include "files/file_system.h"
#include "files/save_turn.h"
#include "files/temporary_file.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

// Whether a file's content may be replaced.
using ReplaceableContent = std::function<bool(std::string_view)>;

// What a save must know of the kind of file it writes.
struct SaveRules {
    // Whether a hidden file of ours holds what a save that died may have left.
    LeftoverContent isLeftover;
    // Whether a file that another program (another save, most likely) put at the name while the
    // save ran may be replaced without asking: one of the kind, or nothing.
    ReplaceableContent ownKind;
    // The largest file of the kind: the largest old file rewritten in place, where its bytes
    // are kept in memory meanwhile, and the largest leftover read to be recognised.
    std::size_t maxSize;
};

// What a save does with the file it replaces, handed over just before it lets go of it: its
// bytes, to be kept elsewhere (an earlier version the user may bring back), or why they could
// not be. None of these may throw: keeping is never a reason for a save to fail.
struct ReplacedKeeper {
    // The most bytes handed over; a larger file is skipped.
    std::size_t limit = 0;
    // The whole content of the file about to be replaced.
    std::function<void(std::string_view bytes)> keep;
    // That file, of `size` bytes, when it was larger than `limit` or, as `unreadable` says, could
    // not be read.
    std::function<void(std::uint64_t size, const FileFacts* unreadable)> skip;
    // The save failed with the old file still in place after it was kept: it was not replaced.
    std::function<void()> withdraw;
};

// What a save may replace, as a look at its target before it found it (and the user, asked
// about it, agreed to).
struct SaveGrant {
    // The file looked at; none when the look could not follow the path, which the save then
    // does not follow either.
    std::optional<LookedAt> target;
    // What the file replaced may hold, up to the last moment before it is let go of; unset: any
    // content (the user said so).
    ReplaceableContent replaceable;
    // The turn the look took in the target's folder, held until the save is done; none: the
    // save takes its own.
    std::shared_ptr<const SaveTurn> turn;
    // Given the file replaced, if any; none: it goes without a trace.
    const ReplacedKeeper* keeper = nullptr;
};

// Writes `bytes` as the whole content of the file at `path`. After any failure, or a crash at
// any moment, the file holds its old bytes or the new ones, whole. The new content is built in
// a private file beside the old one and renamed over it when that keeps everything the old file
// had (owner, group, permission bits, ACL, extended attributes, its being the only name of the
// file); otherwise the file
// is rewritten in place, with its old bytes kept in memory and put back if a step fails.
// Nothing but the one file changes: no other file is removed, no lock is waited for without
// end, and no one may read the new content before it is in place who could not read the old.
// Whatever another program puts at the name meanwhile is left there, unless it is of the kind
// (`rules.ownKind`). With a grant, only the file looked at is replaced, and only while it holds
// what the grant allows; anything else at the path fails the save with the file left as it is.
// Saves of this program in one folder take turns (SaveTurn), so they never fail each other.
// Throws FileError at the first failure.
void SaveFile(FileSystem& fs, const std::string& path, std::string_view bytes,
              const SaveRules& rules, const SaveGrant* grant = nullptr);

} // namespace veltrane
