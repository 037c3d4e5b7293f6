// SPDX-License-Identifier: MIT
#include "history/version_keeping.h"

namespace veltrane {

// Sets up the callbacks a save uses for the file it replaces, and records their outcome for Kept
// and NotKept. `keep` stores the old bytes, `skip` notes why they were not stored, and `withdraw`
// takes back either. The callbacks hold `this`, so the object must outlive their use.
VersionKeeping::VersionKeeping(VersionStore store, std::string path)
    : store_(std::move(store)), path_(std::move(path)) {
    keeper_.limit = kMaxVersionSize;
    keeper_.keep = [this](std::string_view bytes) {
        // Nothing to bring back from an empty file.
        if (bytes.empty())
            return;
        try {
            // Worked out once and held, so that `withdraw` drops from the same history `keep`
            // wrote to.
            if (!key_)
                key_ = KeyOfFile(path_);
            kept_ = store_.Keep(*key_, bytes);
            notKept_.reset();
        } catch (const FileError& error) {
            notKept_ = NotKeptFacts{.why = NotKeptFacts::Why::NoHistory, .cause = error.facts()};
        } catch (...) {
            notKept_ = NotKeptFacts{.why = NotKeptFacts::Why::NoHistory};
        }
    };
    keeper_.skip = [this](std::uint64_t size, const FileFacts* unreadable) {
        if (unreadable)
            notKept_ = NotKeptFacts{
                .why = NotKeptFacts::Why::Unreadable, .size = size, .cause = *unreadable};
        else
            notKept_ = NotKeptFacts{.why = NotKeptFacts::Why::TooLarge, .size = size};
    };
    keeper_.withdraw = [this] {
        if (kept_ && key_)
            store_.Drop(*key_, *kept_);
        kept_.reset();
        notKept_.reset();
    };
}

std::optional<NotKeptFacts> TooLargeToKeep(const SaveCheck& check) {
    // A file of exactly 65536 bytes is not too large; one of 65537 is.
    if (check.what == Replaced::Nothing || check.size <= kMaxVersionSize)
        return std::nullopt;
    return NotKeptFacts{.why = NotKeptFacts::Why::TooLarge, .size = check.size};
}

} // namespace veltrane
