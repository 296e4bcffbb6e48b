#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The CUPS destinations the printer list is made of.
class TCupsDestinations {
public:
    struct TList {
        std::vector<std::string> Names; // in the scheduler's order
        int32_t DefaultIndex = -1;      // -1: none marked default
        // Why there is no print system at all (its library cannot be
        // loaded); empty otherwise, also when the scheduler is not reached.
        std::string Problem;
    };

    // Asks the scheduler (CUPS_SERVER, or the system's) for its queues;
    // an empty list when it cannot be reached.
    static TList Read();
    // Whether the destination can still be reached by name.
    static bool Exists(const std::string& name);
};
