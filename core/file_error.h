// SPDX-License-Identifier: MIT
#pragma once

#include "core/in_out_error.h"

#include <cstdint>
#include <string>

namespace veltrane {

// What was being done to a file when the system refused: it decides the words of the message.
enum class FileStep {
    ReachFolder, // opening the folder that holds the file
    Create,      // making a new file in that folder
    Inspect,
    OpenForReading,
    Read,
    OpenForWriting,
    Write,
    Replace,
    Close,
};

// The I/O error code a user sees for an errno. A missing path component means a bad name when
// creating, a missing file otherwise.
int InOutCodeFor(int error, bool creating = false);

// The operating system's description of an errno, in English whatever the locale, so that one
// message never mixes two languages.
std::string SystemErrorText(int error);

// The error for an errno met at `step`, naming `file` (or its folder) and what went wrong.
InOutError FileError(int error, FileStep step, const std::string& file);

// A file's size as people say it: "129 bytes", "12 KB", "600 MB", "64 GB" (units of 1024).
std::string SizeText(std::uint64_t bytes);

// A file whose old bytes would have to be kept in memory while it is rewritten, but is far
// larger than any boot.ini.
InOutError TooLargeToRewriteError(const std::string& file, std::uint64_t size);

// The folder part of a path as the user wrote it: "." for a bare name, "/" at the root.
std::string DirectoryOf(const std::string& path);
std::string BaseNameOf(const std::string& path);

} // namespace veltrane
