#pragma once
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class TPackedDib;
class TStream;

// Reads a Windows BMP file image (file header, info header, palette and
// pixels) from the stream's position to its end. Raises EInvalidGraphic for
// malformed or truncated data and for images beyond our size limits; the
// checks happen before any pixel memory is allocated.
//
// Palette images come back as QImage::Format_Mono (1 bit) or
// Format_Indexed8 (4 and 8 bits, RLE) with a full colour table; the others
// as Format_RGB32, or Format_ARGB32 when bit fields give an alpha channel
// that is actually used.
QImage ReadBmpImage(TStream& stream);

// Run-length pictures of more pixels than this are kept packed by
// ReadBmpPicture: their data may describe far more pixels than it holds.
constexpr int64_t kPackedPicturePixels = int64_t(4) * 1024 * 1024;

// A BMP file image as ReadBmpImage reads it, except that a large
// run-length picture comes back packed (and Image null): its data has
// been checked as ReadBmpImage checks it, but its pixels are not decoded.
struct TBmpPicture {
    QImage Image;
    std::shared_ptr<const TPackedDib> Packed;
};
TBmpPicture ReadBmpPicture(TStream& stream);

// A device-independent bitmap decoded from memory.
struct TDibImage {
    QImage Image;
    int BitCount = 0;
    bool TopDown = false;
    // Offset within the DIB just past the pixel rows (an icon's AND mask
    // starts there).
    size_t PixelEnd = 0;
};

// How the DIB decoder treats the header and the pixels.
struct TDibOptions {
    // Where the pixels start within the DIB; none: right after the colour
    // table (as in icons and packed DIBs).
    std::optional<size_t> PixelOffset;
    // Icon entries: the header's height covers the colour rows and the AND
    // mask, so the picture is half as high; 32-bit pixels keep their alpha.
    bool IconEntry = false;
};

// Decodes a DIB held in memory: the info header at the start of dib, then
// its colour table and pixels. Same checks and formats as ReadBmpImage.
TDibImage DecodeDib(std::span<const uint8_t> dib, const TDibOptions& options);
