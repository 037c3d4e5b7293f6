// SPDX-License-Identifier: MIT
#pragma once

#include "files/boot_ini_file.h"
#include "files/safe_save.h"

#include <functional>
#include <iosfwd>
#include <string>

namespace veltrane::cli {

// The save of write and restore: one look at `file`, a refusal (status 1) to replace what is no
// boot.ini unless `force`, then `save`, which hands what it replaces to the keeper it is given:
// an earlier version in the user's history. When none could be kept, that is said once; the
// save's own failure is thrown.
int SaveKeepingVersion(const std::string& file, bool force, std::ostream& err,
                       const std::function<void(const SaveCheck&, const ReplacedKeeper*)>& save);

} // namespace veltrane::cli
