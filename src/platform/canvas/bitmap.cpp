/*
 * Keeps a picture as a QImage or as a packed form that gives its size and single pixels without
 * being expanded. Loading, sharing and assigning go through SetImage, which drops any packed form,
 * and then set the new one. The first call of Canvas() builds a sink on FImage itself, so from
 * then on a replaced picture is turned into 32-bit pixels at once. Drawing onto another canvas
 * works from either form and leaves the stored pixels alone.
 */
#include "platform/canvas/bitmap.h"

#include <QPainter>
#include <algorithm>

#include "platform/image/bmp_reader.h"
#include "platform/canvas/canvas.h"
#include "platform/base/exceptions.h"
#include "platform/image/image_limits.h"
#include "platform/image/packed_dib.h"
#include "platform/base/message_hook.h"
#include "platform/render/raster_sink.h"
#include "platform/render/source_rows.h"

namespace {

bool Drawable(const QImage& image)
{
    return image.format() == QImage::Format_RGB32 ||
           image.format() == QImage::Format_ARGB32_Premultiplied;
}

// Black or white, whichever is nearer by brightness.
void ReduceToMono(QImage& image)
{
    for (int y = 0; y < image.height(); ++y) {
        // The cast needs 32-bit pixels, so callers run MakeDrawable first. qGray weighs red, green
        // and blue 11:16:5 over 32: pure green gives 127 and turns black, yellow gives 215 and
        // turns white. Alpha becomes full, so a clear pixel ends up opaque black.
        auto* line = reinterpret_cast<uint32_t*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qGray(line[x]) < 128 ? 0xFF000000u : 0xFFFFFFFFu;
    }
}

}  // namespace

TBitmap::TBitmap() = default;

TBitmap::TBitmap(int32_t width, int32_t height)
{
    SetSize(width, height);
}

TBitmap::~TBitmap() = default;

int32_t TBitmap::Width() const
{
    return FPacked ? FPacked->Width() : FImage.width();
}

int32_t TBitmap::Height() const
{
    return FPacked ? FPacked->Height() : FImage.height();
}

bool TBitmap::Empty() const
{
    return !FPacked && (FImage.isNull() || FImage.width() == 0 || FImage.height() == 0);
}

void TBitmap::MakeDrawable()
{
    Unpack();
    if (FImage.isNull() || Drawable(FImage))
        return;
    FImage = ConvertedImage(FImage, FImage.hasAlphaChannel()
                                        ? QImage::Format_ARGB32_Premultiplied
                                        : QImage::Format_RGB32);
}

void TBitmap::SetSize(int32_t width, int32_t height)
{
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Tested before Unpack, so asking for the present size leaves a packed picture packed.
    if (width == Width() && height == Height())
        return;
    if (width == 0 || height == 0) {
        SetImage(QImage());
        return;
    }
    Unpack();
    if (!ImageSizeAllowed(width, height))
        throw EInvalidGraphic(TransText("Bitmap too large"));
    // Built aside, so the old picture survives both throws. The format has no alpha: clear pixels
    // of the old picture turn white, and a smaller size cuts off the right and bottom.
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        throw EInvalidGraphic(TransText("Out of memory for bitmap"));
    image.fill(0xFFFFFFFFu);
    if (!FImage.isNull()) {
        QPainter painter(&image);
        painter.drawImage(0, 0, FImage);
    }
    SetImage(std::move(image));
}

void TBitmap::SetMonochrome(bool on)
{
    if (on == FMonochrome)
        return;
    FMonochrome = on;
    if (on && !Empty()) {
        MakeDrawable();
        ReduceToMono(FImage);
    }
    if (FSink)
        FSink->Monochrome = on;
}

TPixelFormat TBitmap::PixelFormat() const
{
    if (FPacked)
        return pf8bit;
    if (FImage.isNull())
        return pfDevice;
    switch (FImage.depth()) {
    case 1: return pf1bit;
    // An indexed image of 16 colours or fewer reports pf4bit although QImage stores it at 8 bits
    // per pixel.
    case 8: return FImage.colorCount() <= 16 ? pf4bit : pf8bit;
    case 24: return pf24bit;
    default: return FImage.hasAlphaChannel() ? pf32bit : pf24bit;
    }
}

