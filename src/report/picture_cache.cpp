/*
 * Holds decoded bitmaps by file position and, when the next one would pass the byte limit, drops
 * them all and starts again.
 */
#include "report/picture_cache.h"

#include "platform/canvas/bitmap.h"

namespace {

constexpr int64_t kMaxCachedBytes = int64_t(384) * 1024 * 1024;

}  // namespace

// Defined here because destroying the map's bitmaps needs the complete TBitmap, which the header
// only declares.
TPictureCache::TPictureCache() = default;
TPictureCache::~TPictureCache() = default;

void TPictureCache::Clear()
{
    FBitmaps.clear();
    FBytes = 0;
}

const TBitmap* TPictureCache::Find(int64_t position) const
{
    const auto it = FBitmaps.find(position);
    return it == FBitmaps.end() ? nullptr : it->second.get();
}

void TPictureCache::Keep(int64_t position, std::unique_ptr<TBitmap> bitmap)
{
    const int64_t bytes = bitmap->HeldBytes();
    if (bytes > kMaxCachedBytes)
        return;
    // This also ends the life of bitmaps that Find handed out earlier: 300 MB held and 100 MB more
    // empties the cache first.
    if (FBytes + bytes > kMaxCachedBytes)
        Clear();
    FBytes += bytes;
    FBitmaps[position] = std::move(bitmap);
}
