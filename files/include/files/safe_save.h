// SPDX-License-Identifier: MIT
#pragma once

#include "files/file_system.h"
#include "files/temporary_file.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace veltrane {

// What a save must know of the kind of file it writes.
struct SaveRules {
    // Whether a hidden file of ours holds what a save that died may have left.
    LeftoverContent isLeftover;
    // The largest file of the kind: the largest old file rewritten in place, where its bytes
    // are kept in memory meanwhile, and the largest leftover read to be recognised.
    std::size_t maxSize;
};

// Writes `bytes` as the whole content of the file at `path`. After any failure, or a crash at
// any moment, the file holds its old bytes or the new ones, whole. The new content is built in
// a private file beside the old one and renamed over it when that keeps everything the old file
// had (owner, group, permission bits, ACL, extended attributes, its being the only name of the
// file); otherwise the file
// is rewritten in place, with its old bytes kept in memory and put back if a step fails.
// Nothing but the one file changes: no other file is removed, no lock is waited for without
// end, and no one may read the new content before it is in place who could not read the old.
// Throws FileError at the first failure.
void SaveFile(FileSystem& fs, const std::string& path, std::string_view bytes,
              const SaveRules& rules);

} // namespace veltrane
