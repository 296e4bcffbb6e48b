#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Positions of page records met while walking the forward links, so that a
// walk to a page already passed costs one seek instead of one per page.
// Entry k (from 1) is the record numbered k that the forward link of entry
// k - 1 leads to; entry 1 is a record numbered 1. A link walk between two
// entries therefore meets exactly the entries in between, and the index
// answers only when that holds for the walk asked about: it is a shortcut,
// never a different way of reading the file.
class TPageIndex {
public:
    void Clear();

    // Notes that following the forward link of the record at fromPos (numbered
    // fromPage) led to the record at pos, numbered page, with back link prev.
    void NoteForward(int32_t fromPage, int64_t fromPos, int64_t pos, int32_t page, int32_t prev);

    // Where the link walk from the record numbered current at currentPos, with
    // links prev and next, to page n (n != current) ends, when the index
    // knows every record on the way; -1 when it does not.
    int64_t Shortcut(int32_t current, int64_t currentPos, int32_t prev, int32_t next,
                     int32_t n) const;

    int32_t Count() const { return static_cast<int32_t>(FPos.size()); }

private:
    int64_t At(int32_t page) const { return FPos[static_cast<std::size_t>(page) - 1]; }
    bool Indexed(int32_t page) const { return page >= 1 && page <= Count(); }

    std::vector<int64_t> FPos; // FPos[k - 1]: the record of page k
    // FBackBreaks[k - 1]: how many entries 2..k have a back link other
    // than the record of the page before them.
    std::vector<int32_t> FBackBreaks;
};
