// SPDX-License-Identifier: MIT
// libFuzzer entry point: the catalogue reader takes any bytes as a compiled catalogue (.mo) and
// any text as a plural rule without reading out of bounds, recursing without end or copying
// far more than it was given; every form it chooses is one the catalogue has.
#include "words/catalogue.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

constexpr unsigned long kNumbers[] = {0, 1, 2, 3, 5, 11, 21, 101, 1000000};

void CheckRule(const veltrane::words::PluralRule& rule) {
    for (const unsigned long n : kNumbers)
        if (rule.Form(n) >= rule.Forms())
            std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    using veltrane::words::Catalogue;
    using veltrane::words::PluralRule;
    if (const auto catalogue = Catalogue::FromMo(bytes)) {
        CheckRule(catalogue->Plural());
        for (const unsigned long n : kNumbers)
            (void)catalogue->Find("%1$s byte", n);
    }
    // The same bytes as the rule of a header.
    if (const auto rule = PluralRule::Parse(bytes, 3))
        CheckRule(*rule);
    return 0;
}
