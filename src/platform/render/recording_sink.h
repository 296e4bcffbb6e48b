#pragma once
#include <optional>
#include <string>
#include <vector>

#include "platform/render/canvas_sink.h"

// Logs every call as one text line with its integer arguments, for exact
// expectations in tests, e.g. "Rectangle(101, 51, 200, 150)",
// "LineTo(200, 50)", "TextOut(10, 20, 24, \"Hello\")" (x, y, alignment
// flags, text; Unicode text as u"A\u65e5"), "SpacesOut(10, 20, 24, 5)" (five
// spaces painted without glyphs). With LogState set each line
// ends in the state that matters for the call, e.g.
// " pen=#ff0000/0/4/1 brush=#ffffff/0" (a pen's end cap and join follow
// its width when they are not round, e.g. "/flat/miter").
// A recording surface has no pixels: reads give nothing.
class TRecordingSink : public CanvasSink {
public:
    std::vector<std::string> Calls;
    bool LogState = false;

    // All calls joined by newlines.
    std::string Text() const;
    void Clear() { Calls.clear(); }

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
    void Add(const TDrawState& state, std::string line, bool pen, bool brush);
};
