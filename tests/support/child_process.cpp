// SPDX-License-Identifier: MIT
#include "child_process.h"

#include "errors/file_error.h"
#include "files/boot_ini_file.h"
#include "files/file_system.h"

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace veltrane::test {

// Falls back to the fixed id 65534 when the user database has no such entry, so callers get an id
// either way.
uid_t NobodyUser() {
    const passwd* entry = ::getpwnam("nobody");
    return entry ? entry->pw_uid : 65534;
}

// Takes the primary group of the user entry instead of looking a group up by name, since that
// group's name differs between systems.
gid_t NobodyGroup() {
    const passwd* entry = ::getpwnam("nobody");
    return entry ? entry->pw_gid : 65534;
}

bool RunningAsRoot() {
    return ::geteuid() == 0;
}

// The order matters: setgroups and setgid need the privilege that setuid gives away. A false
// return can leave the process partly changed.
bool BecomeNobody() {
    return ::setgroups(0, nullptr) == 0 && ::setgid(NobodyGroup()) == 0 &&
           ::setuid(NobodyUser()) == 0;
}

int RunInChild(const ChildOptions& options, const std::function<int()>& body) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0)
        return -1;
    // Both ids are looked up before the fork, so the child needs no user database lookup of its
    // own.
    const uid_t user = NobodyUser();
    const gid_t group = NobodyGroup();
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        int result = -1;
        // An exception let out of here would unwind into the forked copy of the caller, so each
        // one becomes -1 and the child still ends at _exit.
        try {
            if (options.beforeDropping)
                options.beforeDropping();
            bool ready = true;
            if (options.fileSizeLimit) {
                IgnoreFileSizeSignal();
                // Soft and hard limits are both set, so an unprivileged body cannot raise its
                // limit again. beforeDropping has already run without it.
                const rlimit limit{*options.fileSizeLimit, *options.fileSizeLimit};
                ready = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
            }
            if (ready && options.unprivileged && ::geteuid() == 0)
                ready = ::setgroups(0, nullptr) == 0 && ::setgid(group) == 0 && ::setuid(user) == 0;
            if (ready)
                result = body();
        } catch (...) {
            result = -1;
        }
        (void)!::write(pipeFds[1], &result, sizeof result);
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    int result = -1;
    // With the parent's writing end closed, a child that dies early gives end of file: read
    // returns 0 instead of sizeof result, hence -1. A body that itself returns -1 looks the same.
    if (pid < 0 || ::read(pipeFds[0], &result, sizeof result) != sizeof result)
        result = -1;
    ::close(pipeFds[0]);
    if (pid > 0)
        ::waitpid(pid, nullptr, 0);
    return result;
}

bool Holder::Start(const std::function<bool()>& take) {
    Stop();
    int ready[2];
    if (::pipe(ready) != 0)
        return false;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(ready[0]);
        const char ok = take() ? 1 : 0;
        (void)!::write(ready[1], &ok, 1);
        for (;;)
            ::pause();
    }
    ::close(ready[1]);
    char ok = 0;
    // Blocks until the child reports or dies. When `take` fails the child still pauses, and pid_
    // keeps it until Stop.
    const bool started = pid_ > 0 && ::read(ready[0], &ok, 1) == 1 && ok == 1;
    ::close(ready[0]);
    return started;
}

void Holder::Stop() {
    // The guard matters: kill with pid -1 would signal every process the caller may signal.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
}

bool HoldFile(Holder& holder, const std::string& path, FileHold how) {
    return holder.Start([&] {
        const bool writes = how == FileHold::PosixWriteLock || how == FileHold::OfdWriteLock ||
                            how == FileHold::WriteLease;
        // Left open on purpose, since closing it would release the lock or lease. Write record
        // locks need a descriptor open for writing, and a read lease needs a read-only one.
        const int fd = ::open(path.c_str(), (writes ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        if (fd < 0)
            return false;
        // Zeroed fields give start 0 and length 0, which means to the end of the file however it
        // grows; the OFD commands also require l_pid to be 0.
        struct flock record {};
        record.l_whence = SEEK_SET;
        switch (how) {
        case FileHold::SharedFlock:
            return ::flock(fd, LOCK_SH) == 0;
        case FileHold::ExclusiveFlock:
            // Without LOCK_NB this waits for a conflicting holder, and Start waits with it; the
            // F_SETLK forms below fail at once.
            return ::flock(fd, LOCK_EX) == 0;
        case FileHold::PosixReadLock:
        case FileHold::OfdReadLock:
            record.l_type = F_RDLCK;
            return ::fcntl(fd, how == FileHold::OfdReadLock ? F_OFD_SETLK : F_SETLK, &record) == 0;
        case FileHold::PosixWriteLock:
        case FileHold::OfdWriteLock:
            record.l_type = F_WRLCK;
            return ::fcntl(fd, how == FileHold::OfdWriteLock ? F_OFD_SETLK : F_SETLK, &record) == 0;
        case FileHold::ReadLease:
        case FileHold::WriteLease:
            // The kernel tells the holder to give the lease up; it does not.
            std::signal(SIGIO, SIG_IGN);
            return ::fcntl(fd, F_SETLEASE, how == FileHold::ReadLease ? F_RDLCK : F_WRLCK) == 0;
        }
        return false;
    });
}

int SaveInChild(const std::string& path, const ChildOptions& options,
                const BootConfiguration& configuration) {
    return RunInChild(options, [&] {
        try {
            WriteBootIni(path, configuration);
            return 0;
        } catch (const FileError& error) {
            // Other exceptions pass through to RunInChild, which turns them into -1.
            return error.code();
        }
    });
}

long BlockedIn(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/syscall");
    long call = -1;
    // A running process shows a word instead of a number, so extraction fails and stores 0, itself
    // a valid call number on some platforms; hence the explicit -1.
    return status >> call ? call : -1;
}

pid_t WriterWaitingAt(const std::string& path) {
    if (::mkfifo(path.c_str(), 0600) != 0)
        return -1;
    const pid_t writer = ::fork();
    if (writer == 0) {
        // If the reader leaves before the write, the write fails and the exit status is 1, instead
        // of the signal ending the writer.
        std::signal(SIGPIPE, SIG_IGN);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ::_exit(fd >= 0 && ::write(fd, "x", 1) == 1 ? 0 : 1);
    }
    // The test's time limit bounds the wait.
    while (writer > 0 && BlockedIn(writer) != SYS_openat)
        std::this_thread::yield();
    // Not yet reaped: the caller must wait for it or hand it to Holder::Adopt. It is -1 if the
    // fork failed.
    return writer;
}

} // namespace veltrane::test
