// relasm SOURCE.relasm -o OUT.rel: assembles a report file from its text form.
#include <cstring>
#include <iostream>

#include "relasm/rel_assembler.h"

// Exits with 2 on a wrong command line, 1 when assembling or saving throws, and 0 otherwise.
int main(int argc, char** argv)
{
    const char* source = nullptr;
    const char* output = nullptr;
    // A second source name clears `source` and ends the loop, so it leads to the usage message
    // like a missing one.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-o") == 0 && i + 1 < argc)
            output = argv[++i];
        else if (source == nullptr)
            source = argv[i];
        else
            source = nullptr, i = argc;
    }
    if (source == nullptr || output == nullptr) {
        std::cerr << "usage: relasm SOURCE.relasm -o OUT.rel\n";
        return 2;
    }
    try {
        AssembleRelFile(source).Save(output);
    } catch (const std::exception& e) {
        std::cerr << "relasm: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
