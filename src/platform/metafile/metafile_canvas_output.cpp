/*
 * Translates device-space drawing calls into settings and calls on a TCanvas. Shape calls first
 * load the pen and brush they were given into the canvas, then draw, so no call relies on colours
 * left by an earlier one. The raster operation and the clip are the exceptions: they persist
 * between calls until set again. Text goes its own way, picking a font and character set per call
 * and reporting how far it advanced. The constructor captures the canvas state and the destructor
 * puts it back, so the canvas must outlive this object.
 */
#include "platform/metafile/metafile_canvas_output.h"

#include <QRect>
#include <algorithm>

#include "platform/canvas/bitmap.h"
#include "platform/text/code_page.h"
#include "platform/text/realized_font.h"

namespace {

// Bytes of 8-bit text decoded from a code page, encoded back into one;
// characters it cannot show become '?'.
// Returns whether every character could be shown.
bool EncodeText(const std::u16string& text, const TCodePage& cp, std::string& out)
{
    // The output gets exactly one byte per UTF-16 unit, even for characters replaced by '?', so
    // per-character advances still line up with the bytes.
    out.clear();
    out.reserve(text.size());
    bool all = true;
    for (char16_t c : text) {
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            continue;
        }
        const int byte = cp.ByteOf(c);
        all = all && byte >= 0;
        out.push_back(byte >= 0 ? static_cast<char>(byte) : '?');
    }
    return all;
}

// Character sets tried, in order, for 8-bit text that the font's own
// character set cannot show (Western, Cyrillic, Central European, Greek,
// Turkish, Hebrew, Arabic, Baltic, Vietnamese, Thai).
constexpr uint8_t kFallbackCharsets[] = {0, 204, 238, 161, 162, 177, 178, 186, 163, 222};

// Maps the style bits of a pen to the nearest canvas style. User-defined dash patterns are drawn
// as plain dashes and alternate pens as dots; an unknown style becomes solid.
TPenStyle PenStyleOf(uint32_t style)
{
    switch (style & kPsStyleMask) {
    case kPsSolid: return psSolid;
    case kPsDash: return psDash;
    case kPsDot: return psDot;
    case kPsDashDot: return psDashDot;
    case kPsDashDotDot: return psDashDotDot;
    case kPsNull: return psClear;
    case kPsInsideFrame: return psInsideFrame;
    case kPsUserStyle: return psDash;
    case kPsAlternate: return psDot;
    default: return psSolid;
    }
}

// Only geometric extended pens choose their end caps and joins; every
// other wide pen is round at both.
TPenEndCap EndCapOf(uint32_t style)
{
    if (!(style & kPsGeometric))
        return pecRound;
    // The end cap sits in bits 8 to 11: style 0x10200 is geometric with cap value 2, so flat.
    switch ((style & kPsEndCapMask) >> 8) {
    case 1: return pecSquare;
    case 2: return pecFlat;
    default: return pecRound;
    }
}

// Works like EndCapOf, with the join read from bits 12 to 15: 0x12000 gives 2, a miter join.
TPenJoin JoinOf(uint32_t style)
{
    if (!(style & kPsGeometric))
        return pjRound;
    switch ((style & kPsJoinMask) >> 12) {
    case 1: return pjBevel;
    case 2: return pjMiter;
    default: return pjRound;
    }
}

// The table is in the order of the Windows HS_* values 0 to 5, so it must not be rearranged. An
// index outside that range falls back to a solid fill.
TBrushStyle HatchOf(int hatch)
{
    static constexpr TBrushStyle styles[6] = {bsHorizontal, bsVertical, bsFDiagonal,
                                               bsBDiagonal, bsCross, bsDiagCross};
    return hatch >= 0 && hatch < 6 ? styles[hatch] : bsSolid;
}

}  // namespace

TMetafileCanvasOutput::TMetafileCanvasOutput(TCanvas& canvas)
    : FCanvas(canvas), FSaved(canvas.SaveState()), FOuterClip(canvas.ClipRegion())
{
    // The state was already saved by the initialiser list, so clearing the caller's brush bitmap
    // here is undone at the end.
    FCanvas.Brush.Bitmap = nullptr;
}

TMetafileCanvasOutput::~TMetafileCanvasOutput()
{
    // The brush may still point at the bitmap owned by FPattern, which dies right after this body,
    // so the pointer is dropped first.
    FCanvas.Brush.Bitmap = nullptr;
    FCanvas.RestoreState(FSaved);
}

