// SPDX-License-Identifier: MIT
#include "core/boot_ini_writer.h"

#include "core/boot_ini_layout.h"
#include "core/boot_ini_reader.h"
#include "core/file_reader.h"
#include "core/in_out_error.h"
#include "core/safe_save.h"
#include "core/save_target.h"

#include <optional>

namespace veltrane {

// Saves a boot configuration as the bytes of a boot.ini, and tells what a save to a path would
// replace. Each function comes in two forms: the short one makes a PosixFileSystem and hands it to
// the one that takes a FileSystem.
void WriteBootIni(const std::string& path, const BootConfiguration& configuration) {
    PosixFileSystem fs;
    WriteBootIni(path, configuration, fs);
}

void WriteBootIni(const std::string& path, const BootConfiguration& configuration, FileSystem& fs) {
    SaveFile(fs, path, BootIniBytes(configuration), {IsStartOfBootIni, kMaxBootIniSize});
}

Replaced WhatSaveReplaces(const std::string& path) {
    PosixFileSystem fs;
    return WhatSaveReplaces(path, fs);
}

Replaced WhatSaveReplaces(const std::string& path, FileSystem& fs) {
    std::optional<SaveTarget> target;
    try {
        target.emplace(ResolveSaveTarget(fs, path));
    } catch (const InOutError&) {
        return Replaced::Nothing; // the save itself says what is wrong
    }
    // An empty file counts as nothing, like a missing one.
    if (!target->exists || !S_ISREG(target->status.st_mode) || target->status.st_size == 0)
        return Replaced::Nothing;
    try {
        const std::string bytes = ReadRegularFile(fs, path, kMaxBootIniSize);
        if (bytes.empty())
            return Replaced::Nothing;
        // The read returns up to one byte more than the limit, so a longer result means a larger
        // file; it is never parsed and ends as OtherFile.
        if (bytes.size() <= kMaxBootIniSize) {
            (void)ParseBootIni(bytes);
            return Replaced::BootIni;
        }
    } catch (const InOutError&) {
    } catch (const BootIniFormatError&) {
    }
    return Replaced::OtherFile;
}

} // namespace veltrane
