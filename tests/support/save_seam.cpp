// SPDX-License-Identifier: MIT
// Loaded with LD_PRELOAD into a program under test, between it and the system calls a save makes.
//   VELTRANE_REFUSE_EXCHANGE=1     a file system that cannot exchange names (renameat2 with any
//                                  flag fails with EINVAL), as some card drivers and FUSE file
//                                  systems are.
//   VELTRANE_SWAP_BEFORE_RENAME=A:B   another program exchanging the names A and B just before
//                                  the program's first rename; where B is not there, moving A
//                                  to B.
//   VELTRANE_SWAP_AFTER_LOOK=A:B   the same once the program has first read a file to its end,
//                                  as the look before a save does (run it in English, which
//                                  reads no catalogue).
//   VELTRANE_SWAP_BEFORE_OPEN=A:B  the same just before the program first opens a file of A's
//                                  name to write it.
//   VELTRANE_WRITE_BEFORE_RENAME=A:TEXT   another program writing TEXT over the file A just
//                                  before the program's first rename.
//   VELTRANE_STEPS=FILE            each step the program takes on disk appended to FILE as a
//                                  line: "write 0600" (with the mode of the file written),
//                                  "fchown", "fchmod", "fallocate", "ftruncate", "fsync file",
//                                  "fsync folder", "rename", "exchange", "link", "unlink".
//   VELTRANE_DIE_AT=N              the program killed (SIGKILL) just before its N-th such step.
//   VELTRANE_FAIL_FOLDER_FSYNC=E   flushing a folder fails with errno E.
//   VELTRANE_FAIL_FILE_FSYNC=E:N   the first N flushes of files fail with errno E.
//   VELTRANE_FAIL_FSETXATTR=E      setting an extended attribute (an ACL among them) fails with
//                                  errno E, as on a file system that keeps none.
// What the program does in XDG_STATE_HOME, where saves keep earlier versions, is no step.
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

