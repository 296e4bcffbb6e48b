#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Runs a program in a child process under a memory budget and a time limit
// and reports how it ended: exit code or signal, its error output, its peak
// resident memory, and whether it had to be killed.
class ChildProcess {
public:
    struct Limits {
        int64_t AddressSpaceMb = 0;  // RLIMIT_AS; 0 = none (never under ASan)
        int64_t StackMb = 0;         // RLIMIT_STACK, also each new thread's stack; 0 = inherited
        int Seconds = 30;            // wall clock before the child is killed
    };

    struct Result {
        bool Started = false;
        bool TimedOut = false;
        bool Signaled = false;
        int Signal = 0;
        int ExitCode = -1;
        int64_t PeakRssMb = 0;
        std::string Stderr;
        std::string Stdout;
    };

    static Result Run(const std::vector<std::string>& argv, const Limits& limits,
                      const std::vector<std::string>& extraEnv = {});

    // Whether this test program was built with AddressSanitizer (then the
    // programs it starts were too, and RLIMIT_AS cannot be used).
    static bool UnderAsan();
};
