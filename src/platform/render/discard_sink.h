#pragma once
#include "platform/render/canvas_sink.h"

// A sink that draws nothing and has no pixels to read back. A page replayed
// onto it leaves the engine and canvas in exactly the state that drawing it
// would, at a fraction of the cost: the way to reach the state a later page
// starts from without painting the pages before it.
class TDiscardSink : public CanvasSink {
public:
    bool DrawsNothing() const override { return true; }
    // Nothing can show: a large picture need not be decoded to be skipped.
    std::optional<QRect> Bounds() const override { return QRect(); }
    void LineTo(const TDrawState&, TPoint, TPoint) override {}
    void Polyline(const TDrawState&, std::span<const TPoint>) override {}
    void Polygon(const TDrawState&, std::span<const TPoint>) override {}
    void PolyPolygon(const TDrawState&, std::span<const TPoint>, std::span<const int32_t>) override {}
    void Rectangle(const TDrawState&, const TRect&) override {}
    void RoundRect(const TDrawState&, const TRect&, int32_t, int32_t) override {}
    void Ellipse(const TDrawState&, const TRect&) override {}
    void Arc(const TDrawState&, TArcKind, const TRect&, TPoint, TPoint) override {}
    void FillRect(const TDrawState&, const TRect&) override {}
    void FrameRect(const TDrawState&, const TRect&) override {}
    void DrawFocusRect(const TDrawState&, const TRect&) override {}
    void FloodFill(const TDrawState&, TPoint, uint32_t, TFillStyle) override {}
    void StretchDib(const TDrawState&, const TRect&, const QImage&, const TRect&, uint32_t) override {}
    void BrushCopy(const TDrawState&, const TRect&, const QImage&, const TRect&, uint32_t) override {}
    void TextOut(const TDrawState&, const TTextRun&) override {}
    void SetPixel(const TDrawState&, TPoint, uint32_t) override {}
    std::optional<uint32_t> GetPixel(TPoint) const override { return std::nullopt; }
};
