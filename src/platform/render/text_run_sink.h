#pragma once
#include <string>
#include <vector>

#include "platform/render/canvas_sink.h"

// One text output as a reader of the page sees it: its characters and
// where they lie, in device pixels.
struct TTextRunBox {
    std::u16string Text;
    double OriginX = 0; // start of the baseline
    double OriginY = 0;
    double Angle = 0;   // radians, counter-clockwise
    double Ascent = 0;
    double Descent = 0;
    // Distance along the baseline from the origin to the start of each
    // character, and the run's width at the end (Text.size() + 1 entries);
    // empty when characters and glyph positions do not match one to one.
    std::vector<int64_t> Offsets;
    int64_t Width = 0;

    // Bounds of characters [first, first + count) (of the whole run when
    // their positions are not known), rotated with the run.
    TRect BoundsOf(size_t first, size_t count) const;
};

// A surface that draws nothing and keeps the texts drawn on it, in order:
// what a search over the pages reads, and the quick replay that tells
// whether a page can be drawn at all.
class TTextRunSink : public CanvasSink {
public:
    std::vector<TTextRunBox> Runs;
    // Off: texts are not kept either.
    bool Collect = true;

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
    void TextOut(const TDrawState& state, const TTextRun& run) override;
    void SetPixel(const TDrawState&, TPoint, uint32_t) override {}
    std::optional<uint32_t> GetPixel(TPoint) const override { return std::nullopt; }
};
