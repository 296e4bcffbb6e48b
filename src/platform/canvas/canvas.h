#pragma once
#include <QImage>
#include <QRegion>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "platform/render/brush.h"
#include "platform/render/canvas_sink.h"
#include "platform/text/font.h"
#include "platform/base/geometry.h"
#include "platform/render/pen.h"
#include "platform/text/realized_font.h"
#include "platform/text/text_metrics.h"

class QPainter;
class TPixelGraphic;
class TGraphic;
class TRealizedFont;

// A drawing surface with GDI-like state: pen, brush, font, background mode
// and colour, text colour and alignment, current position and clip. Every
// operation resolves that state into device pixels and hands it to a sink
// (a raster image, a vector page, a recorder).
class TCanvas {
public:
    // A canvas without a sink: the first drawing call asks CreateHandle for
    // one.
    TCanvas();
    // A canvas drawing on a sink that the caller keeps alive.
    explicit TCanvas(CanvasSink& sink);
    // A canvas owning its sink.
    explicit TCanvas(std::unique_ptr<CanvasSink> sink);
    virtual ~TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    // The canvas's own drawing objects, set directly by callers.
    TPen Pen;
    TBrush Brush;
    TFont Font;

    // The sink, or none.
    CanvasSink* Sink() const { return FSink; }
    // The device pixels that can show anything, when the sink knows them.
    std::optional<QRect> Bounds() const;
    bool HandleAllocated() const { return FSink != nullptr; }
    // Binds to a sink the caller keeps alive (none: detach).
    void SetSink(CanvasSink* sink);
    void SetSink(std::unique_ptr<CanvasSink> sink);
    // Forgets the selected font handle, so the canvas font is used again.
    void Refresh();

    // --- Lines and shapes (device pixels) --------------------------------
    TPoint PenPos() const { return FPenPos; }
    void SetPenPos(TPoint p) { FPenPos = p; }
    void MoveTo(int32_t x, int32_t y);
    void LineTo(int32_t x, int32_t y);
    void Polyline(std::span<const TPoint> points);
    void Polygon(std::span<const TPoint> points);
    void PolyPolygon(std::span<const TPoint> points, std::span<const int32_t> counts);
    void Rectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3);
    void Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    // Points 1 and 2: bounding rectangle; 3 and 4: start and end of the
    // counter-clockwise arc.
    void Arc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4);
    void Chord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3,
               int32_t x4, int32_t y4);
    void Pie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4);

    // --- Brush operations ------------------------------------------------
    void FillRect(const TRect& rect);
    // A one-pixel frame in the brush.
    void FrameRect(const TRect& rect);
    // A dotted frame drawn by inverting; drawing it twice removes it.
    void DrawFocusRect(const TRect& rect);
    void FloodFill(int32_t x, int32_t y, TColor color, TFillStyle style);

    // --- Images -----------------------------------------------------------
    // Copies source of the bitmap to dest, painting the pixels of colour
    // with the brush instead.
    void BrushCopy(const TRect& dest, const TPixelGraphic& bitmap, const TRect& source, TColor color);
    // Copies source of another canvas (or of this one) to dest with
    // CopyMode; nothing happens when that canvas cannot be read back.
    void CopyRect(const TRect& dest, const TCanvas& canvas, const TRect& source);
    uint32_t CopyMode = SRCCOPY;
    // The graphic at its own size, or stretched onto rect.
    void Draw(int32_t x, int32_t y, TGraphic& graphic);
    void StretchDraw(const TRect& rect, TGraphic& graphic);
    // Stretches source of an image onto dest with a raster operation
    // (SRCCOPY, SRCAND, ...). Returns the number of rows drawn.
    int32_t StretchDib(const TRect& dest, const QImage& image, const TRect& source,
                       uint32_t rop);

    // --- Text ---------------------------------------------------------------
    void SetTextAlign(uint32_t flags) { FTextAlign = flags; }
    uint32_t TextAlign() const { return FTextAlign; }
    void SetBkMode(TBkMode mode) { FBkMode = mode; }
    TBkMode BkMode() const { return FBkMode; }
    void SetBkColor(TColor color)
    {
        FBkColor = color;
        FBkColorUnmapped = false;
    }
    // Sets the background colour as a device colour value, the way a
    // device context takes it: the low 24 bits are the RGB value (0xBBGGRR)
    // and bits above them are ignored, so a value with the high bit set is
    // not looked up as a system colour. BkColor() gives the value back as
    // it was given.
    void SetBkColorUnmapped(TColor color)
    {
        FBkColor = color;
        FBkColorUnmapped = true;
    }
    TColor BkColor() const { return FBkColor; }
    // The colour text is drawn in. A change of the canvas font (its colour
    // or anything else) sets it to the font's colour, as selecting that font
    // would; a colour set after the change wins.
    void SetTextColor(TColor color)
    {
        FTextColor = color;
        FTextColorFontVersion = Font.Version();
    }
    TColor TextColor();

    // Selects a realised font for text output and measurement instead of
    // the canvas font; returns the one it replaces (none: the canvas font).
    std::shared_ptr<const TRealizedFont> SelectFont(std::shared_ptr<const TRealizedFont> font);
    std::shared_ptr<const TRealizedFont> SelectedFont() const { return FSelectedFont; }
    // The font text is drawn and measured in now.
    const TRealizedFont& CurrentFont();

    // Text at (x, y) placed by the alignment flags, in the background mode;
    // with TA_UPDATECP it starts at the current position and moves it on.
    void TextOut(int32_t x, int32_t y, std::string_view text);
    // With ETO_CLIPPED the text is clipped to rect, with ETO_OPAQUE rect is
    // first filled in the background colour; dx, when given, holds one
    // advance per byte.
    void ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                    std::string_view text, std::span<const int32_t> dx = {});
    // Text at (x, y), placed by the current alignment flags, clipped to
    // rect, which is first filled in the background colour unless the brush
    // is clear.
    void TextRect(const TRect& rect, int32_t x, int32_t y, std::string_view text);
    // Paints what TextOut of count spaces paints, without laying out their
    // glyphs: the background (in the opaque mode), underline and
    // strike-out of a run that wide. A font whose space shows ink has its
    // spaces drawn as text.
    void SpacesOut(int32_t x, int32_t y, int32_t count);
    // Unicode text (UTF-16) by the same rules; dx, when given, holds one
    // advance per code unit. Characters the font's face lacks show its
    // missing-glyph shape.
    void TextOut(int32_t x, int32_t y, std::u16string_view text);
    void ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                    std::u16string_view text, std::span<const int32_t> dx = {});
    TSize TextExtent(std::string_view text);
    TSize TextExtent(std::u16string_view text);
    int32_t TextWidth(std::string_view text) { return TextExtent(text).cx; }
    int32_t TextHeight(std::string_view text) { return TextExtent(text).cy; }
    TTextMetrics GetTextMetrics();

    // --- Clip -------------------------------------------------------------
    // None: the whole surface.
    const std::optional<QRegion>& ClipRegion() const { return FClip; }
    void SetClipRegion(std::optional<QRegion> region) { FClip = std::move(region); }
    void SetClipRect(const TRect& rect);
    void IntersectClipRect(const TRect& rect);
    void ExcludeClipRect(const TRect& rect);
    // Bounds of the clip (an empty rectangle when there is none).
    TRect ClipRect() const;

    // --- Pixels -----------------------------------------------------------
    TPolyFillMode PolyFillMode = pfmAlternate;
    // The pixel's colour; -1 where it cannot be read.
    TColor Pixel(int32_t x, int32_t y);
    void SetPixel(int32_t x, int32_t y, TColor color);

    // --- Saved state ------------------------------------------------------
    struct TState {
        TPen Pen;
        TBrush Brush;
        TFont Font;
        TPoint PenPos;
        uint32_t TextAlign;
        TBkMode BkMode;
        TColor BkColor;
        TColor TextColor;
        TPolyFillMode PolyFillMode;
        uint32_t CopyMode;
        std::optional<QRegion> Clip;
        std::shared_ptr<const TRealizedFont> SelectedFont;
        bool BkColorUnmapped = false;
    };
    TState SaveState() const;
    void RestoreState(const TState& state);

