#pragma once
#include <map>
#include <string>

// The internal files of a compiled help file, unpacked by chmlib in a child
// process. chmlib trusts the sizes and tables of the file it reads, and a
// damaged file can make it fault or loop; in a child that only ends the
// child, and the file counts as damaged. Keys are internal paths in lower
// case (lookups inside a help file ignore case).
class THelpArchive {
public:
    // Raises EHelpFileError when chmlib cannot open or unpack the file, or
    // when it holds more than MaxTotalSize bytes.
    static std::map<std::string, std::string> Unpack(const std::string& fileName);
    // The files from what the child sends: frames of a path and its data,
    // each a 32-bit length and its bytes. Raises EHelpFileError on frames
    // that are cut short or claim more than follows.
    static std::map<std::string, std::string> ParseUnpacked(const std::string& bytes);

    static constexpr size_t MaxTotalSize = 64u << 20;
    static constexpr size_t MaxFiles = 100000;
    // Unpacking longer than this ends the child.
    static constexpr int TimeoutMs = 10000;
};
