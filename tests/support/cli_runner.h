// SPDX-License-Identifier: MIT
// Runs the real veltrane-cli in a child, as a shell would, and keeps what it said.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>
#include <utility>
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

// The same, running `program` (a copy of veltrane-cli) rather than the build's.
Outcome RunCliFrom(const std::string& program, const std::string& dir,
                   const std::vector<std::string>& args,
                   const std::function<bool()>& inChild = nullptr);

// The build's veltrane-cli.
const char* CliProgram();

// The program run once for each command line of `commands`, all at the same moment, as a
// shell's `&` in a loop runs them: each waits, started, until they are let go together.
class CliCrowd {
public:
    CliCrowd(const std::string& dir, const std::vector<std::vector<std::string>>& commands,
             const std::function<bool()>& inChild = nullptr);
    ~CliCrowd();
    CliCrowd(const CliCrowd&) = delete;
    CliCrowd& operator=(const CliCrowd&) = delete;

    void Release();
    // Their outcomes, in order, once all have ended; lets them go first if need be.
    std::vector<Outcome> Wait();

private:
    int gate_ = -1;
    std::vector<pid_t> pids_;
    std::vector<int> errs_;
};

std::vector<Outcome> RunCliTogether(const std::string& dir,
                                    const std::vector<std::vector<std::string>>& commands,
                                    const std::function<bool()>& inChild = nullptr);

// A library for LD_PRELOAD, built with the tests (save_seam.cpp), between the program and the
// calls its saves make: a file system that cannot exchange names, another program acting just
// before the first rename, the steps of a save noted or the program killed before one of them.
// Its settings are in save_seam.cpp.
const char* SaveSeamLibrary();

// Puts `library` before the program's own libraries, as LD_PRELOAD does; for `inChild`.
bool Preload(const char* library);

// For `inChild`: the save seam loaded with these settings ("VELTRANE_DIE_AT", "3").
std::function<bool()> WithSaveSeam(std::vector<std::pair<std::string, std::string>> settings);

} // namespace veltrane::test
