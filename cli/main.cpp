// SPDX-License-Identifier: MIT
#include "cli/cli_app.h"
#include "files/file_system.h"
#include "words/language.h"

#include <iostream>
#include <new>

namespace {
// Before any other static object: the option parser's own allocate before main.
struct BeforeEverything {
    BeforeEverything() { veltrane::cli::HandleOutOfMemory(); }
} beforeEverything __attribute__((init_priority(101)));
} // namespace

int main(int argc, char** argv) {
    veltrane::IgnoreFileSizeSignal();
    try {
        veltrane::words::UseLanguageOfEnvironment("/proc/self/exe");
        const int status = veltrane::cli::Run(argc, argv, std::cout, std::cerr);
        return veltrane::cli::FinishOutput(status, std::cerr);
    } catch (const std::bad_alloc&) {
        return veltrane::cli::SayOutOfMemory();
    }
}
