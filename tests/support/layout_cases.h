// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_configuration.h"

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace veltrane::test {

// A configuration and the exact bytes of its boot.ini, typed out by hand.
struct LayoutCase {
    std::string name;
    BootConfiguration configuration;
    std::string bytes;

    friend void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.name; }
};

// Every layout the file can take: even and odd text parts, empty texts, the extreme entries
// and colours, texts written byte for byte. The core's and the web page's tests share them.
const std::vector<LayoutCase>& LayoutCases();

} // namespace veltrane::test
