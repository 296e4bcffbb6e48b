#pragma once
#include <cstdint>

#include "engine/report_geometry.h"
#include "platform/base/geometry.h"
#include "platform/render/pen.h"
#include "preview/ruler_type.h"

class TCanvas;

// What the frame around a preview page is drawn from: the bitmap's size,
// the shadow and ruler bands, the page in inches and the grid.
struct TPreviewFrameLayout {
    int32_t Width = 0;        // bitmap width W
    int32_t Height = 0;       // bitmap height H
    int32_t Shadow = 0;       // S, 0 or more
    int32_t RulerWidth = 0;   // L: the vertical ruler band, 20 or 0
    int32_t RulerHeight = 0;  // T: the horizontal ruler band, 20 or 0
    TRulerType Ruler = rtNone;
    double PageWidth = 0;     // inches
    double PageHeight = 0;
    double PixelsPerInchX = 96;
    double PixelsPerInchY = 96;
    double Zoom = 100;        // percent
    double GridHoriz = 0;     // inches between horizontal grid lines; 0 or less: none
    double GridVert = 0;
    TPen GridPen;
    TColor Background = clWhite;

    // The page's resolution and zoom, unscaled.
    TReportGeometry Geometry() const { return {PixelsPerInchX, PixelsPerInchY, 100, 100, Zoom}; }
};

// Prepares a preview page bitmap before the page's content is drawn: the
// background corners, the shadow, the ruler bands with their ticks and
// labels, the white page with its outline and the grid, in that order.
// The frame is drawn in a state of its own and leaves the canvas with a
// black 1-pixel pen and a solid white brush, the rest as it found it.
class TPreviewFrame {
public:
    static constexpr int32_t RulerBand = 20;
    static constexpr TColor CornerColor = 0xC0C0C0;   // silver
    static constexpr TColor RulerColor = 0x80FFFF;    // light yellow (BGR)

    explicit TPreviewFrame(const TPreviewFrameLayout& layout) : F(layout) {}
    void Draw(TCanvas& canvas) const;

private:
    void DrawParts(TCanvas& canvas) const;
    void DrawBands(TCanvas& canvas) const;
    void DrawTicks(TCanvas& canvas) const;
    void DrawHorizontalTicks(TCanvas& canvas, double step, int32_t perLabel) const;
    void DrawVerticalTicks(TCanvas& canvas, double step, int32_t perLabel) const;
    void DrawGrid(TCanvas& canvas) const;
    int32_t TickLength(int32_t k) const;

    TPreviewFrameLayout F;
};
