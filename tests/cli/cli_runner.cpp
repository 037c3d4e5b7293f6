// SPDX-License-Identifier: MIT
#include "cli_runner.h"

#include <csignal>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace veltrane::test {

namespace {

std::string Drain(int fd) {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<std::size_t>(n));
    ::close(fd);
    return text;
}

} // namespace

Outcome RunCli(const std::string& dir, const std::vector<std::string>& args, const char* output,
               std::optional<rlim_t> fileSizeLimit, const std::function<bool()>& inChild) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(output ? ::open(output, O_WRONLY) : out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        if (::chdir(dir.c_str()) != 0)
            ::_exit(127);
        if (fileSizeLimit) {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{*fileSizeLimit, *fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(127);
        }
        // Opened before `inChild` may drop to another user, who need not reach the build's
        // folder (a clone in a private folder): then the program runs from this descriptor.
        const int program = ::open(VELTRANE_CLI, O_RDONLY | O_CLOEXEC);
        if (inChild && !inChild())
            ::_exit(127);
        std::vector<char*> argv = {const_cast<char*>(VELTRANE_CLI)};
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(VELTRANE_CLI, argv.data());
        if (program >= 0)
            ::fexecve(program, argv.data(), environ);
        ::_exit(127);
    }
    ::close(out[1]);
    ::close(err[1]);
    Outcome outcome;
    outcome.out = Drain(out[0]); // outputs are small: one pipe at a time cannot block
    outcome.err = Drain(err[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

} // namespace veltrane::test
