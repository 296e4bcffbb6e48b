// Shapes and lines of the canvas report: the frame rule, unsorted corners,
// corner sizes, point lists, and the two common steps of every operation.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/canvas_report_fixture.h"
#include "platform/canvas/bitmap.h"
#include "platform/base/exceptions.h"
#include "platform/io/memory_stream.h"

namespace {

using ShapesTest = CanvasReportTest;

// Both calls take their corners in inches; the box is then widened or narrowed by the canvas pen
// and the frame mode. At width 1 the right and bottom edges lie one pixel past the converted
// corner (200 gives 201). With fmOutside, left and top move out by half the width rounded down
// (width 3: 100 to 99, width 4: 100 to 98) and right and bottom by twice the width (200 to 206 and
// 208).
TEST_F(ShapesTest, FrameRuleInsetsTheBoxByPenAndFrameMode)
{
    struct Case {
        int32_t penWidth;
        TPenStyle style;
        TFrameMode mode;
        std::string box;
    };
    // Corners (1, 0.5) and (2, 1.5) convert to (100, 50) and (200, 150).
    const Case cases[] = {
        {1, psSolid, fmCentered, "100, 50, 201, 151"},
        {3, psSolid, fmCentered, "101, 51, 200, 150"},
        {3, psSolid, fmOutside, "99, 49, 206, 156"},
        {3, psClear, fmCentered, "100, 50, 202, 152"},
        {3, psSolid, fmInside, "100, 50, 201, 151"},
        {5, psInsideFrame, fmOutside, "100, 50, 201, 151"},
        {4, psSolid, static_cast<TFrameMode>(7), "98, 48, 208, 158"}, // unknown: outside
    };
    for (const Case& c : cases) {
        Calls().clear();
        // The pen belongs to the device's canvas, not to the report, so the frame rule has to pick
        // up width and style from there at the time of the call.
        Device.Canvas.Pen.Width = c.penWidth;
        Device.Canvas.Pen.Style = c.style;
        Report.SetFrameMode(c.mode);
        Report.Rectangle(1, 0.5, 2, 1.5);
        Report.Ellipse(2, 1.5, 1, 0.5); // corners exchanged: the same box
        EXPECT_EQ(Calls(), (std::vector<std::string>{"Rectangle(" + c.box + ")",
                                                      "Ellipse(" + c.box + ")"}))
            << c.penWidth << " " << int(c.style) << " " << int(c.mode);
    }
}

// No sorting takes place here, unlike the boxes of Rectangle and Ellipse. ShadeRect adds its extra
// pixel to whichever corner comes second: (1, 0.5) becomes (101, 51) although it is the upper left
// one. RoundRect adds none.
TEST_F(ShapesTest, ShadeRectAndRoundRectPassTheirCornersUnsorted)
{
    Report.ShadeRect(2, 1.5, 1, 0.5);
    // Zoom, scale and device offset move the corners; the corner ellipse
    // of RoundRect is a size and only follows zoom and resolution.
    StartJob(100, 200);
    // At 200 percent an inch is 200 pixels, so the first corner lands on 1 * 200 + 20 = 220 and
    // 0.5 * 200 + 10 = 110. The ellipse stays 0.255 * 200 = 51 by 0.125 * 200 = 25, without the
    // offsets. StartJob leaves the recorded calls alone, so the ShadeRect call is still first in
    // the list.
    Report.DeviceOffsetX = 20;
    Report.DeviceOffsetY = 10;
    Report.RoundRect(1, 0.5, 0.5, 0.25, 0.255, 0.125);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Rectangle(200, 150, 101, 51)",
                                                  "RoundRect(220, 110, 120, 60, 51, 25)"}));
}

