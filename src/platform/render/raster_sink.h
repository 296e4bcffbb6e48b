#pragma once
#include <QImage>
#include <memory>
#include <optional>

#include "platform/render/canvas_sink.h"
#include "platform/render/sink_geometry.h"

// Draws onto a QImage in Format_RGB32 or Format_ARGB32_Premultiplied
// (other formats are converted in place when the sink is made). Shapes are
// aliased and combined with the pixels below by exact per-pixel raster
// operations, so all 16 pen modes and the ternary image operations behave
// as on a display; text is antialiased. A monochrome sink reduces
// everything it touches to black and white. The image must outlive the
// sink and must not be replaced while a call runs.
class QPainter;

// Which glyphs of a text run the sink places: those that can reach the
// visible area, or every one wherever it lies (for comparing the two).
enum class TGlyphPlacement { Reachable, All };

class TRasterSink : public CanvasSink {
public:
    explicit TRasterSink(QImage& image, TGlyphPlacement placement = TGlyphPlacement::Reachable);
    ~TRasterSink() override;
    TRasterSink(const TRasterSink&) = delete;
    TRasterSink& operator=(const TRasterSink&) = delete;

    bool Monochrome = false;
    QImage& Image() { return *FImage; }
    std::optional<QSize> SurfaceSize() const override { return FImage->size(); }
    std::optional<QRect> Bounds() const override { return FImage->rect(); }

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
    QImage ReadPixels(const TRect& rect) const override;

private:
    const TGlyphPlacement FPlacement;
    // The background, glyphs and lines of a text run, clipped to visible.
    void PaintText(const TDrawState& state, const TTextRun& run, const QRegion& visible,
                   const TRunReach& reach);
    // The painter text runs are drawn with (see the definition).
    QPainter& TextPainter();

    QImage* FImage;
    // The image's pixels as the text painter sees them, and the painter.
    QImage FTextImage;
    std::unique_ptr<QPainter> FTextPainter;
};
