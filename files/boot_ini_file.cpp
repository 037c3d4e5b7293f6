// SPDX-License-Identifier: MIT
#include "files/boot_ini_file.h"

#include "errors/file_error.h"
#include "files/file_reader.h"
#include "files/safe_save.h"
#include "files/save_target.h"
#include "format/boot_ini_bytes.h"

#include <algorithm>
#include <optional>

namespace veltrane {

void WriteBootIni(const std::string& path, const BootConfiguration& configuration) {
    PosixFileSystem fs;
    WriteBootIni(path, configuration, fs);
}

void WriteBootIni(const std::string& path, const BootConfiguration& configuration, FileSystem& fs) {
    SaveFile(fs, path, BootIniBytes(configuration), {IsStartOfBootIni, kMaxBootIniSize});
}

ParsedBootIni ReadBootIni(const std::string& path) {
    PosixFileSystem fs;
    return ReadBootIni(path, fs);
}

ParsedBootIni ReadBootIni(const std::string& path, FileSystem& fs) {
    std::uint64_t size = 0;
    const std::string bytes = ReadRegularFile(fs, path, kMaxBootIniSize, &size);
    if (bytes.size() > kMaxBootIniSize)
        throw BootIniFormatError({.offset = kMaxBootIniSize,
                                  .expected = Expected::EndOfFile,
                                  .found = Found::MoreBytes,
                                  .file = path,
                                  .size = std::max<std::uint64_t>(size, bytes.size())});
    try {
        return ParseBootIni(bytes);
    } catch (const BootIniFormatError& error) {
        throw error.InFile(path);
    }
}

Replaced WhatSaveReplaces(const std::string& path) {
    PosixFileSystem fs;
    return WhatSaveReplaces(path, fs);
}

Replaced WhatSaveReplaces(const std::string& path, FileSystem& fs) {
    std::optional<SaveTarget> target;
    try {
        target.emplace(ResolveSaveTarget(fs, path));
    } catch (const FileError&) {
        return Replaced::Nothing; // the save itself says what is wrong
    }
    if (!target->exists || !S_ISREG(target->status.st_mode) || target->status.st_size == 0)
        return Replaced::Nothing;
    try {
        (void)ReadBootIni(path, fs);
        return Replaced::BootIni;
    } catch (const FileError&) {
    } catch (const BootIniFormatError&) {
    }
    return Replaced::OtherFile;
}

} // namespace veltrane