TPenMode TMetafileCanvasOutput::PenModeOf(int rop2)
{
    // Indexed directly by the R2_* code, which starts at 1, so entry 0 is only filler. For
    // example, R2_COPYPEN is 13 and gives pmCopy.
    static constexpr TPenMode modes[17] = {
        pmCopy,        pmBlack,      pmNotMerge, pmMaskNotPen, pmNotCopy, pmMaskPenNot,
        pmNot,         pmXor,        pmNotMask,  pmMask,       pmNotXor,  pmNop,
        pmMergeNotPen, pmCopy,       pmMergePenNot, pmMerge,   pmWhite};
    return rop2 >= 1 && rop2 <= 16 ? modes[rop2] : pmCopy;
}

// Each call replaces the previous metafile clip rather than narrowing it, because the intersection
// starts from FOuterClip every time. With an outer clip of x 0 to 100, a clip of 50 to 150 leaves
// 50 to 100. No value means the outer clip alone.
void TMetafileCanvasOutput::SetClip(const std::optional<QRegion>& clip)
{
    if (!clip)
        FCanvas.SetClipRegion(FOuterClip);
    else
        FCanvas.SetClipRegion(FOuterClip ? FOuterClip->intersected(*clip) : *clip);
}

void TMetafileCanvasOutput::SetRop2(int rop2)
{
    // Only remembered here; it reaches the canvas with the next UsePen.
    FMode = PenModeOf(rop2);
}

void TMetafileCanvasOutput::UsePen(const TMfDevicePen& pen)
{
    FCanvas.Pen.Color = pen.Color;
    FCanvas.Pen.Style = PenStyleOf(pen.Style);
    // Zero and negative widths are raised to one pixel.
    FCanvas.Pen.Width = std::max(1, pen.Width);
    FCanvas.Pen.Mode = FMode;
    FCanvas.Pen.EndCap = EndCapOf(pen.Style);
    FCanvas.Pen.Join = JoinOf(pen.Style);
}

// Loads colour, background and style, then lays a pattern over them if there is one. The
// background colour and mode are set along with the brush because they decide how the gaps of a
// hatch are painted.
void TMetafileCanvasOutput::UseBrush(const TMfDeviceBrush& brush)
{
    FCanvas.Brush.Bitmap = nullptr;
    FCanvas.Brush.Color = brush.Color;
    FCanvas.SetBkMode(brush.BkOpaque ? bkOpaque : bkTransparent);
    FCanvas.SetBkColor(brush.BkColor);
    switch (brush.Style) {
    case kBsNull: FCanvas.Brush.Style = bsClear; break;
    case kBsHatched: FCanvas.Brush.Style = HatchOf(brush.Hatch); break;
    default: FCanvas.Brush.Style = bsSolid; break;
    }
    if (!brush.Pattern.isNull() && brush.Style != kBsNull) {
        if (!FPattern)
            FPattern = std::make_unique<TBitmap>();
        // Equal cache keys mean the same image, so a run of shapes with one pattern converts it
        // once.
        if (FPattern->Image().cacheKey() != brush.Pattern.cacheKey())
            FPattern->SetImage(brush.Pattern);
        // The brush gets a bare pointer, which is why the bitmap is a member and not a local.
        FCanvas.Brush.Bitmap = FPattern.get();
    }
}

void TMetafileCanvasOutput::Rectangle(const TRect& r, const TMfDevicePen& pen,
                                      const TMfDeviceBrush& brush)
{
    UsePen(pen);
    UseBrush(brush);
    FCanvas.Rectangle(r);
}

void TMetafileCanvasOutput::Ellipse(const TRect& r, const TMfDevicePen& pen,
                                    const TMfDeviceBrush& brush)
{
    UsePen(pen);
    UseBrush(brush);
    FCanvas.Ellipse(r);
}

void TMetafileCanvasOutput::Polygons(const std::vector<std::vector<TPoint>>& polygons,
                                     bool winding, const TMfDevicePen& pen,
                                     const TMfDeviceBrush& brush)
{
    UsePen(pen);
    UseBrush(brush);
    FCanvas.PolyFillMode = winding ? pfmWinding : pfmAlternate;
    if (polygons.size() == 1) {
        FCanvas.Polygon(polygons.front());
        return;
    }
    // Several polygons go out in one call so that the fill mode applies across them and inner
    // outlines can cut holes. Outlines of 3 and 4 points become 7 points with counts 3 and 4.
    std::vector<TPoint> all;
    std::vector<int32_t> counts;
    for (const auto& p : polygons) {
        all.insert(all.end(), p.begin(), p.end());
        counts.push_back(static_cast<int32_t>(p.size()));
    }
    FCanvas.PolyPolygon(all, counts);
}

void TMetafileCanvasOutput::Polyline(const std::vector<TPoint>& points, const TMfDevicePen& pen)
{
    if (pen.Null())
        return;
    UsePen(pen);
    FCanvas.Polyline(points);
}

