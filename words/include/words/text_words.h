// SPDX-License-Identifier: MIT
#pragma once

#include "format/field.h"
#include "format/text_rule.h"

#include <string>

namespace veltrane::words {

// What a text problem is, in a clause that prints safely: "the control character U+001B is not
// allowed".
std::string DescribeTextProblem(const TextProblem& problem);

// What fitting a typed or pasted text changed, for the user typing it: "Ω is not in the
// device's character set; it is written as ?". Empty when nothing changed.
std::string FittingNotice(const TextFitting& changes);

// A field as a sentence names it: "the name of entry 1", "the text colour".
std::string FieldName(const Field& field);

} // namespace veltrane::words
