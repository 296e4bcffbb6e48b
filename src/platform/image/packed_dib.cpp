/*
 * Decodes chosen pixels of a run-length bitmap straight from its packed bytes. Part clips a
 * rectangle and lists its columns and rows for Pick. Pick walks the runs from the start on each
 * call, holding one stored row and copying it to the output rows that want it.
 */
#include "platform/image/packed_dib.h"

#include <algorithm>
#include <atomic>
#include <numeric>

#include "platform/base/exceptions.h"
#include "platform/image/rle_walker.h"

namespace {

// Atomic, so pictures built on different threads still get distinct serials.
std::atomic<int64_t> NextSerial{1};

std::vector<int> Span(int from, int count)
{
    std::vector<int> all(static_cast<size_t>(std::max(count, 0)));
    std::iota(all.begin(), all.end(), from);
    return all;
}

}  // namespace

TPackedDib::TPackedDib(std::span<const uint8_t> dib, size_t pixelStart, int width, int height,
                       bool four, QList<QRgb> palette)
    : FDib(dib.begin(), dib.end()), FPixelStart(pixelStart), FWidth(width), FHeight(height),
      FFour(four), FPalette(std::move(palette)), FSerial(NextSerial++)
{
}

int64_t TPackedDib::Bytes() const
{
    return int64_t(FDib.size()) + int64_t(FPalette.size()) * int64_t(sizeof(QRgb));
}

QImage TPackedDib::Pick(std::span<const int> columns, std::span<const int> rows) const
{
    QImage image(int(columns.size()), int(rows.size()), QImage::Format_Indexed8);
    // Zero columns or rows also give a null image, so an empty selection throws here.
    if (image.isNull())
        throw EOutOfPictureMemory(int64_t(columns.size()), int64_t(rows.size()));
    image.setColorTable(FPalette);
    image.fill(0);
    // One stored row at a time, cleared where it was written after use.
    std::vector<uint8_t> line(static_cast<size_t>(FWidth), 0);
    int64_t lineY = -1;
    int64_t low = FWidth, high = 0;
    auto flush = [&] {
        if (lineY < 0)
            return;
        // Stored rows count from the bottom: with height 10, y 0 is row 9.
        const int top = FHeight - 1 - int(lineY);
        // The binary search needs rows ascending; a repeated row yields several matches, each
        // filled.
        const auto [first, last] = std::equal_range(rows.begin(), rows.end(), top);
        for (auto r = first; r != last; ++r) {
            uchar* dest = image.scanLine(int(r - rows.begin()));
            // Each column indexes line directly, so it must lie within 0 to FWidth - 1.
            for (size_t i = 0; i < columns.size(); ++i)
                dest[i] = line[static_cast<size_t>(columns[i])];
        }
        std::fill(line.begin() + low, line.begin() + std::max(low, high), uint8_t(0));
        low = FWidth;
        high = 0;
    };
    WalkRle(FDib, FPixelStart, FWidth, FHeight, FFour, [&](int64_t x, int64_t y, uint8_t index) {
        if (y != lineY) {
            flush();
            lineY = y;
        }
        line[static_cast<size_t>(x)] = index;
        low = std::min(low, x);
        high = std::max(high, x + 1);
    });
    // No later row follows to trigger the last one's flush.
    flush();
    return image;
}

QImage TPackedDib::Part(const QRect& part) const
{
    const QRect inside = part.intersected(QRect(0, 0, FWidth, FHeight));
    return Pick(Span(inside.left(), inside.width()), Span(inside.top(), inside.height()));
}