void TMetafileCanvasOutput::FillRect(const TRect& r, const TMfDeviceBrush& brush)
{
    if (brush.Null())
        return;
    UseBrush(brush);
    FCanvas.FillRect(r);
}

void TMetafileCanvasOutput::Pixel(TPoint at, TColor color)
{
    FCanvas.SetPixel(at.X, at.Y, color);
}

void TMetafileCanvasOutput::FloodFill(TPoint at, TColor color, bool surface,
                                      const TMfDeviceBrush& brush)
{
    if (brush.Null())
        return;
    UseBrush(brush);
    // With surface set, the fill spreads over pixels of the given colour; otherwise it spreads
    // until it meets that colour.
    FCanvas.FloodFill(at.X, at.Y, color, surface ? fsSurface : fsBorder);
}

// Draws one string and returns its advance in device pixels, taken from the given advances or else
// from the font. Wide text is passed on as UTF-16; other text is encoded into the font's code page
// first.
int TMetafileCanvasOutput::Text(const TMfDeviceText& t)
{
    TLogFont lf;
    lf.Height = t.Font.Height;
    lf.Width = t.Font.Width;
    lf.Escapement = t.Font.Escapement;
    lf.Orientation = t.Font.Escapement;
    lf.Weight = t.Font.Weight;
    lf.Italic = t.Font.Italic;
    lf.Underline = t.Font.Underline;
    lf.StrikeOut = t.Font.StrikeOut;
    lf.Charset = t.Font.CharSet;
    if (!t.Font.FaceName.empty())
        lf.FaceName = t.Font.FaceName;
    auto font = TRealizedFont::Create(lf);
    std::string bytes;
    // EncodeText must stay ahead of the charset test, since it also fills bytes. Symbol fonts keep
    // that result, and so does text that no fallback set can show in full, with '?' in the gaps.
    if (!t.Wide && !EncodeText(t.Text, font->CodePage(), bytes) &&
        lf.Charset != SYMBOL_CHARSET) {
        for (uint8_t charset : kFallbackCharsets) {
            TLogFont other = lf;
            other.Charset = charset;
            auto candidate = TRealizedFont::Create(other);
            std::string encoded;
            if (EncodeText(t.Text, candidate->CodePage(), encoded)) {
                // Font and bytes change together, because the bytes have meaning only in that
                // font's code page.
                font = candidate;
                bytes = std::move(encoded);
                break;
            }
        }
    }
    auto previous = FCanvas.SelectFont(font);
    FCanvas.SetTextAlign(t.Align & (TA_HORZMASK | TA_VERTMASK));
    FCanvas.SetTextColor(t.Color);
    FCanvas.SetBkColor(t.BkColor);
    FCanvas.SetBkMode(t.Opaque ? bkOpaque : bkTransparent);
    uint32_t options = 0;
    // ExtTextOut takes a single rectangle for both options; a clip rectangle takes the place of an
    // opaque one.
    const TRect* rect = nullptr;
    if (t.OpaqueRect) {
        options |= ETO_OPAQUE;
        rect = &*t.OpaqueRect;
    }
    if (t.ClipRect) {
        options |= ETO_CLIPPED;
        rect = &*t.ClipRect;
    }
    const size_t units = t.Wide ? t.Text.size() : bytes.size();
    std::vector<int32_t> dx;
    // Advances are used only when there is one for each unit, and extras are cut off. For 5 units,
    // 8 advances are cut to 5, while 3 are ignored and the font's own spacing applies.
    if (t.Dx.size() >= units)
        dx.assign(t.Dx.begin(), t.Dx.begin() + static_cast<std::ptrdiff_t>(units));
    if (t.Wide)
        FCanvas.ExtTextOut(t.Origin.X, t.Origin.Y, options, rect, std::u16string_view(t.Text),
                           dx);
    else
        FCanvas.ExtTextOut(t.Origin.X, t.Origin.Y, options, rect, std::string_view(bytes), dx);
    // Summed in 64 bits and clamped to 16777216 either way, so extreme advances cannot overflow
    // the int result.
    int64_t advance = 0;
    if (!dx.empty())
        for (int32_t d : dx)
            advance += d;
    else
        advance = t.Wide ? font->TextWidth(std::u16string_view(t.Text)) : font->TextWidth(bytes);
    FCanvas.SelectFont(previous);
    return static_cast<int>(std::clamp<int64_t>(advance, -(1 << 24), 1 << 24));
}

void TMetafileCanvasOutput::Image(const TRect& dest, const QImage& image, const TRect& src,
                                  uint32_t rop)
{
    FCanvas.StretchDib(dest, image, src, rop);
}
