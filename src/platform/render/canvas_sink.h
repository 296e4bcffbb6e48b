#pragma once
#include <QImage>
#include <QRawFont>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/render/brush.h"
#include "platform/render/gdi_codes.h"
#include "platform/base/geometry.h"
#include "platform/render/pen.h"

class TRealizedFont;

// Background modes (numbers as stored in metafiles).
enum TBkMode : uint8_t { bkTransparent = 1, bkOpaque = 2 };

// Polygon fill rules (numbers as stored in metafiles).
enum TPolyFillMode : uint8_t { pfmAlternate = 1, pfmWinding = 2 };

// Flood fill: fill the area of the given colour, or up to a border of it.
enum TFillStyle : uint8_t { fsSurface = 0, fsBorder = 1 };

// Resolved pen: colour as 0xFFRRGGBB, width clamped to 1..kMaxPenWidth;
// end cap and join apply to pens wider than one pixel.
struct TSinkPen {
    uint32_t Rgb = 0xFF000000;
    TPenStyle Style = psSolid;
    TPenMode Mode = pmCopy;
    int32_t Width = 1;
    TPenEndCap EndCap = pecRound;
    TPenJoin Join = pjRound;
};

// Resolved brush: a pattern (tiled from the device origin, already in
// colour) replaces style and colour when set.
struct TSinkBrush {
    uint32_t Rgb = 0xFFFFFFFF;
    TBrushStyle Style = bsSolid;
    const QImage* Pattern = nullptr;
};

// Everything a drawing call needs besides its geometry. Colours are Qt
// colour values (0xFFRRGGBB); the clip is in device pixels (none: the
// whole surface).
struct TDrawState {
    TSinkPen Pen;
    TSinkBrush Brush;
    TBkMode BkMode = bkOpaque;
    uint32_t BkColor = 0xFFFFFFFF;
    uint32_t TextColor = 0xFF000000;
    TPolyFillMode PolyFillMode = pfmAlternate;
    const QRegion* Clip = nullptr;
};

// Largest pen width the sinks draw; wider ones are drawn this wide so that
// stored values cannot make the outline arithmetic overflow.
constexpr int32_t kMaxPenWidth = 1 << 16;

// One text output, laid out by the canvas: the glyphs, their integer
// advances and the baseline start point in device pixels. Sinks draw the
// glyphs at exactly these advances.
struct TTextRun {
    // As the caller gave them.
    TPoint Reference;
    uint32_t Align = 0;
    uint32_t Options = 0;
    std::optional<TRect> Rect;  // ETO_CLIPPED / ETO_OPAQUE rectangle
    // The text: 8-bit bytes in the font's character set, or (Wide set)
    // UTF-16 code units.
    std::string_view Bytes;
    std::u16string_view WideText;
    bool Wide = false;
    // A run of this many inkless spaces (TCanvas::SpacesOut) has no text
    // and no glyphs, only its Width: it paints its background, underline
    // and strike-out.
    int32_t Spaces = 0;

    // As laid out.
    const TRealizedFont* Font = nullptr;
    std::vector<uint32_t> Glyphs;
    std::vector<int32_t> Advances;  // one per glyph
    // Faces of glyphs that the font's own face lacks (Unicode text only):
    // GlyphFaces[i] is 0 for the font's face and n for Faces[n - 1]; empty
    // when every glyph is the font's.
    std::vector<uint16_t> GlyphFaces;
    std::vector<QRawFont> Faces;
    int64_t Width = 0;              // sum of the advances
    double OriginX = 0;             // start of the baseline
    double OriginY = 0;
    double Angle = 0;  // radians, counter-clockwise
};

// The receiver of a canvas's drawing calls. Each call carries its whole
// state, already in device pixels; sinks keep no drawing state of their
// own. Conventions on every sink: a rectangle (l, t, r, b) covers columns
// l..r-1 and rows t..b-1; a line leaves out its end pixel; wide pens are
// centred on the outline (inside-frame pens inside it); shapes are aliased.
class CanvasSink {
public:
    virtual ~CanvasSink() = default;

    // Tells the sink where a line will start (the canvas keeps the position).
    virtual void MoveTo(const TDrawState& state, TPoint to) { (void)state, (void)to; }

    // True for a sink that draws nothing at all: the canvas then lays out
    // no glyphs for it, only what moves its own state.
    virtual bool DrawsNothing() const { return false; }
    // The surface's size in pattern pixels (on a raster, its device
    // pixels) when it is fixed: a brush pattern tiles from the origin, so
    // no more of a larger pattern than this shows.
    virtual std::optional<QSize> SurfaceSize() const { return std::nullopt; }
    // The part of the device pixels that can show anything, when known.
    virtual std::optional<QRect> Bounds() const { return std::nullopt; }
    virtual void LineTo(const TDrawState& state, TPoint from, TPoint to) = 0;
    virtual void Polyline(const TDrawState& state, std::span<const TPoint> points) = 0;
    virtual void Polygon(const TDrawState& state, std::span<const TPoint> points) = 0;
    // Several polygons filled as one area (counts: points per polygon).
    virtual void PolyPolygon(const TDrawState& state, std::span<const TPoint> points,
                             std::span<const int32_t> counts) = 0;
    virtual void Rectangle(const TDrawState& state, const TRect& rect) = 0;
    virtual void RoundRect(const TDrawState& state, const TRect& rect, int32_t width,
                           int32_t height) = 0;
    virtual void Ellipse(const TDrawState& state, const TRect& rect) = 0;
    virtual void Arc(const TDrawState& state, TArcKind kind, const TRect& rect, TPoint start,
                     TPoint end) = 0;

    // Brush-only operations.
    virtual void FillRect(const TDrawState& state, const TRect& rect) = 0;
    virtual void FrameRect(const TDrawState& state, const TRect& rect) = 0;
    virtual void DrawFocusRect(const TDrawState& state, const TRect& rect) = 0;
    virtual void FloodFill(const TDrawState& state, TPoint at, uint32_t rgb,
                           TFillStyle style) = 0;

    // Image transfer: sourceRect of image stretched onto dest with a ternary
    // raster operation. An image with an alpha channel is blended under
    // SRCCOPY. Source rectangles may be mirrored (right < left).
    virtual void StretchDib(const TDrawState& state, const TRect& dest, const QImage& image,
                            const TRect& sourceRect, uint32_t rop) = 0;
    // Copies sourceRect of image to dest, painting pixels of colour rgb
    // with the brush instead.
    virtual void BrushCopy(const TDrawState& state, const TRect& dest, const QImage& image,
                           const TRect& sourceRect, uint32_t rgb) = 0;

    virtual void TextOut(const TDrawState& state, const TTextRun& run) = 0;

    virtual void SetPixel(const TDrawState& state, TPoint at, uint32_t rgb) = 0;
    // The pixel's colour as 0xFFRRGGBB, or none where it cannot be read
    // (outside the surface, or a surface without read-back).
    virtual std::optional<uint32_t> GetPixel(TPoint at) const = 0;
    // A copy of a part of the surface, or a null image without read-back.
    virtual QImage ReadPixels(const TRect& rect) const
    {
        (void)rect;
        return QImage();
    }
};
