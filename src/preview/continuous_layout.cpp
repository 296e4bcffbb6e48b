/*
 * Keeps the page sizes and the running tops derived from them, so that a position is looked up,
 * not summed. Reset and SetPageSize change the sizes, then Retop rebuilds the tops from the first
 * page affected. The searches by position rely on those tops ascending.
 */
#include "preview/continuous_layout.h"

#include <algorithm>

void TContinuousLayout::Reset(int32_t pageCount, TPagePixels size)
{
    FSizes.assign(static_cast<size_t>(std::max(pageCount, 0)), size);
    FTops.resize(FSizes.size());
    FWidest = FSizes.empty() ? 0 : size.Width;
    Retop(1);
}

bool TContinuousLayout::SetPageSize(int32_t page, TPagePixels size)
{
    if (page < 1 || page > PageCount())
        return false;
    TPagePixels& old = FSizes[static_cast<size_t>(page) - 1];
    if (old.Width == size.Width && old.Height == size.Height)
        return false;
    // Only shrinking a page of the widest width can lower the maximum, so only then are all sizes
    // rescanned.
    const bool narrowed = old.Width == FWidest && size.Width < old.Width;
    old = size;
    if (narrowed) {
        FWidest = 0;
        for (const TPagePixels& s : FSizes)
            FWidest = std::max(FWidest, s.Width);
    } else {
        FWidest = std::max(FWidest, size.Width);
    }
    Retop(page + 1);
    return true;
}

void TContinuousLayout::Retop(int32_t from)
{
    // Tops before from must already be right. Heights 100 and 50 give tops 10 and 120.
    int64_t top = from <= 1 ? Gap : Bottom(from - 1) + Gap;
    for (size_t k = static_cast<size_t>(std::max(from, 1)) - 1; k < FSizes.size(); ++k) {
        FTops[k] = top;
        top += FSizes[k].Height + Gap;
    }
}

TPagePixels TContinuousLayout::Size(int32_t page) const
{
    if (page < 1 || page > PageCount())
        return {};
    return FSizes[static_cast<size_t>(page) - 1];
}

int64_t TContinuousLayout::Height() const
{
    return FSizes.empty() ? 0 : Bottom(PageCount()) + Gap;
}

int64_t TContinuousLayout::Top(int32_t page) const
{
    if (FTops.empty())
        return 0;
    return FTops[static_cast<size_t>(std::clamp(page, 1, PageCount())) - 1];
}

int64_t TContinuousLayout::Left(int32_t page, int64_t viewWidth) const
{
    // In a view narrower than Width() the widest page still keeps its gap.
    const int64_t extent = std::max(viewWidth, Width());
    return (extent - Size(page).Width) / 2;
}

int32_t TContinuousLayout::PageAt(int64_t y) const
{
    if (FSizes.empty())
        return 0;
    // Pages are in order, so their bottoms are too.
    int32_t low = 1, high = PageCount();
    while (low < high) {
        const int32_t mid = low + (high - low) / 2;
        // With page 1 ending at 110, y = 109 finds page 1 and y = 110 page 2.
        if (Bottom(mid) > y)
            high = mid;
        else
            low = mid + 1;
    }
    return low;
}

int32_t TContinuousLayout::LastPageIn(int64_t top, int64_t bottom) const
{
    const int32_t first = PageAt(top);
    if (first == 0)
        return 0;
    // The count of tops below bottom is the last such page's number; max covers a range lying
    // inside a gap.
    const auto end = std::lower_bound(FTops.begin(), FTops.end(), bottom);
    return std::max(first, static_cast<int32_t>(end - FTops.begin()));
}
