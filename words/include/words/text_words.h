// SPDX-License-Identifier: MIT
#pragma once

#include "format/field.h"
#include "format/text_rule.h"

#include <string>

namespace veltrane::words {

// What a text problem is, in a clause that prints safely: "the control character U+001B is not
// allowed".
std::string DescribeTextProblem(const TextProblem& problem);

// A field as a sentence names it: "the name of entry 1", "the text colour".
std::string FieldName(const Field& field);

} // namespace veltrane::words
