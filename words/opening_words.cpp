// SPDX-License-Identifier: MIT
#include "words/opening_words.h"

namespace veltrane::words {

std::string CardInUse(const std::string& root) {
    return "Card: " + root;
}

std::string CardInUse(const std::string& root, std::size_t files) {
    return CardInUse(root) + ", " + std::to_string(files) + (files == 1 ? " file" : " files");
}

} // namespace veltrane::words
