// SPDX-License-Identifier: MIT
#include "cli/cli_app.h"

#include <iostream>

int main(int argc, char** argv) {
    return veltrane::cli::Run(argc, argv, std::cout, std::cerr);
}
