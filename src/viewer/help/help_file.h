#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/help/help_context_map.h"
#include "viewer/help/help_toc_entry.h"

// A compiled HTML help file (CHM). The file comes from outside the program:
// its header is checked first, chmlib unpacks it in a child process
// (THelpArchive), and every table read from it is bounded; anything wrong
// raises EHelpFileError with a reason in Portuguese, never a fault.
class THelpFile {
public:
    // Opens the file and reads its system record, context map and table of
    // contents.
    explicit THelpFile(const std::string& fileName);
    // A help file from its internal files, already unpacked and checked.
    THelpFile(const std::string& fileName, std::map<std::string, std::string> files);
    THelpFile(const THelpFile&) = delete;
    THelpFile& operator=(const THelpFile&) = delete;

    const std::string& FileName() const { return FFileName; }
    const std::string& Title() const { return FTitle; }

    // Whether an internal path ("/dir/topic.html") names a file inside.
    bool Contains(std::string_view path) const;
    // The bytes of an internal file; raises EHelpFileError when it is
    // missing.
    std::string Read(std::string_view path) const;

    // The topic that a context number opens; raises EHelpFileError when the
    // context map does not have it or its topic is missing.
    std::string TopicOfContext(uint32_t context) const;
    // The topic to show without a context: the file's default topic, else
    // the first topic of the contents.
    std::string DefaultTopic() const;

    const std::vector<THelpTocEntry>& Contents() const { return FContents; }
    const std::vector<THelpTocEntry>& Index() const { return FIndex; }

private:
    // Reads the system information, context map, contents and index.
    void Load();
    void CheckHeader() const;
    std::string FindContentsFile(const std::string& named) const;

    std::string FFileName;
    std::map<std::string, std::string> FFiles;  // by lower-case path
    std::string FTitle;
    std::string FDefaultTopic;
    THelpContextMap FContextMap;
    std::vector<THelpTocEntry> FContents;
    std::vector<THelpTocEntry> FIndex;
};
