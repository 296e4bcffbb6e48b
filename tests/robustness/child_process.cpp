/*
 * Runs a program through fork and execve with its output going into two pipes, and has the parent
 * poll every 5 ms until the child ends or its time is up. Each poll empties both pipes before
 * asking wait4 about the child, so a child that prints a lot does not block on a full pipe and
 * look like a hang. The status and resource usage from wait4 then become the exit code or signal
 * and the peak memory.
 */
#include "robustness/child_process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace {

// Reads what is in the pipe now without blocking.
void Drain(int fd, std::string& into)
{
    char buffer[4096];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        // Zero is the end of the pipe and -1 also covers a pipe that is empty for now, since Run
        // makes the read ends non-blocking. Past the cap the loop still reads and discards, so the
        // child can keep writing.
        if (n <= 0)
            return;
        // Keep the first 64 KiB: enough for any message, bounded for a
        // program that prints without end.
        if (into.size() < 65536)
            into.append(buffer, size_t(n));
    }
}

std::vector<std::string> ChildEnvironment(const std::vector<std::string>& extra)
{
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        bool replaced = false;
        // The compared prefix includes the '=': for "QT_QPA_PLATFORM=offscreen" it is 16
        // characters, so a longer name with the same start is kept. Every extra must contain '='.
        for (const std::string& x : extra)
            if (entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0)
                replaced = true;
        if (!replaced)
            env.push_back(entry);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

}  // namespace

bool ChildProcess::UnderAsan()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

ChildProcess::Result ChildProcess::Run(const std::vector<std::string>& argv, const Limits& limits,
                                       const std::vector<std::string>& extraEnv)
{
    Result result;
    // Everything the child needs is prepared before fork: after it, only
    // async-signal-safe calls.
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // Must live until the fork: env holds pointers into these strings.
    std::vector<std::string> envStrings = ChildEnvironment(extraEnv);
    std::vector<char*> env;
    for (const std::string& e : envStrings)
        env.push_back(const_cast<char*>(e.c_str()));
    env.push_back(nullptr);

    int err[2], out[2];
    if (pipe2(err, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0)
        return result;
    pid_t pid = fork();
    if (pid < 0)
        return result;
    if (pid == 0) {
        // The copies made by dup2 lose O_CLOEXEC, so only descriptors 1 and 2 of the pipes survive
        // execve.
        dup2(err[1], 2);
        dup2(out[1], 1);
        struct rlimit core = {0, 0};
        setrlimit(RLIMIT_CORE, &core);
        if (limits.AddressSpaceMb > 0) {
            rlim_t bytes = rlim_t(limits.AddressSpaceMb) << 20;
            struct rlimit as = {bytes, bytes};
            setrlimit(RLIMIT_AS, &as);
        }
        if (limits.StackMb > 0) {
            rlim_t bytes = rlim_t(limits.StackMb) << 20;
            struct rlimit stack = {bytes, bytes};
            setrlimit(RLIMIT_STACK, &stack);
        }
        execve(args[0], args.data(), env.data());
        // Reached only when execve fails. Started is still true then, and the caller sees exit
        // code 127.
        _exit(127);
    }
    result.Started = true;
    close(err[1]);
    close(out[1]);
    fcntl(err[0], F_SETFL, O_NONBLOCK);
    fcntl(out[0], F_SETFL, O_NONBLOCK);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limits.Seconds);
    int status = 0;
    struct rusage usage = {};
    for (;;) {
        Drain(err[0], result.Stderr);
        Drain(out[0], result.Stdout);
        pid_t done = wait4(pid, &status, WNOHANG, &usage);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            result.TimedOut = true;
            kill(pid, SIGKILL);
            // Reaps the killed child. Its status normally shows SIGKILL, so Signaled is set along
            // with TimedOut and callers should test TimedOut first.
            wait4(pid, &status, 0, &usage);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Picks up what the child wrote between the last poll and its end.
    Drain(err[0], result.Stderr);
    Drain(out[0], result.Stdout);
    close(err[0]);
    close(out[0]);
    result.PeakRssMb = usage.ru_maxrss / 1024;  // kilobytes on Linux
    if (WIFSIGNALED(status)) {
        result.Signaled = true;
        result.Signal = WTERMSIG(status);
    } else if (WIFEXITED(status)) {
        result.ExitCode = WEXITSTATUS(status);
    }
    return result;
}
