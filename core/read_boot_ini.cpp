// SPDX-License-Identifier: MIT
// Reading a boot.ini from a file; the parsing itself needs no file system.
#include "core/boot_ini_reader.h"
#include "core/file_reader.h"

namespace veltrane {

namespace {
// Far beyond any real boot.ini; keeps a wrong pick from filling the memory.
constexpr std::size_t kMaxFileSize = 16u << 20;
} // namespace

ParsedBootIni ReadBootIni(const std::string& path) {
    PosixFileSystem fs;
    return ReadBootIni(path, fs);
}

ParsedBootIni ReadBootIni(const std::string& path, FileSystem& fs) {
    const std::string bytes = ReadRegularFile(fs, path, kMaxFileSize);
    if (bytes.size() > kMaxFileSize)
        throw BootIniFormatError(kMaxFileSize, "the end of the file", "more bytes", path);
    try {
        return ParseBootIni(bytes);
    } catch (const BootIniFormatError& error) {
        throw error.InFile(path);
    }
}

} // namespace veltrane
