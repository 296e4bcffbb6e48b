#pragma once
#include <QImage>
#include <QList>
#include <cstdint>
#include <span>
#include <vector>

// A run-length bitmap kept as its data rather than as pixels: a few bytes
// of runs (or a lone end-of-bitmap) can describe a picture of hundreds of
// megabytes, of which a drawing needs only the pixels it shows. The data
// has been walked once and found sound; the pixels are decoded on demand,
// only those asked for.
class TPackedDib {
public:
    // dib: the info header onwards; the pixels start at pixelStart.
    TPackedDib(std::span<const uint8_t> dib, size_t pixelStart, int width, int height, bool four,
               QList<QRgb> palette);

    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    // The memory the packed picture holds.
    int64_t Bytes() const;
    // A number no other packed picture of the process has.
    int64_t Serial() const { return FSerial; }

    // The pixels at the given columns of the given rows (top-down, in
    // ascending order) as an indexed image of columns x rows pixels. Raises
    // EOutOfPictureMemory when that image cannot be had.
    QImage Pick(std::span<const int> columns, std::span<const int> rows) const;
    // The part given, at full resolution.
    QImage Part(const QRect& part) const;
    // Every pixel.
    QImage Whole() const { return Part(QRect(0, 0, FWidth, FHeight)); }

private:
    std::vector<uint8_t> FDib;
    size_t FPixelStart;
    int FWidth;
    int FHeight;
    bool FFour;
    QList<QRgb> FPalette;
    int64_t FSerial;
};
