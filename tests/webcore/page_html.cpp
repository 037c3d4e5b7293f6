// SPDX-License-Identifier: MIT
#include "page_html.h"

#include <fstream>
#include <regex>
#include <sstream>

namespace veltrane::test {

namespace {
// The ampersand is decoded last: "&amp;lt;" has to become the text "&lt;", and decoding it first
// would leave an entity for the "<" step to turn into a tag's bracket.
std::string Unescaped(std::string text) {
    for (const auto& [entity, character] :
         {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}})
        for (std::size_t at; (at = text.find(entity)) != std::string::npos;)
            text.replace(at, std::string_view(entity).size(), character);
    return text;
}
} // namespace

// Parsed once, on the first call, and shared after that, so references and pointers into the list
// stay valid for the whole run.
const std::vector<PageElement>& PageElements() {
    static const std::vector<PageElement> elements = [] {
        std::ifstream file(VELTRANE_WEB_DIR "/index.html");
        std::stringstream html;
        html << file.rdbuf();
        // Comments go first, or tags written inside them would count as elements. The class [^]
        // also matches line breaks, which a dot does not.
        const std::string text = std::regex_replace(html.str(), std::regex("<!--[^]*?-->"), "");
        std::vector<PageElement> found;
        const std::regex element(R"re(<(\w+)\b([^>]*)>([^<]*))re");
        const std::regex attribute(R"re(([A-Za-z][\w-]*)(?:="([^"]*)")?)re");
        for (std::sregex_iterator i(text.begin(), text.end(), element), end; i != end; ++i) {
            PageElement e{.tag = (*i)[1], .attributes = {}, .text = Unescaped((*i)[3])};
            const std::string inside = (*i)[2];
            // An attribute without a value is kept, with an empty text.
            for (std::sregex_iterator a(inside.begin(), inside.end(), attribute); a != end; ++a)
                e.attributes[(*a)[1]] = Unescaped((*a)[2]);
            found.push_back(std::move(e));
        }
        return found;
    }();
    return elements;
}

} // namespace veltrane::test