protected:
    // Called when a drawing call finds no sink; it may bind one with
    // SetSink. The default raises "Canvas does not allow drawing".
    virtual void CreateHandle();

private:
    CanvasSink& RequireSink();
    TDrawState Resolve();
    // The background colour as a Qt colour value.
    uint32_t BkRgb() const;
    TSinkBrush ResolveBrush();
    void ArcCall(TArcKind kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                 int32_t y3, int32_t x4, int32_t y4);
    void OutputText(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                    std::string_view text, std::span<const int32_t> dx);
    void OutputText(int32_t x, int32_t y, uint32_t options, const TRect* rect,
                    std::u16string_view text, std::span<const int32_t> dx);
    // Lays a measured text out as a run (advances) and places it.
    // True where text on this sink needs no layout (see DrawsNothing).
    bool PlacesNothing(const CanvasSink& sink) const;
    void PlaceText(CanvasSink& sink, const TRealizedFont& font, int32_t x, int32_t y,
                   uint32_t options, const TRect* rect, TRealizedFont::TLayout& layout,
                   std::span<const int32_t> dx, TTextRun& run);
    // Places a run of known width (alignment, escapement), hands it to the
    // sink and moves the current position.
    void PlaceRun(CanvasSink& sink, const TRealizedFont& font, int32_t x, int32_t y,
                  TTextRun& run);

    CanvasSink* FSink = nullptr;
    std::unique_ptr<CanvasSink> FOwnedSink;
    TPoint FPenPos;
    uint32_t FTextAlign = TA_LEFT | TA_TOP;
    TBkMode FBkMode = bkOpaque;
    TColor FBkColor = clWhite;
    bool FBkColorUnmapped = false;
    TColor FTextColor = clBlack;
    uint64_t FTextColorFontVersion = 0;
    std::optional<QRegion> FClip;
    std::shared_ptr<const TRealizedFont> FSelectedFont;
    std::shared_ptr<const TRealizedFont> FFontCache;
    uint64_t FFontCacheVersion = 0;
    QImage FPatternCache;
    const TPixelGraphic* FPatternSource = nullptr;
    qint64 FPatternKey = 0;
    QSize FPatternSurface;
    uint32_t FPatternText = 0;
    uint32_t FPatternBack = 0;
};

// A canvas drawing on a QImage (Format_RGB32 or Format_ARGB32_Premultiplied;
// other formats are converted in place first).
std::unique_ptr<TCanvas> MakeRasterCanvas(QImage& image);
// A canvas drawing through a painter that is active on a vector device
// (a QPdfWriter page); device pixels are the painter's device units.
std::unique_ptr<TCanvas> MakeVectorCanvas(QPainter& painter);
