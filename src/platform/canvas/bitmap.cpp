#include "platform/canvas/bitmap.h"

#include <QPainter>
#include <algorithm>

#include "platform/image/bmp_reader.h"
#include "platform/canvas/canvas.h"
#include "platform/base/exceptions.h"
#include "platform/image/image_limits.h"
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
    return FImage.width();
}

int32_t TBitmap::Height() const
{
    return FImage.height();
}

bool TBitmap::Empty() const
{
    return FImage.isNull() || FImage.width() == 0 || FImage.height() == 0;
}

void TBitmap::MakeDrawable()
{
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
    if (width == Width() && height == Height())
        return;
    if (width == 0 || height == 0) {
        SetImage(QImage());
        return;
    }
    if (!ImageSizeAllowed(width, height))
        throw EInvalidGraphic(TransText("Bitmap too large"));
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
    if (on && !FImage.isNull()) {
        MakeDrawable();
        ReduceToMono(FImage);
    }
    if (FSink)
        FSink->Monochrome = on;
}

TPixelFormat TBitmap::PixelFormat() const
{
    if (FImage.isNull())
        return pfDevice;
    switch (FImage.depth()) {
    case 1: return pf1bit;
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
    QImage image;
    try {
        image = ReadBmpImage(stream);
    } catch (...) {
        Clear();
        FMonochrome = false;
        throw;
    }
    FMonochrome = image.depth() == 1;
    SetImage(std::move(image));
    if (FSink)
        FSink->Monochrome = FMonochrome;
}

void TBitmap::Draw(TCanvas& canvas, const TRect& dest)
{
    if (Empty())
        return;
    const TRect source = Rect(0, 0, Width(), Height());
    if (!Transparent) {
        canvas.StretchDib(dest, FImage, source, canvas.CopyMode);
        return;
    }
    // The colour of the bottom-left pixel is left out.
    QImage keyed = ConvertedImage(FImage, QImage::Format_ARGB32);
    const uint32_t key = keyed.pixel(0, keyed.height() - 1) | 0xFF000000u;
    for (int y = 0; y < keyed.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] | 0xFF000000u) == key)
                line[x] = 0;
    }
    canvas.StretchDib(dest, ConvertedImage(keyed, QImage::Format_ARGB32_Premultiplied), source,
                      SRCCOPY);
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
    FImage = std::move(image);
    if (FCanvas)
        MakeDrawable();
    if (FMonochrome && !FImage.isNull() && FCanvas)
        ReduceToMono(FImage);
}

void TBitmap::Share(const TBitmap& other)
{
    if (&other == this)
        return;
    FMonochrome = other.FMonochrome;
    SetImage(other.FImage);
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
    if (FSink)
        FSink->Monochrome = FMonochrome;
}
