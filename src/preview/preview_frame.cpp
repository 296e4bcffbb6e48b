#include "preview/preview_frame.h"

#include <climits>
#include <cmath>
#include <string>

#include "platform/canvas/canvas.h"
#include "platform/base/rounding.h"

namespace {

// A solid 1-pixel pen in copy mode and a solid brush.
void UsePenAndBrush(TCanvas& canvas, TColor pen, TColor brush)
{
    canvas.Pen = TPen{};
    canvas.Pen.Color = pen;
    canvas.Brush = TBrush{};
    canvas.Brush.Color = brush;
}

// Rectangles of no width or height draw nothing.
void Box(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    if (x2 > x1 && y2 > y1)
        canvas.Rectangle(x1, y1, x2, y2);
}

void Line(TCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2)
{
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
}

// A step that moves a position forward at all.
bool Advances(double step)
{
    return std::isfinite(step) && step > 0;
}

// The label of the k-th tick: whole units from the page edge, at most
// three characters.
std::string Label(int32_t k, int32_t perLabel)
{
    return std::to_string(k / perLabel).substr(0, 3);
}

// The state the frame is drawn in, whatever the page before left on the
// canvas: no clip, no selected font, text placed by its top left corner,
// in black on a transparent background, in the rulers' label font.
TCanvas::TState FrameState(const TCanvas::TState& inherited)
{
    TFont font;
    font.SetPixelsPerInch(inherited.Font.PixelsPerInch());
    font.SetName("Arial");
    font.SetSize(7);
    return TCanvas::TState{TPen{},        TBrush{},      font,        TPoint{},
                           TA_LEFT | TA_TOP, bkTransparent, clWhite,  clBlack,
                           pfmAlternate,  SRCCOPY,       std::nullopt, nullptr,
                           false};
}

} // namespace

// The page drawn next finds the canvas as the page before left it, but for
// the pen and brush that the frame hands on; the frame's own text and clip
// settings reach neither.
void TPreviewFrame::Draw(TCanvas& canvas) const
{
    const TCanvas::TState inherited = canvas.SaveState();
    canvas.RestoreState(FrameState(inherited));
    DrawParts(canvas);
    TCanvas::TState next = inherited;
    next.Pen = canvas.Pen;
    next.Brush = canvas.Brush;
    canvas.RestoreState(next);
}

void TPreviewFrame::DrawParts(TCanvas& canvas) const
{
    const int32_t W = F.Width, H = F.Height, S = F.Shadow, L = F.RulerWidth, T = F.RulerHeight;

    UsePenAndBrush(canvas, F.Background, F.Background);
    Box(canvas, 0, H - S, S + L, H);
    UsePenAndBrush(canvas, clBlack, clBlack);
    Box(canvas, W - S, S + T, W, H);
    UsePenAndBrush(canvas, F.Background, F.Background);
    Box(canvas, W - S, 0, W, S + T);
    UsePenAndBrush(canvas, clBlack, clBlack);
    Box(canvas, S + L, H - S, W, H);

    DrawBands(canvas);

    UsePenAndBrush(canvas, clBlack, clWhite);
    Box(canvas, L, T, W - S, H - S);
    DrawGrid(canvas);
}

void TPreviewFrame::DrawBands(TCanvas& canvas) const
{
    const int32_t W = F.Width, H = F.Height, S = F.Shadow, L = F.RulerWidth, T = F.RulerHeight;
    if (L > 0 && T > 0) {
        UsePenAndBrush(canvas, CornerColor, CornerColor);
        Box(canvas, 0, 0, L, T);
    }
    // The shadow also runs beside the horizontal band and below the
    // vertical one.
    if (HasHorizontalRuler(F.Ruler)) {
        UsePenAndBrush(canvas, clBlack, clBlack);
        Box(canvas, W - S, S, W, T + S);
    }
    if (HasVerticalRuler(F.Ruler)) {
        UsePenAndBrush(canvas, clBlack, clBlack);
        Box(canvas, S, H - S, S + L, H);
    }
    if (L > 0) {
        UsePenAndBrush(canvas, clBlack, RulerColor);
        Box(canvas, 0, T, L + 1, H - S);
    }
    if (T > 0) {
        UsePenAndBrush(canvas, clBlack, RulerColor);
        Box(canvas, L, 0, W - S, T + 1);
    }
    if (F.Ruler != rtNone)
        DrawTicks(canvas);
}

