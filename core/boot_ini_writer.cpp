// SPDX-License-Identifier: MIT
#include "core/boot_ini_writer.h"

#include "core/boot_ini_layout.h"
#include "core/safe_save.h"

namespace veltrane {

void WriteBootIni(const std::string& path, const BootConfiguration& configuration) {
    PosixFileSystem fs;
    WriteBootIni(path, configuration, fs);
}

void WriteBootIni(const std::string& path, const BootConfiguration& configuration, FileSystem& fs) {
    SaveFile(fs, path, BootIniBytes(configuration));
}

} // namespace veltrane
