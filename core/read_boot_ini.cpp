// SPDX-License-Identifier: MIT
// Reading a boot.ini from a file; the parsing itself needs no file system.
#include "core/boot_ini_reader.h"
#include "core/file_reader.h"

namespace veltrane {

ParsedBootIni ReadBootIni(const std::string& path) {
    PosixFileSystem fs;
    return ReadBootIni(path, fs);
}

ParsedBootIni ReadBootIni(const std::string& path, FileSystem& fs) {
    const std::string bytes = ReadRegularFile(fs, path, kMaxBootIniSize);
    if (bytes.size() > kMaxBootIniSize)
        throw BootIniFormatError(kMaxBootIniSize, "the end of the file", "more bytes", path);
    try {
        return ParseBootIni(bytes);
    } catch (const BootIniFormatError& error) {
        throw error.InFile(path);
    }
}

} // namespace veltrane
