#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>

// One picture of a page a view asks the page picture pool for: the page and
// its scale. Two requests for the same page at the same scale are the same
// picture, whatever their priorities.
struct TPagePictureRequest {
    int32_t Page = 1;
    // The page at this zoom (percent) of the pool's resolution; not used
    // when FitSide is set.
    double ZoomPercent = 100;
    // When above 0: the zoom at which the page's longer side is this many
    // logical pixels, whatever the page's size (thumbnails).
    int32_t FitSide = 0;
    // Higher is drawn first; equal priorities in the order asked for.
    int32_t Priority = 0;

    bool SamePicture(const TPagePictureRequest& other) const
    {
        return Page == other.Page && FitSide == other.FitSide &&
               (FitSide > 0 || ZoomPercent == other.ZoomPercent);
    }
};

// Hash and equality of the picture a request names (its priority left out).
struct TPagePictureHash {
    std::size_t operator()(const TPagePictureRequest& r) const
    {
        const double zoom = r.FitSide > 0 ? 0.0 : r.ZoomPercent;
        return std::hash<int64_t>()((int64_t(r.Page) << 20) ^ r.FitSide) ^ (std::hash<double>()(zoom) << 1);
    }
};
struct TPagePictureSame {
    bool operator()(const TPagePictureRequest& a, const TPagePictureRequest& b) const { return a.SamePicture(b); }
};
