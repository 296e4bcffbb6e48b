#pragma once
#include <QImage>
#include <QRegion>
#include <cstdint>
#include <optional>

#include "platform/render/canvas_sink.h"

// Pixel-level helpers shared by the raster sink: what colour a brush, pen
// or hatch gives a pixel, and the ternary raster operations of transfers.

// The 8x8 hatch patterns, one byte per row, leftmost pixel in the high bit.
extern const uint8_t kHatchPatterns[6][8];

// A paint source for one pixel position: a solid colour, a hatch (with an
// optional background) or a tiled pattern.
struct TPaint {
    enum TKind : uint8_t { Solid, Hatch, Pattern } Kind = Solid;
    uint32_t Color = 0;
    uint32_t Back = 0;
    bool OpaqueBack = false;
    const uint8_t* Rows = nullptr;
    const QImage* Image = nullptr;

    // The colour at (x, y), or none where a transparent hatch leaves the
    // pixel alone.
    std::optional<uint32_t> At(int x, int y) const;
};

// The paint of a brush in a drawing state (none for a clear brush).
std::optional<TPaint> BrushPaint(const TDrawState& state);
TPaint SolidPaint(uint32_t rgb);

// Ternary raster operation on 24-bit values: bit i of the operation's
// index byte gives the result for pattern/source/destination bits
// (P << 2 | S << 1 | D).
uint32_t ApplyRop3(uint32_t rop, uint32_t p, uint32_t s, uint32_t d);
// Whether a raster operation reads the pattern, the source.
bool RopUsesPattern(uint32_t rop);
bool RopUsesSource(uint32_t rop);
