// SPDX-License-Identifier: MIT
#include "cli_runner.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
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

// The child's side of a run: never returns.
[[noreturn]] void Exec(const std::string& dir, const std::vector<std::string>& args,
                       const std::function<bool()>& inChild, const char* path = VELTRANE_CLI) {
    if (::chdir(dir.c_str()) != 0)
        ::_exit(127);
    // Opened before `inChild` may drop to another user, who need not reach the build's
    // folder (a clone in a private folder): then the program runs from this descriptor.
    const int program = ::open(path, O_RDONLY | O_CLOEXEC);
    // Saves keep earlier versions in the user's state folder: by default, one of the tests'
    // own for the user the run ends as, never the home of whoever runs the tests.
    ::unsetenv("XDG_STATE_HOME");
    if (inChild && !inChild())
        ::_exit(127);
    if (!std::getenv("XDG_STATE_HOME")) {
        const std::string state = "/tmp/veltrane-tests-state-" + std::to_string(::geteuid());
        (void)::mkdir(state.c_str(), 0700);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
    }
    std::vector<char*> argv = {const_cast<char*>(path)};
    for (const auto& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    ::execv(path, argv.data());
    if (program >= 0)
        ::fexecve(program, argv.data(), environ);
    ::_exit(127);
}

int StatusOf(pid_t pid) {
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A run of `program`, whatever it is a copy of.
Outcome Run(const char* program, const std::string& dir, const std::vector<std::string>& args,
            const char* output, std::optional<rlim_t> fileSizeLimit,
            const std::function<bool()>& inChild) {
    int out[2], err[2];
    if (::pipe(out) != 0 || ::pipe(err) != 0)
        return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(output ? ::open(output, O_WRONLY) : out[1], 1);
        ::dup2(err[1], 2);
        ::close(out[0]);
        ::close(err[0]);
        if (fileSizeLimit) {
            std::signal(SIGXFSZ, SIG_DFL);
            const rlimit limit{*fileSizeLimit, *fileSizeLimit};
            if (::setrlimit(RLIMIT_FSIZE, &limit) != 0)
                ::_exit(127);
        }
        Exec(dir, args, inChild, program);
    }
    ::close(out[1]);
    ::close(err[1]);
    Outcome outcome;
    outcome.out = Drain(out[0]); // outputs are small: one pipe at a time cannot block
    outcome.err = Drain(err[0]);
    outcome.status = StatusOf(pid);
    return outcome;
}

} // namespace

const char* CliProgram() {
    return VELTRANE_CLI;
}

Outcome RunCli(const std::string& dir, const std::vector<std::string>& args, const char* output,
               std::optional<rlim_t> fileSizeLimit, const std::function<bool()>& inChild) {
    return Run(VELTRANE_CLI, dir, args, output, fileSizeLimit, inChild);
}

Outcome RunCliFrom(const std::string& program, const std::string& dir,
                   const std::vector<std::string>& args, const std::function<bool()>& inChild) {
    return Run(program.c_str(), dir, args, nullptr, std::nullopt, inChild);
}

CliCrowd::CliCrowd(const std::string& dir, const std::vector<std::vector<std::string>>& commands,
                   const std::function<bool()>& inChild) {
    int gate[2];
    if (::pipe(gate) != 0)
        return;
    for (const auto& args : commands) {
        int err[2];
        if (::pipe(err) != 0)
            break;
        const pid_t pid = ::fork();
        if (pid == 0) {
            const int null = ::open("/dev/null", O_WRONLY);
            ::dup2(null, 1);
            ::dup2(err[1], 2);
            ::close(err[0]);
            ::close(gate[1]);
            char ignored;
            // Let go when the gate's writing end closes.
            (void)!::read(gate[0], &ignored, 1);
            ::close(gate[0]);
            Exec(dir, args, inChild);
        }
        ::close(err[1]);
        pids_.push_back(pid);
        errs_.push_back(err[0]);
    }
    ::close(gate[0]);
    gate_ = gate[1];
}

CliCrowd::~CliCrowd() {
    (void)Wait();
}

void CliCrowd::Release() {
    if (gate_ >= 0)
        ::close(gate_);
    gate_ = -1;
}

std::vector<Outcome> CliCrowd::Wait() {
    Release();
    std::vector<Outcome> outcomes(pids_.size());
    for (std::size_t i = 0; i < pids_.size(); ++i) {
        // A line each at most: the pipes cannot fill while the others are read.
        outcomes[i].err = Drain(errs_[i]);
        outcomes[i].status = StatusOf(pids_[i]);
    }
    pids_.clear();
    errs_.clear();
    return outcomes;
}

std::vector<Outcome> RunCliTogether(const std::string& dir,
                                    const std::vector<std::vector<std::string>>& commands,
                                    const std::function<bool()>& inChild) {
    CliCrowd crowd(dir, commands, inChild);
    return crowd.Wait();
}

const char* SaveSeamLibrary() {
    return VELTRANE_SAVE_SEAM;
}

bool Preload(const char* library) {
    // A sanitized program checks that its runtime comes first; this library uses none of it.
    const char* asan = std::getenv("ASAN_OPTIONS");
    const std::string options =
        std::string(asan ? asan : "") + (asan && *asan ? ":" : "") + "verify_asan_link_order=0";
    // Opened now, and left open for the program, whose loader reads it through this descriptor:
    // a user the child drops to may not reach the build's folder (a clone in a private one).
    const int fd = ::open(library, O_RDONLY);
    const std::string path = fd >= 0 ? "/proc/self/fd/" + std::to_string(fd) : library;
    return ::setenv("LD_PRELOAD", path.c_str(), 1) == 0 &&
           ::setenv("ASAN_OPTIONS", options.c_str(), 1) == 0;
}

std::function<bool()> WithSaveSeam(std::vector<std::pair<std::string, std::string>> settings) {
    return [settings = std::move(settings)] {
        if (!Preload(SaveSeamLibrary()))
            return false;
        for (const auto& [name, value] : settings)
            if (::setenv(name.c_str(), value.c_str(), 1) != 0)
                return false;
        return true;
    };
}

} // namespace veltrane::test
