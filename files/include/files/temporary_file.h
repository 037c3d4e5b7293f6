// SPDX-License-Identifier: MIT
#pragma once

#include "files/file_system.h"
#include "files/save_target.h"

#include <functional>
#include <string>
#include <string_view>

namespace veltrane {

// Whether a hidden file of ours holds what a save may have left in it: nothing yet, or the start
// of what it was writing.
using LeftoverContent = std::function<bool(std::string_view)>;

// What a save may do with the file it found at its target's name when the new file took that
// name: let it go, or put it back because it is not the file the save meant to replace
// (`Replaced`), or that file no longer holds what may be replaced (`Changed`).
enum class Outgoing { LetGo, Replaced, Changed };
// Judges the file now at `name` in `folder`; it must not open anything but a regular file.
using OutgoingCheck = std::function<Outgoing(int folder, const std::string& name)>;

// A new file beside a save's target, private to its owner (0600) and under a hidden name that
// is never a boot.ini's, so neither the device nor a user mistakes it for the real file. It is
// locked for its whole life: that is how another save tells it from the leftover of a save
// that died.
class TemporaryFile {
public:
    // Throws FileError when no file can be made in the target's folder, or when someone else
    // holds the new file's lock for longer than a save waits.
    TemporaryFile(FileSystem& fs, const SaveTarget& target);
    // Removes the file unless it was renamed over the target.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return file_.get(); }
    // Puts the file in the target's place, and lets go of what was there (as `targetExisted`
    // says it was, or something that appeared meanwhile) only when `check`, looking at it after
    // the names were exchanged, says so; otherwise puts it back and throws FileError. Where
    // the file system cannot exchange names, `check` looks just before a plain rename.
    void ReplaceTarget(bool targetExisted, const OutgoingCheck& check);
    // Releases the file (and its lock) once it is in place; returns the close's errno.
    int Close() { return file_.Close(); }

private:
    // Takes back the name made, unless another save's sweep already has.
    void RemoveOwnName();
    // Gives what came out of the target's name back to it, and says why; throws FileError.
    [[noreturn]] void PutBackOutgoing(Outgoing verdict);
    // Where names cannot be exchanged: looks, then renames.
    void ReplaceUnguarded(const OutgoingCheck& check);

    FileSystem& fs_;
    const SaveTarget& target_;
    FileHandle file_;
    std::string name_;
    bool renamed_ = false;
};

std::string TemporaryNameFor(const std::string& targetName);
bool IsTemporaryNameFor(const std::string& fileName, const std::string& targetName);

// Removes what saves of the same target that died left behind, and nothing else: a file is
// removed only when everything proves it one of ours: its name, a regular file of this user's
// with no other name (told before it is opened, so that a pipe is never opened and a writer
// waiting on it stays waiting), nobody holding its lock (a live save does), and content of at
// most `maxSize` bytes that `isLeftover` accepts. Best effort: a failure here never stops a
// save.
void RemoveLeftoverTemporaries(FileSystem& fs, const SaveTarget& target,
                               const LeftoverContent& isLeftover, std::size_t maxSize);

} // namespace veltrane
