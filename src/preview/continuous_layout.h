#pragma once
#include <cstdint>
#include <vector>

#include "report/page_session.h"

// Where the pages of a continuous view lie: one under another, a gap
// above each and below the last, each centred in the view's width. A page
// whose size is not known yet takes the size of the first page; learning
// its size moves the pages after it. Positions are in pixels from the top
// of the first gap, in a wide type: tens of thousands of pages pass the
// range of a widget.
class TContinuousLayout {
public:
    static constexpr int32_t Gap = 10;

    // pageCount pages, all of size until told otherwise.
    void Reset(int32_t pageCount, TPagePixels size);
    // Answers whether the page's size changed.
    bool SetPageSize(int32_t page, TPagePixels size);

    int32_t PageCount() const { return static_cast<int32_t>(FSizes.size()); }
    TPagePixels Size(int32_t page) const;
    // The whole extent: the widest page with a gap each side, and every
    // page with its gap.
    int64_t Width() const { return int64_t{FWidest} + 2 * Gap; }
    int64_t Height() const;
    int64_t Top(int32_t page) const;
    int64_t Bottom(int32_t page) const { return Top(page) + Size(page).Height; }
    // The page's left edge in a view of this width, centred in it.
    int64_t Left(int32_t page, int64_t viewWidth) const;
    // The page at y: the first whose bottom lies below it, so that a gap
    // belongs to the page after it; the last page below the end. 0 with
    // no pages.
    int32_t PageAt(int64_t y) const;
    // The last page whose top lies above bottom, at least PageAt(top).
    int32_t LastPageIn(int64_t top, int64_t bottom) const;

private:
    void Retop(int32_t from);

    std::vector<TPagePixels> FSizes;
    std::vector<int64_t> FTops; // FTops[k]: the top of page k + 1
    int32_t FWidest = 0;
};
