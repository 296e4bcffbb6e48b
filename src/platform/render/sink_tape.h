#pragma once
#include <cstddef>
#include <functional>
#include <vector>

#include "platform/render/canvas_sink.h"

// Keeps the drawing calls it receives, with their own copies of everything
// they point to, so that another sink can receive the same calls later, in
// the same order, on another thread: pages drawn on worker threads are
// played onto one document's sink. A font is realised on the thread that
// plays, from its description, because a face loaded on one thread must
// not draw on another. Like a vector surface, a tape has no pixels: reads
// give nothing.
class TSinkTape : public CanvasSink {
public:
    // Sends every call kept onto the sink, in order.
    void Play(CanvasSink& sink) const;
    bool Empty() const { return FCalls.empty(); }
    // About how many bytes the calls hold, pictures included.
    std::size_t Bytes() const { return FBytes; }
    // The surface the calls are meant for, as the sink that plays them
    // will answer it: how much of a large picture or pattern is drawn is
    // decided while recording, and must be decided as on that sink.
    void SetSurface(std::optional<QSize> size, std::optional<QRect> bounds)
    {
        FSurfaceSize = size;
        FBounds = bounds;
    }
    std::optional<QSize> SurfaceSize() const override { return FSurfaceSize; }
    std::optional<QRect> Bounds() const override { return FBounds; }

    void MoveTo(const TDrawState& state, TPoint to) override;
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
    // A draw state that owns what its pointers point to.
    class TKeptState;
    using TCall = std::function<void(CanvasSink&)>;
    // Keeps a call that needs only the state besides values it captured.
    void Keep(const TDrawState& state, std::function<void(CanvasSink&, const TDrawState&)> call,
              std::size_t bytes = 0);

    std::vector<TCall> FCalls;
    std::size_t FBytes = 0;
    std::optional<QSize> FSurfaceSize;
    std::optional<QRect> FBounds;
};
