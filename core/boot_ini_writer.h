// SPDX-License-Identifier: MIT
#pragma once

#include "core/boot_configuration.h"
#include "core/file_system.h"

#include <string>

namespace veltrane {

// Writes `configuration` to `path` in the layout the device reads (BootIniBytes). A failure, or
// a crash at any moment, leaves the previous file as it was or the new one whole (SaveFile).
// Throws InOutError at the first failing file operation.
void WriteBootIni(const std::string& path, const BootConfiguration& configuration);

// The same through a given set of system calls; tests pass one that fails on purpose.
void WriteBootIni(const std::string& path, const BootConfiguration& configuration, FileSystem& fs);

} // namespace veltrane
