// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_configuration.h"
#include "format/field.h"
#include "format/text_rule.h"

#include <string>
#include <vector>

namespace veltrane {

// Something about a configuration the user should know, though it may still be written.
enum class WarningKind {
    UnreadableColors, // text and background too close to read on the device: `ratio`
    TextBreaksRule,   // a text from a file that the rule would not let through: `problem`
};

// A warning as data: what, about which field, and its facts. Faces take their words from
// words::Describe and decide how to show them.
struct Warning {
    WarningKind kind;
    Field field;
    double ratio = 0;      // UnreadableColors: below kMinimumReadableContrast
    TextProblem problem{}; // TextBreaksRule

    friend bool operator==(const Warning&, const Warning&) = default;
};

// Every warning about a configuration, in the order of its fields.
std::vector<Warning> Warnings(const BootConfiguration& configuration);

} // namespace veltrane
