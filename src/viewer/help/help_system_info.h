#pragma once
#include <string>
#include <string_view>

// What a compiled help file's "#SYSTEM" internal file says about it: a
// version word, then records of (code, length, data). Codes used here:
// 0 contents file, 1 index file, 2 default topic, 3 title.
struct THelpSystemInfo {
    std::string ContentsFile;  // internal paths, empty when not given
    std::string IndexFile;
    std::string DefaultTopic;
    std::string Title;         // as stored (the compiler's bytes)

    // Reads the records; a record that runs past the end ends the reading,
    // and what was read before it counts.
    static THelpSystemInfo Parse(std::string_view data);
};