void TBitmap::SetPixelFormat(TPixelFormat format)
{
    if (format == pf1bit)
        SetMonochrome(true);
}

void TBitmap::LoadFromStream(TStream& stream)
{
    TBmpPicture picture;
    try {
        picture = ReadBmpPicture(stream);
    } catch (...) {
        Clear();
        FMonochrome = false;
        throw;
    }
    FMonochrome = picture.Image.depth() == 1;
    // Must come before FPacked is set below, since SetImage resets it.
    SetImage(std::move(picture.Image));
    if (picture.Packed && FCanvas) {
        // A canvas draws on every pixel.
        FPacked = std::move(picture.Packed);
        MakeDrawable();
    } else {
        FPacked = std::move(picture.Packed);
    }
    if (FSink)
        FSink->Monochrome = FMonochrome;
}

void TBitmap::Draw(TCanvas& canvas, const TRect& dest)
{
    if (Empty())
        return;
    const TShown shown = Shown(dest, canvas.Bounds());
    if (!Transparent) {
        canvas.StretchDib(shown.Dest, shown.Image, shown.Source, canvas.CopyMode);
        return;
    }
    // The colour of the bottom-left pixel is left out.
    QImage keyed = ConvertedImage(shown.Image, QImage::Format_ARGB32);
    // The key comes from the packed form where there is one, as the shown part need not hold the
    // bottom-left pixel. Alpha is forced to full on both sides, so 0x00FF00FF and 0xFFFF00FF count
    // as the same colour; a match becomes fully clear.
    const uint32_t key =
        (FPacked ? PackedBottomLeft() : keyed.pixel(0, keyed.height() - 1)) | 0xFF000000u;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
    }
    canvas.StretchDib(shown.Dest, ConvertedImage(keyed, QImage::Format_ARGB32_Premultiplied),
                      shown.Source, SRCCOPY);
}

uint32_t TBitmap::PackedBottomLeft() const
{
    const int column = 0, row = FPacked->Height() - 1;
    return FPacked->Pick({&column, 1}, {&row, 1}).pixel(0, 0);
}

TCanvas& TBitmap::Canvas()
{
    if (!FCanvas) {
        MakeDrawable();
        FSink = std::make_unique<TRasterSink>(FImage);
        FSink->Monochrome = FMonochrome;
        FCanvas = std::make_unique<TCanvas>(*FSink);
    } else {
        MakeDrawable();
    }
    return *FCanvas;
}

void TBitmap::SetImage(QImage image)
{
    FPacked.reset();
    FImage = std::move(image);
    // Without a canvas the pixels stay as given, so an indexed image remains indexed.
    if (FCanvas)
        MakeDrawable();
    if (FMonochrome && !FImage.isNull() && FCanvas)
        ReduceToMono(FImage);
}

void TBitmap::Share(const TBitmap& other)
{
    // With one object on both sides, SetImage would drop FPacked before it is read below.
    if (&other == this)
        return;
    FMonochrome = other.FMonochrome;
    // QImage copies share their pixels until one is written to, so this is cheap. Unlike Assign,
    // Share leaves Transparent as it was.
    SetImage(other.FImage);
    if (other.FPacked && FCanvas) {
        FPacked = other.FPacked;
        MakeDrawable();
    } else {
        FPacked = other.FPacked;
    }
    if (FSink)
        FSink->Monochrome = FMonochrome;
}

void TBitmap::Assign(const TBitmap& other)
{
    if (&other == this)
        return;
    FMonochrome = other.FMonochrome;
    Transparent = other.Transparent;
    SetImage(other.FImage.copy());
    if (other.FPacked && FCanvas) {
        FPacked = other.FPacked;
        MakeDrawable();
    } else {
        FPacked = other.FPacked;  // never changed: shared, not copied
    }
    if (FSink)
        FSink->Monochrome = FMonochrome;
}
