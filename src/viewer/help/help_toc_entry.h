#pragma once
#include <string>
#include <vector>

// One entry of a help file's table of contents: its caption (UTF-8), the
// internal path of its topic ("/dir/topic.html", empty for a heading
// without a page) and the entries nested under it.
struct THelpTocEntry {
    std::string Name;
    std::string Local;
    std::vector<THelpTocEntry> Children;
};
