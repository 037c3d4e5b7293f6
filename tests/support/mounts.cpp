// SPDX-License-Identifier: MIT
#include "mounts.h"

#include <cerrno>
#include <fcntl.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

namespace veltrane::test {

bool MountPrivately(const char* source, const std::string& at, const char* type,
                    unsigned long flags, const char* options) {
    static const bool isolated = ::unshare(CLONE_NEWNS) == 0 &&
                                 ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return isolated && ::mount(source, at.c_str(), type, flags, options) == 0;
}

PrivateMount::PrivateMount(const char* source, const std::string& at, const char* type,
                           unsigned long flags, const char* options)
    : at_(at), mounted_(MountPrivately(source, at, type, flags, options)) {}

PrivateMount::~PrivateMount() {
    if (mounted_)
        ::umount2(at_.c_str(), MNT_DETACH);
}

bool FillUp(const std::string& folder) {
    const int fd =
        ::open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    const std::string block(4096, 'f');
    // Whole blocks first, then what is left of the last one, byte by byte.
    while (::write(fd, block.data(), block.size()) > 0) {
    }
    while (::write(fd, "f", 1) == 1) {
    }
    const bool full = errno == ENOSPC;
    ::close(fd);
    return full;
}

} // namespace veltrane::test
