// SPDX-License-Identifier: MIT
#pragma once

#include <map>
#include <string>
#include <vector>

namespace veltrane::test {

// An element of web/index.html as written: its tag, its attributes (entities decoded) and its
// text up to its first child.
struct PageElement {
    std::string tag;
    std::map<std::string, std::string> attributes;
    std::string text;
};

// Every element of web/index.html, in order, comments left out.
const std::vector<PageElement>& PageElements();

} // namespace veltrane::test
