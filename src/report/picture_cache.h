#pragma once
#include <cstdint>
#include <map>
#include <memory>

class TBitmap;

// Bitmaps stored once and drawn from many places, decoded once: keyed by
// the file position of their graphic block, kept for one page. Their
// pixels are bounded in total, so a page of many large pictures decodes
// the later ones again rather than holding them all.
class TPictureCache {
public:
    TPictureCache();
    ~TPictureCache();
    void Clear();
    // The bitmap decoded from the block at position; null when not kept.
    const TBitmap* Find(int64_t position) const;
    void Keep(int64_t position, std::unique_ptr<TBitmap> bitmap);

private:
    std::map<int64_t, std::unique_ptr<TBitmap>> FBitmaps;
    int64_t FBytes = 0;
};