// Arc, Chord and Pie convert their bounding corners and both radial points plainly, without the
// extra pixel of Rectangle: 2 inches stay 200. FillRect and FrameRect take a TRect that is already
// in pixels and must reach the canvas unconverted.
TEST_F(ShapesTest, PointConversionsOfLinesArcsAndFills)
{
    Report.MoveTo(0.5, 0.25);
    Report.LineTo(1.5, 0.25);
    Report.Arc(1, 1, 2, 2, 1.5, 1, 1, 1.5);
    Report.Chord(1, 1, 2, 2, 1.5, 1, 1, 1.5);
    Report.Pie(1, 1, 2, 2, 1.5, 1, 1, 1.5);
    Report.FloodFill(0.5, 0.5, clRed, 0);
    Report.FloodFill(0.5, 0.5, clRed, 1);
    Report.FillRect(TRect{1, 2, 3, 4});
    Report.FrameRect(TRect{5, 6, 7, 8});
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "MoveTo(50, 25)",
                           "LineTo(150, 25)",
                           "Arc(100, 100, 200, 200, 150, 100, 100, 150)",
                           "Chord(100, 100, 200, 200, 150, 100, 100, 150)",
                           "Pie(100, 100, 200, 200, 150, 100, 100, 150)",
                           "FloodFill(50, 50, #ff0000, 0)",
                           "FloodFill(50, 50, #ff0000, 1)",
                           "FillRect(1, 2, 3, 4)",
                           "FrameRect(5, 6, 7, 8)",
                       }));
}

// The second argument is the index of the last point, not a count: 2 passes three points. With -1
// the call still reaches the canvas, but with no points, and 7 is cut to the three points
// available.
TEST_F(ShapesTest, PolygonsPassLastIndexPlusOnePoints)
{
    const std::vector<TPoint> points{{1, 2}, {3, 4}, {5, 6}};
    Report.Polygon(points, 2);
    Report.Polyline(points, 1);
    Report.Polygon(points, -1);
    Report.Polyline(points, 7); // never more than the buffer holds
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Polygon((1, 2), (3, 4), (5, 6))",
                                                  "Polyline((1, 2), (3, 4))", "Polygon()",
                                                  "Polyline((1, 2), (3, 4), (5, 6))"}));
}

// 1e30 inches exceed the int32_t range after conversion and must stop at 2147483647. What is added
// afterwards, the outside frame of Rectangle or the extra pixel of ShadeRect, must not push that
// value over into the negative. The near corner still moves out by 3 / 2 = 1 to -1.
TEST_F(ShapesTest, HugeCoordinatesSaturateInsteadOfWrapping)
{
    Device.Canvas.Pen.Width = 3;
    Report.SetFrameMode(fmOutside);
    Report.Rectangle(0, 0, 1e30, 1e30);
    Report.ShadeRect(0, 0, 1e30, 1e30);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Rectangle(-1, -1, 2147483647, 2147483647)",
                                                  "Rectangle(0, 0, 2147483647, 2147483647)"}));
}

// Every drawing, text and image operation, in one list.
std::vector<std::pair<std::string, std::function<void(TCanvasReport&)>>> AllOperations()
{
    // Static, because the operations are called after this function has returned and use the
    // bitmap and the stream without capturing them. The points are a local vector and are
    // therefore captured by copy. A new operation of the report belongs in this list to be covered
    // by the suppression and job tests.
    static TBitmap bitmap(2, 2);
    static TMemoryStream data(std::vector<uint8_t>(10, 7));
    const std::vector<TPoint> points{{1, 1}, {2, 2}};
    return {
        {"ShadeRect", [](TCanvasReport& r) { r.ShadeRect(0, 0, 1, 1); }},
        {"Arc", [](TCanvasReport& r) { r.Arc(0, 0, 1, 1, 0, 0, 1, 1); }},
        {"BrushCopy", [](TCanvasReport& r) { r.BrushCopy({0, 0, 2, 2}, bitmap, {0, 0, 2, 2}, 0); }},
        {"Chord", [](TCanvasReport& r) { r.Chord(0, 0, 1, 1, 0, 0, 1, 1); }},
        {"Draw", [](TCanvasReport& r) { r.Draw(0, 0, bitmap); }},
        {"DrawFocusRect", [](TCanvasReport& r) { r.DrawFocusRect({0, 0, 5, 5}); }},
        {"Ellipse", [](TCanvasReport& r) { r.Ellipse(0, 0, 1, 1); }},
        {"FillRect", [](TCanvasReport& r) { r.FillRect({0, 0, 5, 5}); }},
        {"FloodFill", [](TCanvasReport& r) { r.FloodFill(0, 0, 0, 0); }},
        {"FrameRect", [](TCanvasReport& r) { r.FrameRect({0, 0, 5, 5}); }},
        {"LineTo", [](TCanvasReport& r) { r.LineTo(1, 1); }},
        {"MoveTo", [](TCanvasReport& r) { r.MoveTo(1, 1); }},
        {"Pie", [](TCanvasReport& r) { r.Pie(0, 0, 1, 1, 0, 0, 1, 1); }},
        {"Polygon", [points](TCanvasReport& r) { r.Polygon(points, 1); }},
        {"Polyline", [points](TCanvasReport& r) { r.Polyline(points, 1); }},
        {"DrawBitmapScaled", [](TCanvasReport& r) { r.DrawBitmapScaled(0, 0, 1, 1, bitmap); }},
        {"DrawBitmapRect", [](TCanvasReport& r) { r.DrawBitmapRect(0, 0, 1, 1, bitmap); }},
        {"Rectangle", [](TCanvasReport& r) { r.Rectangle(0, 0, 1, 1); }},
        {"RoundRect", [](TCanvasReport& r) { r.RoundRect(0, 0, 1, 1, 0.1, 0.1); }},
        {"StretchDraw", [](TCanvasReport& r) { r.StretchDraw({0, 0, 5, 5}, bitmap); }},
        {"TextRect", [](TCanvasReport& r) { r.TextRect({0, 0, 50, 50}, 0, 0.2, "x"); }},
        {"DrawTextLeft", [](TCanvasReport& r) { r.DrawTextLeft("x", 1); }},
        {"DrawTextRight", [](TCanvasReport& r) { r.DrawTextRight("x", 1); }},
        {"DrawTextCentered", [](TCanvasReport& r) { r.DrawTextCentered("x", 1); }},
        {"DrawTextJustified", [](TCanvasReport& r) { r.DrawTextJustified("x y", 1, 2); }},
        {"SendDeviceText", [](TCanvasReport& r) { r.SendDeviceText("raw"); }},
        {"SendDeviceData", [](TCanvasReport& r) { data.Seek(0); r.SendDeviceData(data, 10); }},
    };
}

