/*
 * Decodes an icon into one image and stretches that onto a canvas.
 */
#include "platform/canvas/icon.h"

#include "platform/canvas/canvas.h"
#include "platform/image/ico_reader.h"

void TIcon::LoadFromStream(TStream& stream)
{
    // Cleared first, so a throwing read leaves the icon empty.
    FImage = QImage();
    FImage = ReadIcoImage(stream);
}

void TIcon::Draw(TCanvas& canvas, const TRect& dest)
{
    if (Empty() || dest.Width() == 0 || dest.Height() == 0)
        return;
    canvas.StretchDib(dest, FImage, Rect(0, 0, Width(), Height()), SRCCOPY);
}
