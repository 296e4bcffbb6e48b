#pragma once
#include <QPainter>

#include "platform/render/canvas_sink.h"

// Draws through a QPainter active on a vector device (a PDF page). Does
// what a printer driver does where pixels would have to be read back:
// flood fill draws nothing, pen modes other than copy draw as copy (the
// black, white and no-op modes as themselves, the inverting ones not at
// all), and the AND image transfer becomes a multiply blend.
class TVectorSink : public CanvasSink {
public:
    explicit TVectorSink(QPainter& painter);

    // The page in pattern pixels: patterns are drawn scaled to the page's
    // resolution, so no more of a larger one than this shows.
    std::optional<QSize> SurfaceSize() const override;
    // The page, in the drawing's coordinates.
    std::optional<QRect> Bounds() const override;
    // What a vector sink answers for a page of `pixels` device pixels at
    // dpi, drawn through transform: for a recording that a vector sink
    // receives later, so that what is drawn is decided as it would be.
    static std::optional<QRect> BoundsOf(QSize pixels, const QTransform& transform);
    static QSize SurfaceSizeOf(QSize pixels, int dpi);

    void LineTo(const TDrawState& state, TPoint from, TPoint to) override;
    void Polyline(const TDrawState& state, std::span<const TPoint> points) override;
    void Polygon(const TDrawState& state, std::span<const TPoint> points) override;
    void PolyPolygon(const TDrawState& state, std::span<const TPoint> points,
                     std::span<const int32_t> counts) override;
    void Rectangle(const TDrawState& state, const TRect& rect) override;
    void RoundRect(const TDrawState& state, const TRect& rect, int32_t width,
                   int32_t height) override;
    void Ellipse(const TDrawState& state, const TRect& rect) override;
    void Arc(const TDrawState& state, TArcKind kind, const TRect& rect, TPoint start,
             TPoint end) override;
    void FillRect(const TDrawState& state, const TRect& rect) override;
    void FrameRect(const TDrawState& state, const TRect& rect) override;
    void DrawFocusRect(const TDrawState& state, const TRect& rect) override;
    void FloodFill(const TDrawState& state, TPoint at, uint32_t rgb, TFillStyle style) override;
    void StretchDib(const TDrawState& state, const TRect& dest, const QImage& image,
                    const TRect& sourceRect, uint32_t rop) override;
    void BrushCopy(const TDrawState& state, const TRect& dest, const QImage& image,
                   const TRect& sourceRect, uint32_t rgb) override;
    void TextOut(const TDrawState& state, const TTextRun& run) override;
    void SetPixel(const TDrawState& state, TPoint at, uint32_t rgb) override;
    std::optional<uint32_t> GetPixel(TPoint at) const override;

private:
    QPainter* FPainter;
};
