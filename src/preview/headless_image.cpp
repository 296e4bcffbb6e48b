#include "preview/headless_image.h"

#include "platform/canvas/bitmap.h"

void THeadlessImage::SetBounds(int32_t left, int32_t top, int32_t width, int32_t height)
{
    Left = left;
    Top = top;
    Width = width;
    Height = height;
}

void THeadlessImage::SetPicture(const TBitmap& bitmap)
{
    // QImage shares its pixels until either side writes, so the copy costs
    // nothing here and the page bitmap detaches when the next page is drawn.
    Picture = bitmap.Image();
    ++PictureCount;
}

int32_t THeadlessImage::PixelsPerInchX() const
{
    return FPixelsPerInch > 0 ? FPixelsPerInch : TPreviewImage::PixelsPerInchX();
}

int32_t THeadlessImage::PixelsPerInchY() const
{
    return FPixelsPerInch > 0 ? FPixelsPerInch : TPreviewImage::PixelsPerInchY();
}
