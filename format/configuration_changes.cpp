// SPDX-License-Identifier: MIT
#include "format/configuration_changes.h"

#include "format/configuration_fields.h"

namespace veltrane {

// Reads the same member of both configurations through each table row's member pointer, so a row
// added to a table is compared with no change here; equal configurations give an empty list.
std::vector<FieldChange> ChangedFields(const BootConfiguration& then,
                                       const BootConfiguration& now) {
    std::vector<FieldChange> changes;
    for (std::size_t row = 0; row < kChoiceFields.size(); ++row) {
        const auto value = kChoiceFields[row].value;
        if (then.*value != now.*value)
            changes.push_back({FieldChange::Table::Choice, row});
    }
    for (std::size_t row = 0; row < kTextFields.size(); ++row) {
        const auto& before = then.*kTextFields[row].texts;
        const auto& after = now.*kTextFields[row].texts;
        // Entries count from 1, so a differing second path gives row 1, entry 2.
        for (std::size_t i = 0; i < before.size(); ++i)
            if (before[i] != after[i])
                changes.push_back({FieldChange::Table::Text, row, static_cast<int>(i + 1)});
    }
    // A colour gives one change however many of its channels differ, and entry stays 0.
    for (std::size_t row = 0; row < kColorFields.size(); ++row) {
        const auto color = kColorFields[row].color;
        if (!(then.*color == now.*color))
            changes.push_back({FieldChange::Table::Color, row});
    }
    return changes;
}

} // namespace veltrane
