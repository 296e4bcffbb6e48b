/*
 * Keeps realised fonts in a list ordered by use, with a hash index of iterators into it. Find
 * narrows by key, confirms by comparing fields and moves the hit to the front; Add inserts there
 * and evicts from the back. List and index must change together.
 */
#include "engine/font_cache.h"

#include <functional>
#include <string_view>

bool TFontCache::SameRealization(const TFontSpec& a, const TFontSpec& b)
{
    // Colour, average width and anchor do not enter the realised font. The
    // name last: the fields that tell most entries apart are cheaper.
    return a.HeightInches == b.HeightInches && a.Pitch == b.Pitch && a.Bold == b.Bold &&
           a.Underline == b.Underline && a.Italic == b.Italic && a.StrikeOut == b.StrikeOut &&
           a.Rotation == b.Rotation && a.Superscript == b.Superscript &&
           a.Subscript == b.Subscript && a.Charset == b.Charset && a.Name == b.Name;
}

std::size_t TFontCache::KeyOf(const TFontSpec& font)
{
    // Every field that SameRealization compares, so that equal descriptions
    // have equal keys (0.0 and -0.0 compare equal: both hash as 0).
    std::size_t key = std::hash<std::string_view>()(font.Name);
    const double height = font.HeightInches == 0 ? 0.0 : font.HeightInches;
    const auto mix = [&key](std::size_t v) {
        key ^= v + 0x9E3779B97F4A7C15ull + (key << 6) + (key >> 2);
    };
    mix(std::hash<double>()(height));
    // Each field gets its own bits. The cast to uint16_t stops a negative rotation from
    // sign-extending over the bits above its own.
    mix(std::size_t(font.Pitch) | std::size_t(font.Bold != 0) << 8 |
        std::size_t(font.Underline != 0) << 9 | std::size_t(font.Italic != 0) << 10 |
        std::size_t(font.StrikeOut != 0) << 11 | std::size_t(font.Superscript != 0) << 12 |
        std::size_t(font.Subscript != 0) << 13 | std::size_t(font.Charset) << 16 |
        std::size_t(uint16_t(font.Rotation)) << 24);
    return key;
}

const TFontSpec* TFontCache::Find(const TFontSpec& font)
{
    const auto [first, last] = FIndex.equal_range(KeyOf(font));
    for (auto it = first; it != last; ++it)
        if (SameRealization(*it->second, font)) {
            // Splicing relinks the node without copying it, so the iterator held in the index
            // stays valid.
            FEntries.splice(FEntries.begin(), FEntries, it->second);
            return &FEntries.front();
        }
    return nullptr;
}

void TFontCache::Add(const TFontSpec& font)
{
    // No check for an equal entry is made here, so call Find first to avoid duplicates.
    FEntries.push_front(font);
    FIndex.emplace(KeyOf(font), FEntries.begin());
    if (FEntries.size() <= MaxEntries)
        return;
    const auto oldest = std::prev(FEntries.end());
    const auto [first, last] = FIndex.equal_range(KeyOf(*oldest));
    // Different fonts can share a key, so the index entry is matched by iterator. It goes before
    // pop_back, which would invalidate that iterator.
    for (auto it = first; it != last; ++it)
        if (it->second == oldest) {
            FIndex.erase(it);
            break;
        }
    FEntries.pop_back();
}

void TFontCache::Clear()
{
    FIndex.clear();
    FEntries.clear();
}
