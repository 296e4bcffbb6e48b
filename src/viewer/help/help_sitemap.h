#pragma once
#include <string_view>
#include <vector>

#include "viewer/help/help_toc_entry.h"

// Reads a help file's sitemap (the .hhc table of contents, or an .hhk
// index): nested <UL> lists whose <LI> items hold an
// <OBJECT type="text/sitemap"> with "Name" and "Local" parameters. The
// reader is tolerant of the loose HTML such files are written in and bounds
// every loop, so damaged text yields fewer entries, never a fault.
class THelpSitemap {
public:
    // Captions come out as UTF-8: taken as they are when the text is UTF-8,
    // else read as Windows-1252. Locals become internal paths (THelpPath).
    static std::vector<THelpTocEntry> Parse(std::string_view html);

    // Entries nested deeper than this are put at this depth.
    static constexpr size_t MaxDepth = 32;
    // Entries after this many are ignored.
    static constexpr size_t MaxEntries = 20000;
};
