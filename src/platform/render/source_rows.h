#pragma once
#include <QImage>
#include <cstdint>

// The rows of a picture as 32-bit pixels (RGB32, or ARGB32 when it has an
// alpha channel), for drawing it stretched. A small picture is converted
// whole, once; a large one row by row as the rows are asked for, so that a
// picture drawn small never costs four bytes for each of its pixels.
class TSourceRows {
public:
    explicit TSourceRows(const QImage& image);

    QImage::Format Format() const { return FFormat; }
    int Width() const { return FImage.width(); }
    int Height() const { return FImage.height(); }
    // Row y (0 <= y < Height()); valid until the next call.
    const uint32_t* Row(int y);

private:
    QImage FImage;
    QImage::Format FFormat;
    bool FWhole = true;  // FImage already holds 32-bit pixels
    QImage FRow;
    int FRowY = -1;
};

// image converted to format; a conversion that cannot get its memory
// raises EOutOfPictureMemory instead of giving a null image.
QImage ConvertedImage(const QImage& image, QImage::Format format);

// The part of image resampled to size (nearest pixel, as a stretch maps
// them), reading only the rows it needs, as 32-bit pixels.
QImage SampledImage(const QImage& image, const QRect& part, const QSize& size);
