// SPDX-License-Identifier: MIT
#pragma once

#include "errors/file_error.h"
#include "files/file_system.h"
#include "files/safe_save.h"
#include "files/save_target.h"
#include "files/save_turn.h"
#include "format/boot_configuration.h"
#include "format/boot_ini_parser.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace veltrane {

// Reads and parses a boot.ini. Throws FileError or BootIniFormatError, naming `path`.
ParsedBootIni ReadBootIni(const std::string& path);
ParsedBootIni ReadBootIni(const std::string& path, FileSystem& fs);

// What a save to a path would replace. Replacing a boot.ini is what the tool is for; replacing
// any other file would lose it, so the user is asked first.
enum class Replaced {
    Nothing,    // no file, an empty one, or one a save refuses anyway (a folder, a pipe, ...)
    BootIni,    // a file that reads as a boot.ini, texts that break the rule included
    OtherFile,  // content that is no boot.ini
    Unreadable, // a file that could not be read to tell
};

// One look at a save's target: what is there, and which file that is, so that the save that
// follows replaces that file and nothing put in its place meanwhile. It holds the folder's turn
// (SaveTurn) until it goes, or until `turn` is reset, as before a question to the user: other
// saves of this program wait for it rather than fail.
struct SaveCheck {
    Replaced what = Replaced::Nothing;
    std::optional<FileFacts> unreadable; // with Replaced::Unreadable: why
    std::uint64_t size = 0;              // of the file looked at
    std::optional<LookedAt> target;      // none when the path could not be followed
    std::shared_ptr<const SaveTurn> turn;

    // Whether the user must agree before the save replaces it.
    bool NeedsConsent() const {
        return what == Replaced::OtherFile || what == Replaced::Unreadable;
    }
};
SaveCheck WhatSaveReplaces(const std::string& path);
SaveCheck WhatSaveReplaces(const std::string& path, FileSystem& fs);

// Writes `configuration` to `path` in the layout the device reads (BootIniBytes). A failure, or
// a crash at any moment, leaves the previous file as it was or the new one whole (SaveFile).
// Throws FileError at the first failing file operation.
void WriteBootIni(const std::string& path, const BootConfiguration& configuration);

// The same through a given set of system calls; tests pass one that fails on purpose.
void WriteBootIni(const std::string& path, const BootConfiguration& configuration, FileSystem& fs);

// The same, replacing only the file `check` looked at (the one the user agreed to replace, when
// it needed consent), and, unless consent was needed, only while it is still a boot.ini or
// empty. Anything else at the path by then fails the save and is left as it is.
// The file replaced is handed to `keeper`, when given, just before it is let go of.
void WriteBootIni(const std::string& path, const BootConfiguration& configuration,
                  const SaveCheck& check, const ReplacedKeeper* keeper = nullptr);
void WriteBootIni(const std::string& path, const BootConfiguration& configuration,
                  const SaveCheck& check, FileSystem& fs, const ReplacedKeeper* keeper = nullptr);

// The same with a boot.ini's bytes as they are, such as those of an earlier version brought
// back: byte for byte what was kept, whatever its layout.
void SaveBootIniBytes(const std::string& path, std::string_view bytes, const SaveCheck& check,
                      const ReplacedKeeper* keeper = nullptr);

} // namespace veltrane
