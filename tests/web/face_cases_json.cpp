// SPDX-License-Identifier: MIT
// Prints the table both faces are driven with, as JSON for the page's tests: each row's action,
// its input and the sentence words/ gives it, for a file the page names boot.ini and a card
// it names card. The window's
// test reads the same table in its own process.
#include "face_cases.h"

#include <cstdio>
#include <nlohmann/json.hpp>

int main() {
    using namespace veltrane;
    nlohmann::json rows = nlohmann::json::array();
    const auto channels = [](const ColorChannels& c) {
        return nlohmann::json::array({c.Red, c.Green, c.Blue});
    };
    for (const test::FaceCase& row : test::FaceCases()) {
        nlohmann::json bytes = nlohmann::json::array();
        for (const char byte : row.bytes)
            bytes.push_back(static_cast<unsigned char>(byte));
        rows.push_back(
            {{"name", row.name},
             {"action", test::ActionName(row.action)},
             {"edit", row.edit},
             {"text", row.text},
             {"text_color", channels(row.textColor)},
             {"background", channels(row.background)},
             {"bytes", bytes},
             {"card_files", row.cardFiles},
             {"sentence",
              test::FaceSentence(row, row.action == test::FaceCase::Action::Card ? "card"
                                                                                 : "boot.ini")}});
    }
    std::puts(rows.dump().c_str());
    return 0;
}
