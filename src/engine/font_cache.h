#pragma once
#include <cstddef>
#include <list>
#include <unordered_map>

#include "engine/font_spec.h"

// The fonts a report has realised, most recently used first, each with its
// handle and metrics. Two descriptions that differ only in colour, average
// width or anchor share one entry. An index by the realising fields finds
// an entry at once however many there are, so a fit that walks through
// hundreds of heights costs no search.
class TFontCache {
public:
    // Beyond this many entries the least recently used is dropped.
    static constexpr std::size_t MaxEntries = 256;

    // The entry that realises the same font as the given description,
    // moved to the front; nullptr when there is none.
    const TFontSpec* Find(const TFontSpec& font);
    // Puts a copy of the description at the front, dropping the last entry
    // when full.
    void Add(const TFontSpec& font);
    void Clear();
    std::size_t size() const { return FEntries.size(); }
    bool empty() const { return FEntries.empty(); }
    // The most and the least recently used entries; the cache is not empty.
    const TFontSpec& front() const { return FEntries.front(); }
    const TFontSpec& back() const { return FEntries.back(); }

    // Whether two descriptions realise the same font.
    static bool SameRealization(const TFontSpec& a, const TFontSpec& b);

private:
    using TEntries = std::list<TFontSpec>;
    static std::size_t KeyOf(const TFontSpec& font);

    TEntries FEntries;
    std::unordered_multimap<std::size_t, TEntries::iterator> FIndex;
};
