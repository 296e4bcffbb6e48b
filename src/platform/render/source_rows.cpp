/*
 * Gives stretched drawing access to a picture's rows as 32-bit pixels and resamples parts of it.
 * TSourceRows decides on construction whether to convert the whole picture or single rows on
 * demand, and SampledImage reads through it row by row. Failed allocations become
 * EOutOfPictureMemory.
 */
#include "platform/render/source_rows.h"

#include <algorithm>
#include <cstring>

#include "platform/base/exceptions.h"

namespace {

// Pictures up to this many pixels are converted in one go: the common case
// stays one conversion, and its memory is small.
constexpr int64_t kWholeConversionPixels = int64_t(4) * 1024 * 1024;

QImage::Format Readable(const QImage& image)
{
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        return image.format();
    return image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32;
}

}  // namespace

QImage ConvertedImage(const QImage& image, QImage::Format format)
{
    // A null input is returned as it is, so a null result further down can only mean that the
    // conversion failed.
    if (image.isNull() || image.format() == format)
        return image;
    QImage converted = image.convertToFormat(format);
    if (converted.isNull())
        throw EOutOfPictureMemory(image.width(), image.height());
    return converted;
}

TSourceRows::TSourceRows(const QImage& image) : FImage(image), FFormat(Readable(image))
{
    if (FImage.format() == FFormat)
        return;
    // The product is formed in 64 bits so that large sides cannot overflow; 2048 by 2048 is
    // exactly the limit and is still converted whole.
    if (int64_t(FImage.width()) * FImage.height() <= kWholeConversionPixels)
        FImage = ConvertedImage(FImage, FFormat);
    else
        FWhole = false;
}

const uint32_t* TSourceRows::Row(int y)
{
    if (FWhole)
        return reinterpret_cast<const uint32_t*>(FImage.constScanLine(y));
    // Enlarging asks for the same row several times running, so the last one is kept. FRowY
    // changes only after the conversion succeeds, so an exception leaves it matching FRow.
    if (y != FRowY) {
        QImage row = FImage.copy(0, y, FImage.width(), 1);
        if (row.isNull())
            throw EOutOfPictureMemory(FImage.width(), 1);
        FRow = ConvertedImage(row, FFormat);
        FRowY = y;
    }
    return reinterpret_cast<const uint32_t*>(FRow.constScanLine(0));
}

QImage SampledImage(const QImage& image, const QRect& part, const QSize& size)
{
    TSourceRows rows(image);
    QImage sampled(size, rows.Format());
    // Also stops an empty size before the divisions below.
    if (sampled.isNull())
        throw EOutOfPictureMemory(size.width(), size.height());
    const double sx = double(part.width()) / size.width();
    const double sy = double(part.height()) / size.height();
    for (int y = 0; y < size.height(); ++y) {
        // Samples at pixel centres: 100 rows drawn as 50 have sy = 2, so y = 0 reads row 1 and y =
        // 49 row 99. The clamp holds to part, not to the picture, so part must be non-empty and
        // lie inside the image.
        const int from = std::clamp(part.top() + int((y + 0.5) * sy), part.top(), part.bottom());
        const uint32_t* line = rows.Row(from);
        auto* dest = reinterpret_cast<uint32_t*>(sampled.scanLine(y));
        for (int x = 0; x < size.width(); ++x)
            dest[x] = line[std::clamp(part.left() + int((x + 0.5) * sx), part.left(), part.right())];
    }
    return sampled;
}
