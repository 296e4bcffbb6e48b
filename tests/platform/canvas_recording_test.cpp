/*
 * Replaces the drawing surface with a sink that writes down each call as text, and compares that
 * log with the expected lines. Most checks run from a table: a case draws on a fresh canvas, and
 * the whole log must match in content and order. The later tests cover what the canvas itself
 * keeps: resolved pen and brush values, the pen position, the clip, the text colour, and the hook
 * that binds a sink when drawing starts without one. A sink has to be bound before a call can be
 * logged, and LogState must be set before the calls whose state is wanted.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/base/invalid_operation.h"
#include "platform/render/recording_sink.h"

namespace {

// Expected is the complete log, so an extra, missing or reordered call fails just as a wrong
// number does.
struct TRecordedCase {
    const char* Name;
    std::function<void(TCanvas&)> Draw;
    std::vector<std::string> Expected;
};

class CanvasRecording : public ::testing::TestWithParam<TRecordedCase> {};

TEST_P(CanvasRecording, LogsExactIntegerCalls)
{
    TRecordingSink sink;
    // The sink is declared first and so outlives the canvas that refers to it.
    TCanvas canvas(sink);
    GetParam().Draw(canvas);
    EXPECT_EQ(sink.Calls, GetParam().Expected);
}

// The bitmap is built on first use and shared by the image cases. Their lambdas run long after the
// table is set up, so they fetch it through this function. Its size, 4 x 3, turns up in the logged
// calls.
TBitmap& TinyBitmap()
{
    static TBitmap bitmap(4, 3);
    return bitmap;
}

const TRecordedCase kRecordedCases[] = {
    {"Rectangle", [](TCanvas& c) { c.Rectangle(101, 51, 200, 150); },
     {"Rectangle(101, 51, 200, 150)"}},
    {"UnsortedCornersPassThrough", [](TCanvas& c) { c.Rectangle(200, 150, 100, 50); },
     {"Rectangle(200, 150, 100, 50)"}},
    {"Lines",
     [](TCanvas& c) {
         c.MoveTo(10, 20);
         c.LineTo(30, 20);
         c.LineTo(30, 40);
     },
     {"MoveTo(10, 20)", "LineTo(30, 20)", "LineTo(30, 40)"}},
    {"PolygonAndPolyline",
     [](TCanvas& c) {
         const TPoint p[] = {{1, 2}, {3, 4}, {5, 6}};
         c.Polygon(p);
         // The span takes just the first two of the three points.
         c.Polyline(std::span<const TPoint>(p, 2));
         // An empty point list is still passed on and logged as "Polygon()".
         c.Polygon({});
     },
     {"Polygon((1, 2), (3, 4), (5, 6))", "Polyline((1, 2), (3, 4))", "Polygon()"}},
    {"Curves",
     [](TCanvas& c) {
         c.Ellipse(0, 0, 10, 20);
         c.Arc(0, 0, 10, 10, 10, 5, 0, 5);
         c.Chord(0, 0, 10, 10, 10, 5, 0, 5);
         c.Pie(0, 0, 10, 10, 10, 5, 0, 5);
         c.RoundRect(1, 2, 30, 40, 6, 8);
     },
     {"Ellipse(0, 0, 10, 20)", "Arc(0, 0, 10, 10, 10, 5, 0, 5)", "Chord(0, 0, 10, 10, 10, 5, 0, 5)",
      "Pie(0, 0, 10, 10, 10, 5, 0, 5)", "RoundRect(1, 2, 30, 40, 6, 8)"}},
    {"BrushOperations",
     [](TCanvas& c) {
         c.FillRect(Rect(1, 2, 3, 4));
         c.FrameRect(Rect(5, 6, 7, 8));
         c.DrawFocusRect(Rect(0, 0, 9, 9));
         // The colour is logged as red, green, blue, and the final 1 stands for fsBorder.
         c.FloodFill(4, 5, clRed, fsBorder);
     },
     {"FillRect(1, 2, 3, 4)", "FrameRect(5, 6, 7, 8)", "DrawFocusRect(0, 0, 9, 9)",
      "FloodFill(4, 5, #ff0000, 1)"}},
    {"ImageTransfers",
     [](TCanvas& c) {
         // The log gives the destination corners, the image size 4, 3, the source rectangle and
         // the raster operation.
         c.StretchDib(Rect(10, 10, 30, 20), TinyBitmap().Image(), Rect(0, 0, 4, 3), SRCAND);
         // Draw takes its size from the bitmap: 5 + 4 = 9 and 6 + 3 = 9 are the right and bottom
         // edges. It reaches the sink as a StretchDib with SRCCOPY, and so does StretchDraw.
         c.Draw(5, 6, TinyBitmap());
         c.StretchDraw(Rect(0, 0, 8, 6), TinyBitmap());
         c.BrushCopy(Rect(0, 0, 4, 3), TinyBitmap(), Rect(0, 0, 4, 3), clWhite);
     },
     {"StretchDib(10, 10, 30, 20, 4, 3, 0, 0, 4, 3, SRCAND)",
      "StretchDib(5, 6, 9, 9, 4, 3, 0, 0, 4, 3, SRCCOPY)",
      "StretchDib(0, 0, 8, 6, 4, 3, 0, 0, 4, 3, SRCCOPY)",
      "BrushCopy(0, 0, 4, 3, 4, 3, 0, 0, 4, 3, #ffffff)"}},
    {"Text",
     [](TCanvas& c) {
         // The alignment is logged as a number: right 2 plus baseline 24 gives 26, while left adds
         // 0.
         c.SetTextAlign(TA_RIGHT | TA_BASELINE);
         c.TextOut(120, 340, "Total");
         const TRect r = Rect(1, 2, 50, 60);
         c.SetTextAlign(TA_LEFT | TA_BASELINE);
         // Clipped 4 and opaque 2 give the logged 6, followed by the rectangle. The byte 0xE9 is
         // logged as an escape.
         c.ExtTextOut(3, 40, ETO_CLIPPED | ETO_OPAQUE, &r, "x\xe9");
     },
     {"TextOut(120, 340, 26, \"Total\")", "ExtTextOut(3, 40, 24, 6, 1, 2, 50, 60, \"x\\xe9\")"}},
};

INSTANTIATE_TEST_SUITE_P(Calls, CanvasRecording, ::testing::ValuesIn(kRecordedCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(CanvasRecordingState, LogsResolvedPenAndBrush)
{
    TRecordingSink sink;
    sink.LogState = true;
    TCanvas canvas(sink);
    canvas.Pen.Color = clRed;
    canvas.Pen.Mode = pmXor;
    canvas.Pen.Width = 0;  // drawn one pixel wide
    canvas.Brush.Style = bsCross;
    canvas.Brush.Color = TColor(0x80000005u);  // the window colour
    canvas.Rectangle(0, 0, 5, 5);
    // The pen is logged as colour/style/mode/width and the brush as colour/style. Width 0 has
    // become 1, pmXor appears as 14, and the system colour has been resolved to white.
    EXPECT_EQ(sink.Calls.at(0), "Rectangle(0, 0, 5, 5) pen=#ff0000/0/14/1 brush=#ffffff/6");
}

TEST(CanvasHandle, DrawingWithoutSurfaceRaisesUnlessTheHookBindsOne)
{
    TCanvas bare;
    // With no sink bound and no hook to supply one, even a plain MoveTo raises.
    EXPECT_THROW(bare.Rectangle(0, 0, 1, 1), EInvalidOperation);
    EXPECT_THROW(bare.MoveTo(0, 0), EInvalidOperation);

    struct TLazyCanvas : TCanvas {
        TRecordingSink Recorder;
        int Created = 0;
        // Called when drawing finds no sink. The override must bind one with SetSink before it
        // returns, so that the pending call can go ahead.
        void CreateHandle() override
        {
            ++Created;
            SetSink(&Recorder);
        }
    } lazy;
    lazy.LineTo(3, 4);
    lazy.LineTo(5, 6);
    // The second line finds the sink already bound, so the hook ran once; the line that triggered
    // it is logged too.
    EXPECT_EQ(lazy.Created, 1);
    EXPECT_EQ(lazy.Recorder.Calls, (std::vector<std::string>{"LineTo(3, 4)", "LineTo(5, 6)"}));
    EXPECT_EQ(lazy.PenPos(), (TPoint{5, 6}));
}

TEST(CanvasHandle, UpdateCurrentPositionTextMovesThePen)
{
    TRecordingSink sink;
    TCanvas canvas(sink);
    canvas.MoveTo(10, 50);
    canvas.SetTextAlign(TA_UPDATECP | TA_BASELINE);
    // Measured before drawing and with the same font, this is the distance the pen must move.
    const int32_t width = canvas.TextWidth("abc");
    canvas.TextOut(999, 999, "abc");
    // The coordinates 999, 999 are ignored in favour of the pen position (10, 50). Update-position
    // 1 plus baseline 24 gives 25.
    EXPECT_EQ(sink.Calls.back(), "TextOut(10, 50, 25, \"abc\")");
    EXPECT_EQ(canvas.PenPos(), (TPoint{10 + width, 50}));
}

TEST(CanvasClip, RegionOperationsCombine)
{
    TRecordingSink sink;
    TCanvas canvas(sink);
    // Without a clip the canvas reports an empty rectangle, not the size of a surface.
    EXPECT_EQ(canvas.ClipRect(), TRect{});
    canvas.IntersectClipRect(Rect(10, 10, 50, 50));
    canvas.IntersectClipRect(Rect(30, 0, 100, 40));
    EXPECT_EQ(canvas.ClipRect(), Rect(30, 10, 50, 40));
    // The strip removed spans the full width of the clip, so what remains is still one rectangle,
    // now starting at row 20.
    canvas.ExcludeClipRect(Rect(30, 10, 50, 20));
    EXPECT_EQ(canvas.ClipRect(), Rect(30, 20, 50, 40));
    const auto saved = canvas.SaveState();
    // Dropping the clip gives RestoreState something to bring back; without this the last check
    // would hold even if it did nothing.
    canvas.SetClipRegion(std::nullopt);
    canvas.RestoreState(saved);
    EXPECT_EQ(canvas.ClipRect(), Rect(30, 20, 50, 40));
}

}  // namespace

namespace {

TEST(CanvasTextColour, FontChangesSetItAndLaterExplicitColoursWin)
{
    TRecordingSink sink;
    sink.LogState = true;
    TCanvas canvas(sink);
    canvas.Font.SetColor(clRed);
    canvas.TextOut(0, 0, "a");
    canvas.SetTextColor(clBlue);
    canvas.TextOut(0, 0, "b");
    // Saved while the explicit blue is in force, so the restore has to undo the red that the font
    // change brings back.
    const auto saved = canvas.SaveState();
    canvas.Font.SetHeight(-30);  // any font change brings the font's colour back
    canvas.TextOut(0, 0, "c");
    canvas.RestoreState(saved);
    canvas.TextOut(0, 0, "d");
    // Stops here if calls are missing, since the lines below index the log directly.
    ASSERT_EQ(sink.Calls.size(), 4u);
    EXPECT_NE(sink.Calls[0].find("text=#ff0000"), std::string::npos) << sink.Calls[0];
    EXPECT_NE(sink.Calls[1].find("text=#0000ff"), std::string::npos) << sink.Calls[1];
    EXPECT_NE(sink.Calls[2].find("text=#ff0000"), std::string::npos) << sink.Calls[2];
    EXPECT_NE(sink.Calls[3].find("text=#0000ff"), std::string::npos) << sink.Calls[3];
}

}  // namespace
