// SPDX-License-Identifier: MIT
#include "english_words.h"

#include <sstream>

namespace veltrane::test {

std::vector<std::string> EnglishWords(std::string text, const std::vector<std::string>& kept) {
    for (const std::string& value : kept) {
        if (value.empty())
            continue;
        std::string without;
        std::size_t from = 0;
        for (auto at = text.find(value); at != std::string::npos; at = text.find(value, from)) {
            without.append(text, from, at - from).append(" ");
            from = at + value.size();
        }
        text = without.append(text, from, std::string::npos);
    }
    std::vector<std::string> words;
    std::istringstream tokens(text);
    for (std::string token; tokens >> token;) {
        // The brackets and quotes around a word are not part of it.
        const auto start = token.find_first_not_of("[(\"'");
        if (start == std::string::npos)
            continue;
        token.erase(0, start);
        if (token.find_first_of("0123456789./\\@%") != std::string::npos || token[0] == '-')
            continue;
        // Three plain letters in a row: the pseudo-language leaves a few letters plain, never
        // whole words of them.
        std::size_t run = 0;
        for (const char c : token) {
            run = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ? run + 1 : 0;
            if (run == 3) {
                words.push_back(token);
                break;
            }
        }
    }
    return words;
}

} // namespace veltrane::test
