// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_configuration.h"
#include "format/card_path.h"

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace veltrane {

// The page's requests other than a configuration, read from JSON. Each reader throws
// RequestError naming the first member that is missing or not what it should be.

// A radio group to arrange: {"count", "columns", "width", "height", "text_height"}.
struct RadioGroupRequest {
    int count = 0;
    int columns = 0;
    int width = 0;
    int height = 0;
    int textHeight = 0;
};
RadioGroupRequest RadioGroupRequestFromJson(std::string_view json);

// A file the browser would not read or write: {"name": its DOMException's, "file", "reading":
// true for a read (may be left out for a write)}. The browser's own message is not taken: its
// words are not ours, nor in the user's language.
struct FileFailureRequest {
    std::string name;
    std::string file;
    bool reading = false;
};
FileFailureRequest FileFailureRequestFromJson(std::string_view json);

// The folders of a card the page has listed, each named by the card's names from the root
// joined by '/' ("" is the root): its entries, or none when it could not be listed.
using CardListings = std::map<std::string, std::optional<std::vector<CardEntry>>>;

// {"root", "paths": [four texts], "folders": listings}; the paths become Windows-1252 as a
// configuration's do.
struct CardCheckRequest {
    std::string root;
    std::array<std::string, kUserEntries> paths;
    CardListings folders;
};
CardCheckRequest CardCheckRequestFromJson(std::string_view json);

// {"folders": listings, "typed": the path being typed}.
struct CardCompleteRequest {
    CardListings folders;
    std::string typed;
};
CardCompleteRequest CardCompleteRequestFromJson(std::string_view json);

// An earlier version the page keeps of a file it made, to be listed: {"file": its name, "now":
// the values of the newest, "then": the values of the earlier one, or null where the page could
// not read it}.
struct VersionRequest {
    std::string file;
    BootConfiguration now;
    std::optional<BootConfiguration> then;
};
VersionRequest VersionRequestFromJson(std::string_view json);

// A language's translations for the page: {"language", "plural_forms": the header's rule,
// "messages": {English text: [its forms]}}.
struct CatalogueRequest {
    std::string language;
    std::string pluralForms;
    std::vector<std::pair<std::string, std::vector<std::string>>> messages;
};
CatalogueRequest CatalogueRequestFromJson(std::string_view json);

} // namespace veltrane
