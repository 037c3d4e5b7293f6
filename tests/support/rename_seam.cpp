// SPDX-License-Identifier: MIT
// Loaded with LD_PRELOAD into a program under test. VELTRANE_REFUSE_EXCHANGE=1: a file system
// that cannot exchange names (renameat2 with any flag fails with EINVAL), as some card drivers
// and FUSE file systems are. VELTRANE_SWAP_BEFORE_RENAME=A:B: another program exchanging the
// names A and B just before the program's first rename.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>

namespace {

using Rename2 = int (*)(int, const char*, int, const char*, unsigned int);

Rename2 Real() {
    static Rename2 real;
    if (!real)
        real = reinterpret_cast<Rename2>(dlsym(RTLD_NEXT, "renameat2"));
    return real;
}

void SwapOnce() {
    static int swapped;
    const char* swap = getenv("VELTRANE_SWAP_BEFORE_RENAME");
    if (!swap || swapped)
        return;
    swapped = 1;
    char a[4096];
    snprintf(a, sizeof a, "%s", swap);
    char* b = strchr(a, ':');
    if (!b)
        return;
    *b++ = '\0';
    Real()(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE);
}

} // namespace

extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                         unsigned int flags) {
    SwapOnce();
    const char* refuse = getenv("VELTRANE_REFUSE_EXCHANGE");
    if (flags && refuse && strcmp(refuse, "1") == 0) {
        errno = EINVAL;
        return -1;
    }
    return Real()(olddirfd, oldpath, newdirfd, newpath, flags);
}

extern "C" int renameat(int olddirfd, const char* oldpath, int newdirfd,
                        const char* newpath) noexcept {
    SwapOnce();
    return Real()(olddirfd, oldpath, newdirfd, newpath, 0);
}
