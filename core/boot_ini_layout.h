// SPDX-License-Identifier: MIT
#pragma once

#include "core/boot_configuration.h"

#include <string>

namespace veltrane {

// The bytes of a boot.ini as the device reads them: nine text lines ended by 13, 10, the text
// and background colour words at the even offset at or below the end of the text, then a
// closing 13. Everything that writes a boot.ini takes its bytes from here.
std::string BootIniBytes(const BootConfiguration& configuration);

} // namespace veltrane
