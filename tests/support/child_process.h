// SPDX-License-Identifier: MIT
#pragma once

#include "format/boot_configuration.h"

#include <functional>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/types.h>

namespace veltrane::test {

// The unprivileged user a root test drops to.
uid_t NobodyUser();
gid_t NobodyGroup();
bool RunningAsRoot();

// Drops this process's privileges to nobody's, groups and all; for a child, as root.
bool BecomeNobody();

struct ChildOptions {
    bool unprivileged = false;              // become nobody (only when running as root)
    std::optional<rlim_t> fileSizeLimit;    // RLIMIT_FSIZE, SIGXFSZ set up as the programs do
    std::function<void()> beforeDropping{}; // runs first, with every privilege
};

// Runs `body` in a forked child, so that what it changes about the process touches nothing
// else. Returns what `body` returned, or -1 when the child could not run it or died.
int RunInChild(const ChildOptions& options, const std::function<int()>& body);

// A process that takes something (a lock, a lease) and holds it until this object goes, as
// another program would that does not let go.
class Holder {
public:
    Holder() = default;
    Holder(const Holder&) = delete;
    Holder& operator=(const Holder&) = delete;
    ~Holder() { Stop(); }

    // Runs `take` in the new process; true once it has taken what it holds.
    bool Start(const std::function<bool()>& take);
    // Adopts a process started elsewhere, to be killed with the others.
    void Adopt(pid_t pid) { pid_ = pid; }
    void Stop();

private:
    pid_t pid_ = -1;
};

// How another program holds a file it opened: a flock, a POSIX or OFD record lock over the whole
// file, or a lease, as Samba takes for its oplocks.
enum class FileHold {
    SharedFlock,
    ExclusiveFlock,
    PosixReadLock,
    PosixWriteLock,
    OfdReadLock,
    OfdWriteLock,
    ReadLease,
    WriteLease,
};

// Opens `path` in a process of `holder`'s and holds it so until `holder` lets go; false when
// it could not. A lease is not given up when the kernel asks.
bool HoldFile(Holder& holder, const std::string& path, FileHold how);

// A save in a child: 0 when it completed, the I/O error's code, or -1 for anything else.
int SaveInChild(const std::string& path, const ChildOptions& options,
                const BootConfiguration& configuration = DefaultBootConfiguration());

// The system call `pid` is blocked in (from /proc), or -1.
long BlockedIn(pid_t pid);

// Makes a named pipe at `path` and a writer that waits at it for a reader to come; returns the
// writer once it waits. Let go by a reader, it writes "x" and exits 0.
pid_t WriterWaitingAt(const std::string& path);

} // namespace veltrane::test
