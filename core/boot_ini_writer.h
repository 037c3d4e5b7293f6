// SPDX-License-Identifier: MIT
#pragma once

#include "core/boot_configuration.h"
#include "core/file_system.h"

#include <string>

namespace veltrane {

// Writes `configuration` to `path` in the layout the device reads: nine text lines ended by
// 13, 10, the text and background colour words at the even offset at or below the end of the
// text, then a closing 13. The file is built beside the target and renamed over it, so a failure
// leaves the previous file as it was. Throws InOutError at the first failing file operation.
void WriteBootIni(const std::string& path, const BootConfiguration& configuration);

// The same through a given set of system calls; tests pass one that fails on purpose.
void WriteBootIni(const std::string& path, const BootConfiguration& configuration, FileSystem& fs);

} // namespace veltrane
