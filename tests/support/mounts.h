// SPDX-License-Identifier: MIT
// Mounts for tests run as root: made in this process's own view of the file systems, private
// from the first one on, so that the machine and its other processes never see them; the
// programs the process starts inherit the view.
#pragma once

#include <string>

namespace veltrane::test {

bool MountPrivately(const char* source, const std::string& at, const char* type,
                    unsigned long flags = 0, const char* options = nullptr);

// Such a mount, taken away again when this goes.
class PrivateMount {
public:
    PrivateMount(const char* source, const std::string& at, const char* type,
                 unsigned long flags = 0, const char* options = nullptr);
    ~PrivateMount();
    PrivateMount(const PrivateMount&) = delete;
    PrivateMount& operator=(const PrivateMount&) = delete;

    bool mounted() const { return mounted_; }

private:
    std::string at_;
    bool mounted_;
};

// Fills the file system that holds `folder` to the last block, with the file `folder`/filler.
bool FillUp(const std::string& folder);

} // namespace veltrane::test
