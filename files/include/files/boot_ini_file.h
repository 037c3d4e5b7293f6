// SPDX-License-Identifier: MIT
#pragma once

#include "files/file_system.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_parser.h"

#include <string>

namespace veltrane {

// Reads and parses a boot.ini. Throws FileError or BootIniFormatError, naming `path`.
ParsedBootIni ReadBootIni(const std::string& path);
ParsedBootIni ReadBootIni(const std::string& path, FileSystem& fs);

// Writes `configuration` to `path` in the layout the device reads (BootIniBytes). A failure, or
// a crash at any moment, leaves the previous file as it was or the new one whole (SaveFile).
// Throws FileError at the first failing file operation.
void WriteBootIni(const std::string& path, const BootConfiguration& configuration);

// The same through a given set of system calls; tests pass one that fails on purpose.
void WriteBootIni(const std::string& path, const BootConfiguration& configuration, FileSystem& fs);

// What a save to a path would replace. Replacing a boot.ini is what the tool is for; replacing
// any other file would lose it, so the user is asked first.
enum class Replaced {
    Nothing,  // no file, an empty one, or one a save refuses anyway (a folder, a pipe, ...)
    BootIni,  // a file that reads as a boot.ini, texts that break the rule included
    OtherFile // content that is no boot.ini, or that this user may not read to tell
};
Replaced WhatSaveReplaces(const std::string& path);
Replaced WhatSaveReplaces(const std::string& path, FileSystem& fs);

} // namespace veltrane
