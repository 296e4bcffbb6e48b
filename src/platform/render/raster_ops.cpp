/*
 * Turns brushes into per-pixel colours and combines 24-bit colours by ternary raster operations.
 * BrushPaint settles the kind of paint once per shape, and TPaint::At then answers for each pixel
 * position. Its result can serve as the pattern operand of ApplyRop3, and the two RopUses tests
 * tell whether an operand matters at all.
 */
#include "platform/render/raster_ops.h"

// Indexed by brush style minus bsHorizontal, so the rows must keep the order of the style
// enumeration.
const uint8_t kHatchPatterns[6][8] = {
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xFF},  // horizontal
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08},  // vertical
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // forward diagonal "\"
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // backward diagonal "/"
    {0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0x08, 0xFF},  // cross
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // diagonal cross
};

std::optional<uint32_t> TPaint::At(int x, int y) const
{
    switch (Kind) {
    case Solid: return Color;
    case Hatch: {
        // Masking with 7 ties the hatch to the coordinate origin, not to the shape, so
        // neighbouring shapes line up. For x = 4 the shift is 3, which picks the bit 0x08.
        const bool on = (Rows[y & 7] >> (7 - (x & 7))) & 1;
        if (on)
            return Color;
        if (OpaqueBack)
            return Back;
        return std::nullopt;
    }
    case Pattern: {
        const int w = Image->width(), h = Image->height();
        // The second modulo keeps negative positions in range: with w = 8, x = -1 gives -1, then
        // 7.
        const int px = ((x % w) + w) % w, py = ((y % h) + h) % h;
        return reinterpret_cast<const uint32_t*>(Image->constScanLine(py))[px] | 0xFF000000u;
    }
    }
    return Color;
}

TPaint SolidPaint(uint32_t rgb)
{
    TPaint paint;
    paint.Color = rgb;
    return paint;
}

std::optional<TPaint> BrushPaint(const TDrawState& state)
{
    TPaint paint;
    const TSinkBrush& brush = state.Brush;
    // A usable pattern image wins over the style, even over bsClear. Only 32-bit images pass,
    // because At reads whole 32-bit pixels.
    if (brush.Pattern && !brush.Pattern->isNull() && brush.Pattern->width() > 0 &&
        brush.Pattern->height() > 0 && brush.Pattern->depth() == 32) {
        paint.Kind = TPaint::Pattern;
        // The image is borrowed, so the paint must not outlive it.
        paint.Image = brush.Pattern;
        return paint;
    }
    if (brush.Style == bsClear)
        return std::nullopt;
    paint.Color = brush.Rgb;
    if (brush.Style >= bsHorizontal && brush.Style <= bsDiagCross) {
        paint.Kind = TPaint::Hatch;
        paint.Rows = kHatchPatterns[brush.Style - bsHorizontal];
        paint.Back = state.BkColor;
        paint.OpaqueBack = state.BkMode == bkOpaque;
    }
    return paint;
}

uint32_t ApplyRop3(uint32_t rop, uint32_t p, uint32_t s, uint32_t d)
{
    const uint32_t code = (rop >> 16) & 0xFF;
    switch (code) {
    case 0xCC: return s & 0xFFFFFF;
    case 0x88: return s & d & 0xFFFFFF;
    case 0xEE: return (s | d) & 0xFFFFFF;
    case 0x66: return (s ^ d) & 0xFFFFFF;
    case 0xF0: return p & 0xFFFFFF;
    default: break;
    }
    // Each set bit of the code adds one combination of the operands. 0x5A sets bits 1, 3, 4 and 6,
    // which together give p ^ d.
    uint32_t result = 0;
    for (int i = 0; i < 8; ++i) {
        if (!((code >> i) & 1))
            continue;
        const uint32_t pm = (i & 4) ? p : ~p;
        const uint32_t sm = (i & 2) ? s : ~s;
        const uint32_t dm = (i & 1) ? d : ~d;
        result |= pm & sm & dm;
    }
    return result & 0xFFFFFF;
}

bool RopUsesPattern(uint32_t rop)
{
    const uint32_t code = (rop >> 16) & 0xFF;
    // The high half of the code holds the results for P = 1 and the low half those for P = 0. 0xCC
    // has equal halves and ignores the pattern; 0xF0 does not.
    return ((code >> 4) & 0x0F) != (code & 0x0F);
}

bool RopUsesSource(uint32_t rop)
{
    const uint32_t code = (rop >> 16) & 0xFF;
    // Shifting by 2 lays the results for S = 1 over those for S = 0. 0xF0 gives 0x30 on both
    // sides, so it needs no source.
    return ((code >> 2) & 0x33) != (code & 0x33);
}
