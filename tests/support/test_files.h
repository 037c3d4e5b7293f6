// SPDX-License-Identifier: MIT
#pragma once

#include "errors/format_error.h"

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veltrane::test {

// A fresh folder, removed with everything in it afterwards. Open to every user, so that a
// child process that dropped its privileges can work inside it.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// The complete file the window's start values give, closing byte included: 124 bytes of text,
// the two colour words, the closing 13. Typed out here once, byte for byte.
const std::string& DefaultBootIni();

// A boot.ini of empty texts, the start values' colours: 20 bytes of text, the two colour words,
// the closing 13.
const std::string& EmptyBootIni();

// The start values with entry 1's name one byte shorter ("GPFM 1.5"): 123 bytes of text, so the
// text colour word takes the place of the final line feed.
std::string OddDefaultBootIni();

// Parts of a file: its text part, its two colour words.
std::string TextPartOf(const std::string& file, std::size_t length);
std::string ColourWordsOf(const std::string& file);

// What every face says of `file` when it is no boot.ini, as words/ words it: `expected` at
// `offset`, where `found` is the byte there, or none for the end of the file.
std::string NotABootIniText(const std::string& file, std::size_t offset, Expected expected,
                            std::optional<unsigned char> found = std::nullopt);

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes, unsigned mode = 0644);
bool Exists(const std::string& path);

// Sets chattr's attributes (FS_IMMUTABLE_FL, FS_APPEND_FL, 0 for none) on a file or folder;
// false where the file system has none, or the user may not.
bool SetFlags(const std::string& path, int flags);

// A compiled catalogue (.mo) as msgfmt lays it out: header, the originals' table, the
// translations' table, then the strings, each ended by a NUL. Big-endian where asked, as a
// catalogue made on such a machine.
std::string MoBytes(const std::vector<std::pair<std::string, std::string>>& messages,
                    bool bigEndian = false);

// Every temporary file our saves make, anywhere below `root`.
std::vector<std::string> TemporaryFilesBelow(const std::string& root);

} // namespace veltrane::test
