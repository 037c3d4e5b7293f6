// SPDX-License-Identifier: MIT
#pragma once

#include <iosfwd>

namespace veltrane::cli {

// Exit codes: 0 done, 1 a file could not be read or written or is not a boot.ini, 2 bad input.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;
inline constexpr int kExitUsage = 2;

int Run(int argc, const char* const* argv, std::ostream& out, std::ostream& err);

// Flushes and closes standard output; a write that failed there (a full disk, a closed pipe)
// turns a success into a failure with a message. Returns the exit status.
int FinishOutput(int status, std::ostream& err);

// Says on standard error that memory ran out, allocating nothing, as Run cannot once it does.
// Returns the exit status.
int SayOutOfMemory();

// Makes the program say so in the same words, not abort, when even that cannot be thrown.
void HandleOutOfMemory();

} // namespace veltrane::cli
