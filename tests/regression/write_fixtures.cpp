// Writes the undamaged fixture reports that the page regression check
// draws, one file per report format version, into the folder it is given.
#include <cstdio>
#include <fstream>
#include <string>

#include "robustness/rel_fixtures.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 64;
    }
    for (int version : {1101, 2018}) {
        const std::string name = std::string(argv[1]) + "/rich-" + std::to_string(version) + ".REL";
        const std::vector<uint8_t> bytes = relfix::RichFile(version, 3).Bytes();
        std::ofstream out(name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        out.close();
        if (!out) {
            std::fprintf(stderr, "cannot write %s\n", name.c_str());
            return 1;
        }
    }
    return 0;
}