template <typename Function> Function Next(const char* name) {
    return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using Rename2 = int (*)(int, const char*, int, const char*, unsigned int);

Rename2 RealRename() {
    static Rename2 real;
    if (!real)
        real = Next<Rename2>("renameat2");
    return real;
}

// Dies before the step VELTRANE_DIE_AT names; otherwise notes it in VELTRANE_STEPS.
void Step(const char* what) {
    static int count;
    ++count;
    const char* die = getenv("VELTRANE_DIE_AT");
    if (die && atoi(die) == count)
        raise(SIGKILL);
    const char* steps = getenv("VELTRANE_STEPS");
    if (!steps)
        return;
    const int fd = open(steps, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return;
    // Not through write(), which this library stands in for.
    (void)!syscall(SYS_write, fd, what, strlen(what));
    (void)!syscall(SYS_write, fd, "\n", 1);
    close(fd);
}

// Whether `fd` (a file, or the folder a name is in) lies in the user's state folder, where
// saves keep earlier versions: that is the history's business, not a step of the save.
bool OfHistory(int fd) {
    const char* state = getenv("XDG_STATE_HOME");
    if (!state || !*state || fd < 0)
        return false;
    char link[64], path[4096];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return false;
    path[n] = '\0';
    const size_t length = strlen(state);
    return strncmp(path, state, length) == 0 && (path[length] == '/' || path[length] == '\0');
}

bool IsFolder(int fd) {
    struct stat status {};
    return fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
}

// Another program exchanging the names A and B of `setting` ("A:B"), or moving A to B.
void Swap(const char* setting) {
    char a[4096];
    snprintf(a, sizeof a, "%s", setting);
    char* b = strchr(a, ':');
    if (!b)
        return;
    *b++ = '\0';
    if (RealRename()(AT_FDCWD, a, AT_FDCWD, b, RENAME_EXCHANGE) != 0 && errno == ENOENT)
        RealRename()(AT_FDCWD, a, AT_FDCWD, b, 0);
}

// Runs the swap `name` sets, the first time only.
void SwapOnce(const char* name, int& done) {
    const char* setting = getenv(name);
    if (!setting || done)
        return;
    done = 1;
    Swap(setting);
}

// What another program does once, just before the program's first rename.
void BeforeFirstRename() {
    static int done;
    if (done)
        return;
    done = 1;
    char setting[4096];
    if (const char* swap = getenv("VELTRANE_SWAP_BEFORE_RENAME"))
        Swap(swap);
    if (const char* scribble = getenv("VELTRANE_WRITE_BEFORE_RENAME")) {
        snprintf(setting, sizeof setting, "%s", scribble);
        if (char* text = strchr(setting, ':')) {
            *text++ = '\0';
            const int fd = open(setting, O_WRONLY | O_TRUNC | O_CLOEXEC);
            if (fd >= 0) {
                (void)!syscall(SYS_write, fd, text, strlen(text));
                close(fd);
            }
        }
    }
}

} // namespace

extern "C" int renameat2(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                         unsigned int flags) {
    if (OfHistory(olddirfd))
        return RealRename()(olddirfd, oldpath, newdirfd, newpath, flags);
    BeforeFirstRename();
    Step(flags & RENAME_EXCHANGE ? "exchange" : "rename");
    const char* refuse = getenv("VELTRANE_REFUSE_EXCHANGE");
    if (flags && refuse && strcmp(refuse, "1") == 0) {
        errno = EINVAL;
        return -1;
    }
    return RealRename()(olddirfd, oldpath, newdirfd, newpath, flags);
}

extern "C" int renameat(int olddirfd, const char* oldpath, int newdirfd,
                        const char* newpath) noexcept {
    BeforeFirstRename();
    Step("rename");
    return RealRename()(olddirfd, oldpath, newdirfd, newpath, 0);
}

extern "C" ssize_t read(int fd, void* data, size_t size) {
    static const auto real = Next<ssize_t (*)(int, void*, size_t)>("read");
    static int swapped;
    const ssize_t n = real(fd, data, size);
    struct stat status {};
    if (n == 0 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        SwapOnce("VELTRANE_SWAP_AFTER_LOOK", swapped);
    return n;
}

extern "C" int openat(int dirfd, const char* path, int flags, ...) {
    static const auto real = Next<int (*)(int, const char*, int, ...)>("openat");
    static int swapped;
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    const char* swap = getenv("VELTRANE_SWAP_BEFORE_OPEN");
    if (swap && !swapped && (flags & (O_WRONLY | O_RDWR)) && !(flags & O_CREAT)) {
        // The name the swap's first path ends in.
        const char* colon = strchr(swap, ':');
        const char* name = swap;
        for (const char* c = swap; colon && c < colon; ++c)
            if (*c == '/')
                name = c + 1;
        const char* base = strrchr(path, '/') ? strrchr(path, '/') + 1 : path;
        if (colon && strlen(base) == static_cast<size_t>(colon - name) &&
            strncmp(base, name, static_cast<size_t>(colon - name)) == 0)
            SwapOnce("VELTRANE_SWAP_BEFORE_OPEN", swapped);
    }
    return real(dirfd, path, flags, mode);
}

extern "C" ssize_t write(int fd, const void* data, size_t size) {
    static const auto real = Next<ssize_t (*)(int, const void*, size_t)>("write");
    struct stat status {};
    // Standard output and error are the program's words, not its steps on disk.
    if (fd > 2 && fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && !OfHistory(fd)) {
        char what[32];
        snprintf(what, sizeof what, "write %04o", static_cast<unsigned>(status.st_mode & 07777));
        Step(what);
    }
    return real(fd, data, size);
}

extern "C" int fsync(int fd) {
    static const auto real = Next<int (*)(int)>("fsync");
    if (OfHistory(fd))
        return real(fd);
    const bool folder = IsFolder(fd);
    Step(folder ? "fsync folder" : "fsync file");
    if (const char* fail = getenv("VELTRANE_FAIL_FOLDER_FSYNC"); folder && fail) {
        errno = atoi(fail);
        return -1;
    }
    static int filesFailed;
    if (const char* fail = getenv("VELTRANE_FAIL_FILE_FSYNC"); !folder && fail) {
        const char* times = strchr(fail, ':');
        if (times && filesFailed < atoi(times + 1)) {
            ++filesFailed;
            errno = atoi(fail);
            return -1;
        }
    }
    return real(fd);
}

extern "C" int fchown(int fd, uid_t owner, gid_t group) noexcept {
    static const auto real = Next<int (*)(int, uid_t, gid_t)>("fchown");
    Step("fchown");
    return real(fd, owner, group);
}

extern "C" int fchmod(int fd, mode_t mode) noexcept {
    static const auto real = Next<int (*)(int, mode_t)>("fchmod");
    if (!OfHistory(fd))
        Step("fchmod");
    return real(fd, mode);
}

extern "C" int ftruncate(int fd, off_t length) noexcept {
    static const auto real = Next<int (*)(int, off_t)>("ftruncate");
    Step("ftruncate");
    return real(fd, length);
}

extern "C" int fallocate(int fd, int mode, off_t offset, off_t length) {
    static const auto real = Next<int (*)(int, int, off_t, off_t)>("fallocate");
    Step("fallocate");
    return real(fd, mode, offset, length);
}

extern "C" int linkat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath,
                      int flags) noexcept {
    static const auto real = Next<int (*)(int, const char*, int, const char*, int)>("linkat");
    if (!OfHistory(olddirfd))
        Step("link");
    return real(olddirfd, oldpath, newdirfd, newpath, flags);
}

extern "C" int unlinkat(int dirfd, const char* path, int flags) noexcept {
    static const auto real = Next<int (*)(int, const char*, int)>("unlinkat");
    if (!OfHistory(dirfd))
        Step("unlink");
    return real(dirfd, path, flags);
}

extern "C" int fsetxattr(int fd, const char* name, const void* value, size_t size,
                         int flags) noexcept {
    static const auto real = Next<int (*)(int, const char*, const void*, size_t, int)>("fsetxattr");
    if (const char* fail = getenv("VELTRANE_FAIL_FSETXATTR")) {
        errno = atoi(fail);
        return -1;
    }
    return real(fd, name, value, size, flags);
}
