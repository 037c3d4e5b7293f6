// SPDX-License-Identifier: MIT
#include "files/boot_ini_file.h"

#include "errors/file_error.h"
#include "files/file_reader.h"
#include "files/safe_save.h"
#include "files/save_target.h"
#include "format/boot_ini_bytes.h"

#include <algorithm>
#include <fcntl.h>
#include <optional>

namespace veltrane {

namespace {

// What a save replaces without asking.
bool IsBootIniOrEmpty(std::string_view bytes) {
    if (bytes.empty())
        return true;
    // The parse is run only for its verdict. Only a format error means false; any other exception
    // passes through to the caller.
    try {
        (void)ParseBootIni(bytes);
        return true;
    } catch (const BootIniFormatError&) {
        return false;
    }
}

// Shared by saves with and without a check, so both run under the same rules. The size limit is
// also the one used for reading.
const SaveRules kBootIniRules{IsStartOfSavedBootIni, IsBootIniOrEmpty, kMaxBootIniSize};

} // namespace

void WriteBootIni(const std::string& path, const BootConfiguration& configuration) {
    PosixFileSystem fs;
    WriteBootIni(path, configuration, fs);
}

void WriteBootIni(const std::string& path, const BootConfiguration& configuration, FileSystem& fs) {
    SaveFile(fs, path, BootIniBytes(configuration), kBootIniRules);
}

namespace {

void SaveChecked(FileSystem& fs, const std::string& path, std::string_view bytes,
                 const SaveCheck& check, const ReplacedKeeper* keeper) {
    const SaveGrant grant{check.target,
                          check.NeedsConsent() ? ReplaceableContent() : IsBootIniOrEmpty,
                          check.turn, keeper};
    SaveFile(fs, path, bytes, kBootIniRules, &grant);
}

} // namespace

void WriteBootIni(const std::string& path, const BootConfiguration& configuration,
                  const SaveCheck& check, const ReplacedKeeper* keeper) {
    PosixFileSystem fs;
    WriteBootIni(path, configuration, check, fs, keeper);
}

void WriteBootIni(const std::string& path, const BootConfiguration& configuration,
                  const SaveCheck& check, FileSystem& fs, const ReplacedKeeper* keeper) {
    SaveChecked(fs, path, BootIniBytes(configuration), check, keeper);
}

void SaveBootIniBytes(const std::string& path, std::string_view bytes, const SaveCheck& check,
                      const ReplacedKeeper* keeper) {
    PosixFileSystem fs;
    SaveChecked(fs, path, bytes, check, keeper);
}

ParsedBootIni ReadBootIni(const std::string& path) {
    PosixFileSystem fs;
    return ReadBootIni(path, fs);
}

ParsedBootIni ReadBootIni(const std::string& path, FileSystem& fs) {
    std::uint64_t size = 0;
    const std::string bytes = ReadRegularFile(fs, path, kMaxBootIniSize, &size);
    // Content of exactly the limit is still parsed. Past it, the offset names the first byte too
    // many, since valid offsets end at the limit minus one. The larger of the two sizes is
    // reported, so the total is never below what was actually read.
    if (bytes.size() > kMaxBootIniSize)
        throw BootIniFormatError({.offset = kMaxBootIniSize,
                                  .expected = Expected::EndOfFile,
                                  .found = Found::MoreBytes,
                                  .file = path,
                                  .size = std::max<std::uint64_t>(size, bytes.size())});
    try {
        return ParseBootIni(bytes);
    } catch (const BootIniFormatError& error) {
        // The parser sees only bytes, so the path is added here.
        throw error.InFile(path);
    }
}

SaveCheck WhatSaveReplaces(const std::string& path) {
    PosixFileSystem fs;
    return WhatSaveReplaces(path, fs);
}

namespace {

// What a look found at the name, when the name kept it while the look read it.
enum class Look { Done, NameChanged };

Look LookAt(FileSystem& fs, const std::string& path, const SaveTarget& target, SaveCheck& check) {
    check.target->file = IdentityOf(target.status);
    check.size = target.status.st_size > 0 ? static_cast<std::uint64_t>(target.status.st_size) : 0;
    // A save refuses anything but a regular file; a pipe is not even opened.
    if (!S_ISREG(target.status.st_mode) || target.status.st_size == 0)
        return Look::Done;
    // Read through the name just looked at, never by the path again.
    FileHandle file(fs);
    struct stat status {};
    try {
        const int error = file.OpenAt(target.folder.get(), target.name,
                                      O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        // A link, a folder or nothing where a file was a moment ago.
        if (error == ELOOP || error == ENOENT || error == EISDIR || error == ENXIO)
            return Look::NameChanged;
        if (error)
            throw FileError(error, FileStep::OpenForReading, path);
        if (int statusError = fs.Status(file.get(), status))
            throw FileError(statusError, FileStep::Inspect, path);
        if (IdentityOf(status) != IdentityOf(target.status))
            return Look::NameChanged;
        if (status.st_size == 0)
            return Look::Done;
        RefuseKernelFileSystem(fs, file.get(), path);
        const std::string bytes = ReadAll(fs, file.get(), path, kMaxBootIniSize);
        check.what = bytes.size() <= kMaxBootIniSize && IsBootIniOrEmpty(bytes)
                         ? (bytes.empty() ? Replaced::Nothing : Replaced::BootIni)
                         : Replaced::OtherFile;
    } catch (const FileError& error) {
        // A save refuses the kernel's files anyway.
        if (error.facts().problem != FileProblem::KernelFileSystem) {
            check.what = Replaced::Unreadable;
            check.unreadable = error.facts();
        }
    }
    return Look::Done;
}

} // namespace

SaveCheck WhatSaveReplaces(const std::string& path, FileSystem& fs) {
    constexpr int kLooks = 4;
    SaveCheck check;
    for (int look = 1;; ++look) {
        std::optional<SaveTarget> target;
        struct stat folder {};
        try {
            target.emplace(ResolveInTurn(fs, path, check.turn));
        } catch (const FileError&) {
            check.target.reset();
            return check; // the save itself says what is wrong, and follows no other path
        }
        if (fs.Status(target->folder.get(), folder) != 0) {
            check.target.reset();
            return check;
        }
        check.what = Replaced::Nothing;
        check.unreadable.reset();
        check.size = 0;
        check.target = LookedAt{IdentityOf(folder), target->name, std::nullopt};
        if (!target->exists)
            return check;
        // Another program changing the name as it is looked at: looked at again. One that
        // keeps changing it leaves the file as first seen, which the save holds to, reading
        // what it replaces itself.
        if (LookAt(fs, path, *target, check) == Look::Done || look == kLooks)
            return check;
    }
}

} // namespace veltrane
