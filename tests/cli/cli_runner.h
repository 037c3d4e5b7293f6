// SPDX-License-Identifier: MIT
// Runs the real veltrane-cli in a child, as a shell would, and keeps what it said.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <vector>

namespace veltrane::test {

struct Outcome {
    int status = -1;
    std::string out, err;
};

// Runs the program in `dir` with `args`; its standard output goes to `output` when one is given.
// With a file-size limit, SIGXFSZ is at its default, as in a fresh shell: the program must cope.
// `inChild` runs in the child just before the program (false: the child gives up).
Outcome RunCli(const std::string& dir, const std::vector<std::string>& args,
               const char* output = nullptr, std::optional<rlim_t> fileSizeLimit = std::nullopt,
               const std::function<bool()>& inChild = nullptr);

} // namespace veltrane::test
