// SPDX-License-Identifier: MIT
// Prints the core's layout cases as JSON for the page's tests: each configuration as the page's
// controls hold it (texts as UTF-8), whether a person could type it there (texts that keep the
// rule), the same in the core's JSON shape, and the exact bytes of its boot.ini.
#include "format/ansi_code_page.h"
#include "format/text_rule.h"
#include "json/configuration_json.h"
#include "layout_cases.h"

#include <cstdio>
#include <nlohmann/json.hpp>

int main() {
    using namespace veltrane;
    nlohmann::json cases = nlohmann::json::array();
    for (const test::LayoutCase& row : test::LayoutCases()) {
        const BootConfiguration& c = row.configuration;
        nlohmann::json names = nlohmann::json::array(), paths = nlohmann::json::array();
        for (const std::string& name : c.EntryNames)
            names.push_back(AnsiToUtf8(name));
        for (const std::string& path : c.EntryPaths)
            paths.push_back(AnsiToUtf8(path));
        nlohmann::json bytes = nlohmann::json::array();
        for (const char byte : row.bytes)
            bytes.push_back(static_cast<unsigned char>(byte));
        cases.push_back({{"name", row.name},
                         {"typeable", BrokenTexts(c).empty()},
                         {"boot", c.BootDefault},
                         {"selection", c.SelectionDefault},
                         {"names", names},
                         {"paths", paths},
                         {"text", {c.TextColor.Red, c.TextColor.Green, c.TextColor.Blue}},
                         {"background",
                          {c.BackgroundColor.Red, c.BackgroundColor.Green, c.BackgroundColor.Blue}},
                         {"configuration", nlohmann::json::parse(ConfigurationJson(c, {}))},
                         {"bytes", bytes}});
    }
    std::puts(cases.dump().c_str());
    return 0;
}
