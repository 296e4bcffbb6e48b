#include "platform/canvas/pixel_graphic.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "platform/base/exceptions.h"
#include "platform/image/packed_dib.h"

namespace {

std::vector<int> Every(int count)
{
    std::vector<int> all(static_cast<size_t>(count));
    std::iota(all.begin(), all.end(), 0);
    return all;
}

// One axis of a stretch of a packed picture: the source pixels to pick
// and the destination span they go to.
struct TAxis {
    std::vector<int> Picks;
    int32_t From = 0, To = 0;  // destination, as given or cropped
};

// from..to (to < from: mirrored) of the destination shows source pixels
// 0..source-1, of which the destination pixels first..last (in device
// pixels, ascending) can show. Where fewer destination pixels show than
// the source has, each is picked as the stretch maps it (the nearest to
// its centre, mirrored as given) and the span becomes those pixels;
// otherwise every source pixel is kept for the span as given.
TAxis StretchAxis(int32_t from, int32_t to, int source, int64_t first, int64_t last)
{
    const int64_t length = std::abs(int64_t(to) - from);
    const int64_t low = std::min<int64_t>(from, to);
    first = std::max(first, low);
    last = std::min(last, low + length - 1);
    if (length == 0 || last - first + 1 >= source)
        return {Every(source), from, to};
    TAxis axis;
    axis.From = int32_t(first);
    axis.To = int32_t(std::max(last + 1, first));
    const double step = double(source) / double(length);
    for (int64_t d = first; d <= last; ++d) {
        const double centre = double(d - low) + 0.5;
        const double at = to >= from ? centre * step : double(source) - centre * step;
        axis.Picks.push_back(std::clamp(int(std::floor(at)), 0, source - 1));
    }
    if (to < from) {
        // Picked in rising order (as rows are walked) and mirrored back by
        // the stretch.
        std::reverse(axis.Picks.begin(), axis.Picks.end());
        std::swap(axis.From, axis.To);
    }
    return axis;
}

}  // namespace

TPixelGraphic::TPixelGraphic() = default;
TPixelGraphic::~TPixelGraphic() = default;

const QImage& TPixelGraphic::Image() const
{
    if (FPacked)
        Unpack();
    return FImage;
}

void TPixelGraphic::Unpack() const
{
    if (!FPacked)
        return;
    FImage = FPacked->Whole();
    FPacked.reset();
}

int64_t TPixelGraphic::HeldBytes() const
{
    return FPacked ? FPacked->Bytes() : int64_t(FImage.sizeInBytes());
}

int64_t TPixelGraphic::PictureKey() const
{
    // Image cache keys are never negative.
    return FPacked ? -FPacked->Serial() : FImage.cacheKey();
}

TPixelGraphic::TShown TPixelGraphic::Shown(const TRect& dest,
                                           const std::optional<QRect>& visible) const
{
    if (!FPacked)
        return {FImage, Rect(0, 0, FImage.width(), FImage.height()), dest};
    const QRect seen = visible.value_or(QRect(INT32_MIN / 2, INT32_MIN / 2, INT32_MAX, INT32_MAX));
    const TAxis x = StretchAxis(dest.Left, dest.Right, FPacked->Width(), seen.left(), seen.right());
    const TAxis y = StretchAxis(dest.Top, dest.Bottom, FPacked->Height(), seen.top(), seen.bottom());
    if (x.Picks.empty() || y.Picks.empty())
        return {QImage(), Rect(0, 0, 0, 0), dest};
    return {FPacked->Pick(x.Picks, y.Picks),
            Rect(0, 0, int32_t(x.Picks.size()), int32_t(y.Picks.size())),
            Rect(x.From, y.From, x.To, y.To)};
}

QImage TPixelGraphic::VisiblePart(const QSize& size) const
{
    if (!size.isValid() || (Width() <= size.width() && Height() <= size.height()))
        return Image();
    const QRect part(0, 0, std::min(Width(), std::max(size.width(), 1)),
                     std::min(Height(), std::max(size.height(), 1)));
    if (FPacked)
        return FPacked->Part(part);
    QImage copy = FImage.copy(part);
    if (copy.isNull())
        throw EOutOfPictureMemory(part.width(), part.height());
    return copy;
}