int32_t TPreviewFrame::TickLength(int32_t k) const
{
    if (IsInchRuler(F.Ruler)) {
        switch (k % 8) {
        case 0: return 18;
        case 4: return 15;
        case 2: case 6: return 10;
        default: return 5;
        }
    }
    switch (k % 10) {
    case 0: return 18;
    case 5: return 15;
    default: return 5;
    }
}

void TPreviewFrame::DrawTicks(TCanvas& canvas) const
{
    // Pixels per inch as the page was drawn.
    const double px = (F.Width - F.Shadow - F.RulerWidth) / F.PageWidth;
    const double py = (F.Height - F.Shadow - F.RulerHeight) / F.PageHeight;

    const bool inch = IsInchRuler(F.Ruler);
    const double perInch = inch ? 8 : 25.4;
    const int32_t perLabel = inch ? 8 : 10;
    if (HasHorizontalRuler(F.Ruler))
        DrawHorizontalTicks(canvas, px / perInch, perLabel);
    if (HasVerticalRuler(F.Ruler))
        DrawVerticalTicks(canvas, py / perInch, perLabel);
}

// Positions are accumulated step by step, so a tick lies at the rounded
// sum of the steps.
void TPreviewFrame::DrawHorizontalTicks(TCanvas& canvas, double step, int32_t perLabel) const
{
    if (!Advances(step))
        return;
    const int32_t T = F.RulerHeight, last = F.Width - F.Shadow - 1;
    double x = F.RulerWidth + step;
    // A label that would touch the one before it is left out (small zooms).
    int32_t labelsEnd = INT32_MIN;
    for (int32_t k = 1; Round(x) <= last; ++k, x += step) {
        const int32_t at = Round(x);
        Line(canvas, at, T, at, T - TickLength(k) + 1);
        if (k % perLabel == 0) {
            const std::string label = Label(k, perLabel);
            const int32_t left = at - canvas.TextWidth(label) - 1;
            if (left > labelsEnd) {
                canvas.TextOut(left, 0, label);
                labelsEnd = at;
            }
        }
    }
}

void TPreviewFrame::DrawVerticalTicks(TCanvas& canvas, double step, int32_t perLabel) const
{
    if (!Advances(step))
        return;
    const int32_t L = F.RulerWidth, last = F.Height - F.Shadow - 1;
    double y = F.RulerHeight + step;
    int32_t labelsEnd = INT32_MIN;
    for (int32_t k = 1; Round(y) <= last; ++k, y += step) {
        const int32_t at = Round(y);
        Line(canvas, L, at, L - TickLength(k) + 1, at);
        if (k % perLabel == 0) {
            const std::string label = Label(k, perLabel);
            const int32_t top = at - canvas.TextHeight(label) - 1;
            if (top > labelsEnd) {
                canvas.TextOut(2, top, label);
                labelsEnd = at;
            }
        }
    }
}

namespace {

// Rows (or columns) of the grid lines: one step in from the page's edge,
// then step after step while before the far outline. A step below a pixel
// meets every pixel, so it is walked pixel by pixel instead.
template <class DrawAt>
void GridLines(double first, double step, int32_t end, DrawAt drawAt)
{
    if (!Advances(step))
        return;
    if (step < 1) {
        for (int32_t at = Round(first); at < end; ++at)
            drawAt(at);
        return;
    }
    for (double at = first; Round(at) < end; at += step)
        drawAt(Round(at));
}

} // namespace

// The grid step comes from the engine's resolution and the zoom, not from
// the drawn page size. Lines start one pixel inside the page outline and
// stop before the far one.
void TPreviewFrame::DrawGrid(TCanvas& canvas) const
{
    const int32_t W = F.Width, H = F.Height, S = F.Shadow, L = F.RulerWidth, T = F.RulerHeight;
    if (F.GridHoriz > 0) {
        const TPen noted = canvas.Pen;
        canvas.Pen = F.GridPen;
        const double step = F.Geometry().ZoomedPixelsY(F.GridHoriz);
        GridLines(step + T, step, H - S, [&](int32_t y) { Line(canvas, L + 1, y, W - S - 1, y); });
        canvas.Pen = noted;
    }
    if (F.GridVert > 0) {
        const TPen noted = canvas.Pen;
        canvas.Pen = F.GridPen;
        const double step = F.Geometry().ZoomedPixelsX(F.GridVert);
        GridLines(step + L, step, W - S, [&](int32_t x) { Line(canvas, x, T + 1, x, H - S - 1); });
        canvas.Pen = noted;
    }
}
