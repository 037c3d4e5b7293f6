// SPDX-License-Identifier: MIT
// What the page shows before its core has loaded, in a language: the words the core gives the
// page (PageWords) and its description of the start values (Describe), as the core says them
// with the language's compiled catalogue. po/make-page-language puts them into the language's
// file, so that the page speaks the language as soon as that file has loaded, and also when its
// core never comes. Usage: page_words LANGUAGE CATALOGUE.mo
#include "webcore/page_bridge.h"
#include "words/catalogue.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <utility>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: page_words LANGUAGE CATALOGUE.mo\n";
        return 2;
    }
    std::ifstream file(argv[2], std::ios::binary);
    auto catalogue = veltrane::words::Catalogue::FromMo(
        file ? std::string{std::istreambuf_iterator<char>(file), {}} : std::string());
    if (!catalogue) {
        std::cerr << argv[2] << ": not a compiled catalogue\n";
        return 1;
    }
    catalogue->language = argv[1];
    veltrane::words::UseCatalogue(std::move(*catalogue));
    namespace page = veltrane::page;
    std::cout << "{\"words\":" << page::PageWords()
              << ",\"start\":" << page::Describe(page::Defaults()) << "}\n";
    return 0;
}
