/*
 * Runs the tool through the shell and returns its exit code and both output streams. Standard
 * output comes through a pipe and standard error through a temporary file, which keeps the two
 * apart.
 */
#pragma once
// Runs the built orvel-rel tool and collects what it prints.
#include <array>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

struct TCliResult {
    int ExitCode = -1;
    std::string Out;
    std::string Err;
};

inline std::string CliPath()
{
    return std::string(ORVEL_BINARY_DIR) + "/orvel-rel";
}

inline bool CliBuilt()
{
    return access(CliPath().c_str(), X_OK) == 0;
}

// prefix goes before the program (an environment change: "env -u X "), args
// after it.
inline TCliResult RunCliWith(const std::string& prefix, const std::string& args)
{
    static int counter = 0;
    const std::string errPath =
        "/tmp/orvel-cli-err-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    const std::string command = prefix + CliPath() + " " + args + " 2>" + errPath;
    TCliResult r;
    FILE* pipe = popen(command.c_str(), "r");
    // The result still has ExitCode -1 here, so a failed start cannot pass for success.
    if (pipe == nullptr)
        return r;
    std::array<char, 4096> buffer{};
    size_t n;
    while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0)
        r.Out.append(buffer.data(), n);
    // pclose waits for the command to end, so the error file is complete before it is read below.
    const int status = pclose(pipe);
    // An end by signal has no exit status and is reported as -1.
    r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream err(errPath);
    std::stringstream ss;
    ss << err.rdbuf();
    r.Err = ss.str();
    std::remove(errPath.c_str());
    return r;
}

inline TCliResult RunCli(const std::string& args)
{
    return RunCliWith("", args);
}
