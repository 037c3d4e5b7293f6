// SPDX-License-Identifier: MIT
#include "errors/request_error.h"

namespace veltrane {

// Moves the field and the expected shape into an error of kind Request, code 0.
RequestError::RequestError(std::string field, std::string expected)
    : Error(ErrorKind::Request, 0, "malformed request"), field_(std::move(field)),
      expected_(std::move(expected)) {}

} // namespace veltrane
