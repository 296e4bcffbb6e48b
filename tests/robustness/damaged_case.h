#pragma once
#include <cstdint>
#include <string>
#include <vector>

// One damaged (or merely extreme) report file and what reading and drawing
// it must give.
struct DamagedCase {
    enum class Outcome {
        Error,    // exit 1 with a message on stderr
        Success,  // exit 0: the file is valid, only large or odd
        Either,   // left to the implementation; it must end cleanly either way
    };

    std::string Name;
    std::vector<uint8_t> Bytes;
    Outcome Dump = Outcome::Error;
    Outcome Render = Outcome::Error;
    // Text the message must contain when the outcome is an error (empty: any).
    std::string Message;
    // Page given to render.
    int Page = 1;
    // Set for a known fault in the code under test, for dump and for render:
    // what fails, with the file and function.
    std::string DumpFault;
    std::string RenderFault;
    // Wall-clock limit of one run of the tool on the file (0: the table's
    // hang limit); a run beyond it counts as a hang. Sanitizer builds get
    // ten times as long.
    int Seconds = 0;
};

// The whole table: truncations, lying codes, links and references, sizes,
// non-finite floats and the extremes the format allows.
std::vector<DamagedCase> DamagedCases();