// Suppressed operations must return quietly: the job is running, so nothing is thrown, and neither
// canvas calls, raw pieces, pen nor text cursor may show a trace. Calls and pieces are never
// cleared in the loops, so a leak would also fail the checks of the operations after it.
TEST_F(ShapesTest, SuppressedOutputDrawsNothingAndLeavesThePenWhereItWas)
{
    struct Setting {
        const char* what;
        uint8_t pageSkipped;
        uint8_t outputKinds;
    };
    // Each row switches off one thing only. The first keeps the output kinds open so that just the
    // skipped page suppresses; the second leaves the page unskipped so that just the kinds do, for
    // a report whose kind is okPrinter.
    const Setting settings[] = {
        {"page skipped", 1, 31},
        {"printer output switched off", 0, 2},
    };
    for (const Setting& s : settings) {
        // A position that no listed operation would produce: MoveTo(1, 1), for one, would leave
        // the pen at (100, 100).
        Device.Canvas.SetPenPos(TPoint{7, 8});
        Report.PageSkipped = s.pageSkipped;
        Report.OutputKinds = s.outputKinds;
        // The text operations would otherwise move this cursor; DrawTextLeft("x", 1) alone would
        // set it to 1.1.
        const double cursorX = Report.CursorX;
        for (auto& [name, operation] : AllOperations()) {
            operation(Report);
            EXPECT_TRUE(Calls().empty()) << s.what << ": " << name;
            EXPECT_TRUE(Device.Pieces.empty()) << s.what << ": " << name;
        }
        EXPECT_EQ(Device.Canvas.PenPos(), (TPoint{7, 8})) << s.what;
        EXPECT_EQ(Report.CursorX, cursorX) << s.what;
    }
}

// Two different errors are expected: EReportError with its exact text when no job is running, and
// EAbort when the job runs but was aborted.
TEST_F(ShapesTest, EveryOperationInsistsOnARunningJob)
{
    Report.Printing = 0;
    for (auto& [name, operation] : AllOperations()) {
        try {
            operation(Report);
            // Reached only if the operation returned normally. The failure is not fatal, so the
            // loop goes on and names every operation that lacks the check.
            ADD_FAILURE() << name << " ran outside a job";
        } catch (const EReportError& e) {
            EXPECT_STREQ(e.what(), "Invalid method call.  Report is not printing.") << name;
        }
    }
    // Printing has to be on again, so that the abort flag is the only reason left to throw.
    Report.Printing = 1;
    Report.Aborted = 1;
    for (auto& [name, operation] : AllOperations())
        EXPECT_THROW(operation(Report), EAbort) << name;
    // Covers both loops: the checks must come before any drawing, since a call recorded ahead of
    // the throw would show here.
    EXPECT_TRUE(Calls().empty());
}

} // namespace
