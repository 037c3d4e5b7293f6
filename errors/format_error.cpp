// SPDX-License-Identifier: MIT
#include "errors/format_error.h"

namespace veltrane {

// Carries the place and reason of a format failure under code 0; InFile returns a named copy and
// leaves the original unchanged.
BootIniFormatError::BootIniFormatError(FormatFacts facts)
    : Error(ErrorKind::Format, 0, "not a boot.ini"), facts_(std::move(facts)) {}

BootIniFormatError BootIniFormatError::InFile(const std::string& file) const {
    FormatFacts named = facts_;
    named.file = file;
    return BootIniFormatError(named);
}

} // namespace veltrane
