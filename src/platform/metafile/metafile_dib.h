#pragma once
#include <QImage>
#include <cstdint>
#include <span>

// A device-independent bitmap taken out of a metafile record.
struct TMfDib {
    QImage Image;  // null when the DIB is malformed or beyond our limits
    bool TopDown = false;
};

// Largest pattern brush kept; a larger one would only be tiled, and
// turning its pixels into colour could take far more memory than its data.
constexpr int64_t kMaxPatternPixels = int64_t(1) << 20;
// Whether a decoded DIB may serve as a pattern brush.
inline bool PatternAllowed(const TMfDib& dib)
{
    return !dib.Image.isNull() && int64_t(dib.Image.width()) * dib.Image.height() <= kMaxPatternPixels;
}

// Decodes a DIB whose info header (with colour table) and pixels lie apart
// within a record. Never raises: a bad DIB gives a null image.
TMfDib DecodeMetafileDib(std::span<const uint8_t> info, std::span<const uint8_t> bits);
// Decodes a packed DIB (info header, colour table and pixels in a row).
TMfDib DecodePackedDib(std::span<const uint8_t> dib);
// Decodes an old device-dependent bitmap of Windows metafiles: a 10-byte
// header (type, width, height, bytes per row, planes, bits per pixel) at
// the start of data and its top-down rows at bitsOffset. One-bit rows are
// black and white, four and eight bits use the standard 16-colour palette
// and a grey ramp (the device palette is unknown), 16 bits are 5-5-5.
TMfDib DecodeBitmap16(std::span<const uint8_t> data, size_t bitsOffset);
