// SPDX-License-Identifier: MIT
#pragma once

#include "errors/error.h"

#include <string>

namespace veltrane {

// A request to the core (the page's JSON) that does not have the shape the core reads: a
// mistake of the page's, not of the user's.
class RequestError : public Error {
public:
    RequestError(std::string field, std::string expected);

    const std::string& field() const noexcept { return field_; }       // "text_color.red"
    const std::string& expected() const noexcept { return expected_; } // "a whole number 0..31"

private:
    std::string field_, expected_;
};

} // namespace veltrane
