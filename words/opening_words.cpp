// SPDX-License-Identifier: MIT
#include "words/opening_words.h"

#include "words/catalogue.h"

namespace veltrane::words {

// Words the line naming the card in use; with a count, TrN picks the plural form before Format
// fills it in.
std::string CardInUse(const std::string& root) {
    return Fill("Card: %1$s", {root});
}

std::string CardInUse(const std::string& root, std::size_t files) {
    return Format(TrN("Card: %1$s, %2$s file", "Card: %1$s, %2$s files", files),
                  {root, std::to_string(files)});
}

} // namespace veltrane::words
