/*
 * Simulates scrolling by arithmetic alone: the layout is computed afresh from outer size and
 * ranges, and each change of range, position or size then clamps both positions. A position cut by
 * a small range does not come back when the range grows.
 */
#include "preview/headless_scroll_box.h"

#include <algorithm>

THeadlessScrollBox::THeadlessScrollBox(const THeadlessScrollBoxSettings& settings)
    : FSettings(settings)
{
}

THeadlessScrollBox::~THeadlessScrollBox() = default;

TScrollBarLayout THeadlessScrollBox::Layout() const
{
    return TScrollBarLayout::For(FSettings.Width, FSettings.Height, FSettings.Border,
                                 FSettings.BarExtent, FHorzRange, FVertRange);
}

void THeadlessScrollBox::ClampPositions()
{
    // Both axes are clamped together because the one layout depends on both ranges.
    const TScrollBarLayout layout = Layout();
    FHorzPosition = std::clamp(FHorzPosition, 0,
                               TScrollBarLayout::MaxPosition(FHorzRange, layout.ClientWidth));
    FVertPosition = std::clamp(FVertPosition, 0,
                               TScrollBarLayout::MaxPosition(FVertRange, layout.ClientHeight));
}

void THeadlessScrollBox::SetHorzRange(int32_t range)
{
    FHorzRange = std::max(range, 0);
    ClampPositions();
}

void THeadlessScrollBox::SetVertRange(int32_t range)
{
    FVertRange = std::max(range, 0);
    ClampPositions();
}

void THeadlessScrollBox::SetHorzPosition(int32_t position)
{
    FHorzPosition = position;
    ClampPositions();
}

void THeadlessScrollBox::SetVertPosition(int32_t position)
{
    FVertPosition = position;
    ClampPositions();
}

void THeadlessScrollBox::Resize(int32_t width, int32_t height)
{
    FSettings.Width = width;
    FSettings.Height = height;
    ClampPositions();
}

TPreviewImage* THeadlessScrollBox::CreateImage()
{
    // Assigning destroys any earlier image, so pointers returned before become invalid; the box
    // keeps ownership.
    FImage = std::make_unique<THeadlessImage>(FSettings.PixelsPerInch, FSettings.DevicePixelRatio);
    return FImage.get();
}

void THeadlessScrollBox::DestroyImage(TPreviewImage* image)
{
    // A pointer other than the current image's is ignored.
    if (image != nullptr && image == FImage.get())
        FImage.reset();
}
