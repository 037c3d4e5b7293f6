// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_configuration.h"
#include "format/boot_ini_parser.h"
#include "format/card_path.h"
#include "format/warnings.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace veltrane::cli {

// Every value of a file, for people.
std::string TextReport(const std::string& file, const ParsedBootIni& parsed);

// The same as a JSON object, for scripts: the shape the page uses too, with the warnings.
// `onCard` says which entries' files the card holds, where a card is known.
std::string JsonReport(const std::string& file, const ParsedBootIni& parsed,
                       const std::optional<std::array<OnCard, kUserEntries>>& onCard,
                       const std::vector<Warning>& warnings);

} // namespace veltrane::cli
