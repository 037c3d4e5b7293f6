// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>
#include <string>

namespace CLI {
class App;
}

namespace veltrane::cli {

// history FILE [--json] [--forget]: the earlier versions kept of a file, or forgetting them.
struct HistoryRequest {
    std::string file;
    bool json = false;
    bool forget = false;
};
CLI::App* AddHistoryCommand(CLI::App& app, HistoryRequest& request);
int RunHistory(const HistoryRequest& request, std::ostream& out, std::ostream& err);

// restore FILE --version N [--force]: a version brought back, by a save like write's, which
// keeps the file it replaces as a version in turn.
struct RestoreRequest {
    std::string file;
    std::string version;
    bool force = false;
};
CLI::App* AddRestoreCommand(CLI::App& app, RestoreRequest& request);
int RunRestore(const CLI::App& restore, const RestoreRequest& request, std::ostream& err);

} // namespace veltrane::cli
