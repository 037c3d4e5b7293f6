// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_configuration.h"

#include <cstddef>
#include <vector>

namespace veltrane {

// One field whose value differs between two configurations, by its row of the field table
// (configuration_fields.h): a choice, a text of one entry, or a colour.
struct FieldChange {
    enum class Table { Choice, Text, Color };
    Table table;
    std::size_t row; // in kChoiceFields, kTextFields or kColorFields
    int entry = 0;   // 1..kUserEntries, for a text

    friend bool operator==(const FieldChange&, const FieldChange&) = default;
};

// Every field that differs from `then` to `now`, in the order of the table, which is the file's.
std::vector<FieldChange> ChangedFields(const BootConfiguration& then, const BootConfiguration& now);

} // namespace veltrane
