/*
 * Turns the bitmap forms found in metafile records into a TMfDib: a DIB with separate header and
 * pixels, a packed DIB, and an old device-dependent bitmap. The two DIB forms share one decoder,
 * while the third is checked and unpacked pixel by pixel here. Unusable data yields a default
 * TMfDib instead of an exception, so one bad picture need not stop the playback.
 */
#include "platform/metafile/metafile_dib.h"

#include <cstring>
#include <vector>

#include "platform/image/bmp_reader.h"
#include "platform/base/exceptions.h"
#include "platform/image/image_limits.h"
#include "platform/io/byte_reader.h"

namespace {

// Only these two exceptions are turned into an empty result; others, such as a failed allocation,
// pass through.
TMfDib Decode(std::span<const uint8_t> dib, const TDibOptions& options)
{
    try {
        TDibImage d = DecodeDib(dib, options);
        return TMfDib{d.Image, d.TopDown};
    } catch (const EInvalidGraphic&) {
        return TMfDib{};
    } catch (const EReadError&) {
        return TMfDib{};
    }
}

}  // namespace

TMfDib DecodeMetafileDib(std::span<const uint8_t> info, std::span<const uint8_t> bits)
{
    if (info.empty())
        return TMfDib{};
    // The decoder wants one block, so both parts are copied together and PixelOffset marks the
    // seam. A 40-byte header with a 1024-byte colour table puts the pixels at 1064.
    std::vector<uint8_t> joined(info.size() + bits.size());
    std::memcpy(joined.data(), info.data(), info.size());
    if (!bits.empty())
        std::memcpy(joined.data() + info.size(), bits.data(), bits.size());
    TDibOptions options;
    options.PixelOffset = info.size();
    return Decode(joined, options);
}

TMfDib DecodePackedDib(std::span<const uint8_t> dib)
{
    if (dib.empty())
        return TMfDib{};
    return Decode(dib, TDibOptions{});
}

TMfDib DecodeBitmap16(std::span<const uint8_t> data, size_t bitsOffset)
{
    // Checking bitsOffset here also keeps the later subtraction from data.size() from wrapping.
    if (data.size() < 10 || bitsOffset > data.size())
        return TMfDib{};
    const TByteReader<> in(data);
    int width = in.U16(2), height = in.U16(4), stride = in.U16(6), planes = data[8], bits = data[9];
    if (width >= 0x8000 || height >= 0x8000 || planes != 1 || !ImageSizeAllowed(width, height))
        return TMfDib{};
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return TMfDib{};
    // Each row must hold its pixels and all rows must fit in the data; the pixel loop relies on
    // this and checks nothing itself. Ten 1-bit pixels fit a stride of 2, as 16 bits cover 10.
    if (int64_t(stride) * 8 < int64_t(width) * bits ||
        int64_t(stride) * height > int64_t(data.size() - bitsOffset))
        return TMfDib{};
    // The data has no colour table, so 4-bit pixels index this fixed one and 8-bit pixels become
    // greys.
    static constexpr QRgb kVga[16] = {
        0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080,
        0xFF008080, 0xFFC0C0C0, 0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00,
        0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
    QImage image(width, height, QImage::Format_RGB32);
    if (image.isNull())
        return TMfDib{};
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = data.data() + bitsOffset + size_t(y) * stride;
        auto* out = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            switch (bits) {
            // The leftmost pixel is the highest bit: x = 9 reads byte 1, shifted right by 6.
            case 1: out[x] = (row[x / 8] >> (7 - x % 8)) & 1 ? 0xFFFFFFFF : 0xFF000000; break;
            // Even x takes the high half of the byte, odd x the low half.
            case 4: out[x] = kVga[(row[x / 2] >> (x % 2 ? 0 : 4)) & 15]; break;
            case 8: out[x] = qRgb(row[x], row[x], row[x]); break;
            case 16: {
                int v = TByteReader<>(std::span(row + 2 * x, 2)).U16(0);
                // Five bits per channel are stretched to 0 to 255: 31 gives 255 and 16 gives 131.
                out[x] = qRgb(((v >> 10) & 31) * 255 / 31, ((v >> 5) & 31) * 255 / 31, (v & 31) * 255 / 31);
                break;
            }
            // Bytes are stored blue, green, red; the fourth byte of 32-bit pixels is ignored.
            case 24: out[x] = qRgb(row[3 * x + 2], row[3 * x + 1], row[3 * x]); break;
            default: out[x] = qRgb(row[4 * x + 2], row[4 * x + 1], row[4 * x]); break;
            }
        }
    }
    // Rows were read from the top down, hence true.
    return TMfDib{image, true};
}
