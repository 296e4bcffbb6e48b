// Units, pixel conversion, device metrics, margins, area, lines, pens,
// orientation and the output-kind filter.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/canvas/bitmap.h"

#include "engine/base_report_fixture.h"
#include "platform/base/exceptions.h"

namespace {

// The cases fix the order of the steps: add the origin, scale by resolution and zoom, subtract the
// unprintable strip at full scale, add the device offset. With 96 ppi, zoom 200 and offset 20, one
// inch becomes 192 + 20 = 212.
TEST(PixelConversionTest, RoundsToTheNearestPixelWithHalvesToEven)
{
    struct Case {
        int32_t ppi;
        double zoom;
        int32_t offset;
        double unprintableLeft;
        double origin;
        double x;
        int32_t expected;
    };
    const Case cases[] = {
        {300, 100, 0, 0, 0, 1.0, 300},
        {100, 100, 0, 0, 0, 0.125, 12}, // 12.5 goes to 12
        {100, 100, 0, 0, 0, 0.375, 38}, // 37.5 goes to 38
        {600, 100, 0, 0.25, 0, 0.25, 0},
        {600, 100, 0, 0.25, 0, 0, -150},
        {96, 200, 20, 0, 0, 1.0, 212},
        {100, 100, 0, 0, 0.5, 1.0, 150},   // the origin is added before scaling
        {100, 50, 0, 0.25, 0, 1.0, 25},    // the strip is subtracted after zooming
    };
    // A new report for each case keeps settings from carrying over. Both axes get the same values,
    // so X and Y must give the same pixel.
    for (const Case& c : cases) {
        TTestReport report;
        report.PixelsPerInchX = report.PixelsPerInchY = c.ppi;
        report.ZoomPercent = c.zoom;
        report.DeviceOffsetX = report.DeviceOffsetY = c.offset;
        report.UnprintableLeft = report.UnprintableTop = c.unprintableLeft;
        report.OriginX = report.OriginY = c.origin;
        EXPECT_EQ(report.InchToPixelX(c.x), c.expected) << c.ppi << " " << c.x;
        EXPECT_EQ(report.InchToPixelY(c.x), c.expected) << c.ppi << " " << c.x;
    }
}

// The offsets push further in the direction of the overflow, so adding them must stop at the limit
// as well instead of wrapping round. A NaN counts as 0, which leaves just the offset of 20.
TEST(PixelConversionTest, HugeValuesSaturateInsteadOfOverflowing)
{
    TTestReport report;
    report.DeviceOffsetX = 20;
    report.DeviceOffsetY = -20;
    EXPECT_EQ(report.InchToPixelX(1e300), 2147483647);
    EXPECT_EQ(report.InchToPixelY(-1e300), -2147483647 - 1);
    EXPECT_EQ(report.InchToPixelX(std::nan("")), 20);
}

TEST(UnitTest, UnitKindsAndFactors)
{
    TTestReport report;
    report.PixelsPerInchX = 300;
    report.SetUnitKind(ukMillimetre);
    EXPECT_EQ(report.UnitsPerInch, 25.4);
    EXPECT_EQ(report.UnitToPixelX(25.4), 300);
    report.SetUnitKind(ukCustom);
    EXPECT_EQ(report.UnitsPerInch, 25.4); // custom keeps the factor
    struct Case {
        double factor;
        TUnitKind kind;
    };
    // Setting a factor also chooses the unit kind that belongs to it. A factor that matches no
    // known unit, such as 10, becomes custom.
    for (const Case c : {Case{1, ukInch}, Case{25.4, ukMillimetre}, Case{2.54, ukCentimetre},
                         Case{72, ukPoint}, Case{10, ukCustom}}) {
        report.SetUnitsPerInch(c.factor);
        EXPECT_EQ(report.UnitKind, c.kind) << c.factor;
        EXPECT_EQ(report.UnitsPerInch, c.factor);
    }
    // Zero and negative factors are ignored without an error, so the 10 from the last case stays.
    // Lengths are divided by this factor when they are turned into inches.
    report.SetUnitsPerInch(0);
    report.SetUnitsPerInch(-3);
    EXPECT_EQ(report.UnitsPerInch, 10);
    report.SetOriginX(20); // units → inches
    EXPECT_EQ(report.OriginX, 2);
    EXPECT_EQ(report.GetOriginX(), 20);
}

TEST(DeviceMetricsTest, APrinterStripIsReadFromTheDeviceMargins)
{
    // The swap comes before the report because the report reads the shared device's metrics while
    // it is constructed. Margins and printable size are in pixels: 150 / 600 is a strip of 0.25
    // inch, and 4800 / 600 is 8 inches of printable width.
    TSharedDeviceSwap swap(std::make_unique<TTestDevice>(600, Rect(150, 60, 300, 120), 4800, 6000));
    TTestReport report;
    EXPECT_FALSE(report.IsRenderOutput());
    EXPECT_EQ(report.PixelsPerInchX, 600);
    EXPECT_DOUBLE_EQ(report.UnprintableLeft, 0.25);
    EXPECT_DOUBLE_EQ(report.UnprintableTop, 0.1);
    EXPECT_DOUBLE_EQ(report.UnprintableRight, 0.5);
    EXPECT_DOUBLE_EQ(report.UnprintableBottom, 0.2);
    // Pixel 0 lies at the edge of the printable area, so a point on the physical page edge gets a
    // negative pixel, here -150.
    EXPECT_EQ(report.InchToPixelX(0.25), 0);
    EXPECT_EQ(report.InchToPixelX(0), -150);
    // A margin of 0 lies on the physical page edge: printable width plus strips.
    EXPECT_DOUBLE_EQ(report.MarginRightPos, 8.0 + 0.25 + 0.5);
    EXPECT_DOUBLE_EQ(report.MarginBottomPos, 10.0 + 0.1 + 0.2);
    // Margins are measured from the physical edge at 8.75 inches, so 0.75 gives 8.0. The area's
    // edge moves along with the margin.
    report.SetRightMargin(0.75);
    EXPECT_DOUBLE_EQ(report.MarginRightPos, 8.0);
    EXPECT_DOUBLE_EQ(report.AreaRight, 8.0);
    EXPECT_EQ(report.GetRightMargin(), 0.75);
}

TEST(DeviceMetricsTest, ARenderDeviceGivesItsResolutionAndNoStrips)
{
    TTestDevice device(96, Rect(10, 10, 10, 10));
    TTestReport report;
    report.RenderDevice = &device;
    // The device reports margins of 10 pixels and the field holds an old value. Both must give way
    // to 0, because render output has no unprintable strips.
    report.UnprintableLeft = 1;
    report.QueryDeviceMetrics();
    EXPECT_EQ(report.PixelsPerInchX, 96);
    EXPECT_EQ(report.UnprintableLeft, 0);
    EXPECT_EQ(report.UnprintableBottom, 0);
}

TEST(MarginTest, WithoutAPrinterTheDefaultPageIsUsed)
{
    TTestReport report;
    // The expectations below rest on the default page of 8.5 by 11 inches, so the test stops here
    // if a printer is found.
    ASSERT_TRUE(report.IsRenderOutput()); // no printer is installed for the tests
    EXPECT_EQ(report.MarginRightPos, 8.5);
    EXPECT_EQ(report.MarginBottomPos, 11.0);
    report.SetRightMargin(0);
    EXPECT_EQ(report.MarginRightPos, 8.5);
    report.SetLeftMargin(1);
    report.SetTopMargin(0.5);
    report.SetBottomMargin(1);
    EXPECT_EQ(report.MarginLeftPos, 1);
    EXPECT_EQ(report.AreaLeft, 1);
    EXPECT_EQ(report.AreaTop, 0.5);
    EXPECT_EQ(report.AreaBottom, 10);
    EXPECT_EQ(report.GetBottomMargin(), 1);
}

// The cursor fields can be set directly to any position; only the area setters pull the cursor
// back to the edge they move. An x of 0.2 becomes 0.5 when the left edge moves there.
TEST(AreaTest, TheCursorIsKeptInsideTheArea)
{
    TTestReport report;
    report.CursorX = 0.2;
    report.CursorY = 9;
    report.SetAreaLeft(0.5);
    report.SetAreaBottom(8);
    EXPECT_EQ(report.CursorX, 0.5);
    EXPECT_EQ(report.CursorY, 8);
    report.CursorX = 7;
    report.SetAreaRight(6);
    EXPECT_EQ(report.CursorX, 6);
    report.CursorY = 0;
    report.SetAreaTop(1);
    EXPECT_EQ(report.CursorY, 1);
    // ResetArea copies the margins back without moving the cursor.
    report.ResetArea();
    EXPECT_EQ(report.AreaLeft, 0);
    EXPECT_EQ(report.AreaRight, 8.5);
    EXPECT_EQ(report.CursorX, 6);
}

// Popping with nothing stored returns false and leaves the cursor where it is, as the first and
// last calls check.
TEST(AreaTest, PositionsPushAndPopNewestFirst)
{
    TTestReport report;
    EXPECT_FALSE(report.PopPosition());
    report.CursorX = 1;
    report.CursorY = 2;
    EXPECT_TRUE(report.PushPosition());
    report.CursorX = 3;
    EXPECT_TRUE(report.PushPosition());
    report.CursorX = 9;
    EXPECT_TRUE(report.PopPosition());
    EXPECT_EQ(report.CursorX, 3);
    EXPECT_TRUE(report.PopPosition());
    EXPECT_EQ(report.CursorX, 1);
    EXPECT_EQ(report.CursorY, 2);
    report.CursorX = 5;
    EXPECT_FALSE(report.PopPosition());
    EXPECT_EQ(report.CursorX, 5);
}

TEST(LineTest, LinesAndColumnsPlaceTheCursor)
{
    EnsureGuiApplication();
    TTestDevice device(600);
    TTestReport report;
    report.StartRenderJob(device);
    report.SetLeftMargin(1);
    report.SetTopMargin(1);
    // The margins have to be set first, because this call takes the column width, 8.5 - 1 = 7.5,
    // and the cursor position from them.
    report.ResetPageState();
    EXPECT_EQ(report.ColumnWidth, 7.5);
    EXPECT_EQ(report.ColumnCount, 1);
    EXPECT_EQ(report.CursorX, 1);
    EXPECT_DOUBLE_EQ(report.LineSpacing, 1.0 / 6);
    const double descent = report.LineDescent;
    EXPECT_GT(descent, 0);
    EXPECT_DOUBLE_EQ(report.CursorY, 1 + 1.0 / 6 - descent);
    report.SetLineNumber(3);
    EXPECT_DOUBLE_EQ(report.CursorY, 1 + 3.0 / 6 - descent);
    report.SetLineRate(0); // ignored
    EXPECT_EQ(report.LineRate, 6);
    // In this mode the spacing follows the font size and not the rate: size / 60 is 1.2 times the
    // font height in inches, or 0.2 inch for 12 points. Setting the rate still triggers the
    // calculation.
    report.LineSpacingMode = lsFromFont;
    report.SetLineRate(8);
    EXPECT_DOUBLE_EQ(report.LineSpacing, report.CurrentFont.SizePoints / 60);
    // An unknown mode leaves the spacing as it is, so a value set by hand survives the update.
    report.LineSpacingMode = static_cast<TLineSpacingMode>(7);
    report.LineSpacing = 0.3;
    report.UpdateLineMetrics();
    EXPECT_EQ(report.LineSpacing, 0.3);
    report.ColumnWidth = 2;
    // Columns count from 1 and start at the left margin, so column 3 begins two column widths to
    // the right of it.
    report.SetColumnNumber(3);
    EXPECT_EQ(report.CursorX, 1 + 2 * 2);
}

// ResetPageState takes the column width first, 5 - 2 = 3, and only then puts the area back on the
// margins. In the other order the width would be 8.5 - 1 = 7.5.
TEST(LineTest, TheColumnWidthComesFromTheAreaAsItStoodBeforeTheReset)
{
    EnsureGuiApplication();
    TTestDevice device(600);
    TTestReport report;
    report.StartRenderJob(device);
    report.SetLeftMargin(1);
    report.SetAreaLeft(2);
    report.SetAreaRight(5);
    report.OriginX = 0.5;
    report.ResetPageState();
    EXPECT_EQ(report.ColumnWidth, 3);
    EXPECT_EQ(report.AreaLeft, 1); // the area is back on the margins
    EXPECT_EQ(report.AreaRight, 8.5);
    EXPECT_EQ(report.CursorX, 1);
    EXPECT_EQ(report.OriginX, 0);
    EXPECT_EQ(device.Canvas.Brush.Style, bsClear);
    EXPECT_EQ(device.Canvas.Pen.Width, 1);
}

TEST(LineTest, LineMetricsWaitForAJob)
{
    TTestReport report;
    report.LineSpacing = 0.25;
    report.SetLineRate(4);
    EXPECT_EQ(report.LineRate, 4);
    EXPECT_EQ(report.LineSpacing, 0.25);
}

TEST(PenTest, WidthsInPixelsHundredthsAndTenThousandthsOfAnInch)
{
    EnsureGuiApplication();
    TTestDevice device(600);
    TTestReport report;
    report.StartRenderJob(device, 600);
    struct Case {
        int32_t width;
        double zoom;
        int32_t pixels;
    };
    // Positive widths are pixels and ignore the zoom. Negative ones down to -10000 are hundredths
    // of an inch: -50 is 0.5 inch, 300 pixels at 600 ppi or 150 at half zoom. Below that, the part
    // beyond 10000 counts ten-thousandths: -10100 is 0.01 inch, or 6 pixels. The result is at
    // least 1 pixel.
    const Case cases[] = {
        {-50, 100, 300}, {-50, 50, 150}, {-10001, 100, 1}, {-10100, 100, 6},
        {-20000, 100, 600}, {-10000, 100, 60000}, {0, 100, 1}, {3, 200, 3},
    };
    for (const Case& c : cases) {
        report.ZoomPercent = c.zoom;
        report.SetPen(clRed, psDash, pmXor, c.width);
        EXPECT_EQ(device.Canvas.Pen.Width, c.pixels) << c.width << " at " << c.zoom;
    }
    EXPECT_EQ(device.Canvas.Pen.Color, clRed);
    EXPECT_EQ(device.Canvas.Pen.Style, psDash);
    EXPECT_EQ(device.Canvas.Pen.Mode, pmXor);
}

TEST(BrushTest, ANilBitmapKeepsThePattern)
{
    EnsureGuiApplication();
    TTestDevice device(600);
    TTestReport report;
    report.StartRenderJob(device);
    TBitmap bitmap(8, 8);
    TBitmap* pattern = &bitmap;
    report.SetBrush(clBlue, bsCross, pattern);
    report.SetBrush(clGreen, bsSolid, nullptr);
    EXPECT_EQ(device.Canvas.Brush.Color, clGreen);
    EXPECT_EQ(device.Canvas.Brush.Style, bsSolid);
    EXPECT_EQ(device.Canvas.Brush.Bitmap, pattern);
    // The brush still points at the local bitmap, which is destroyed before the device, so the
    // pointer is cleared first.
    device.Canvas.Brush.Bitmap = nullptr;
}

TEST(TextBackgroundTest, TheColourIsSetUnchangedAndThePreviousReturned)
{
    EnsureGuiApplication();
    TTestDevice device(600);
    TTestReport report;
    report.StartRenderJob(device);
    // Gives the canvas a known colour, so that the value returned by the next call can be checked
    // as the previous one.
    device.Canvas.SetBkColor(clWhite);
    EXPECT_EQ(report.SetTextBackColor(TColor(0x8000000F)), clWhite);
    EXPECT_EQ(device.Canvas.BkColor(), TColor(0x8000000F)); // a system colour stays one
    report.SetTextBackMode(1);
    EXPECT_EQ(report.TextBackMode, 1);
}

TEST(CanvasTest, NoCanvasOutsideADeviceJob)
{
    TTestDevice device(600);
    device.InJob = false;
    TTestReport report;
    report.RenderDevice = &device;
    // The exception is caught by hand because its text is compared too, which EXPECT_THROW cannot
    // do. FAIL makes the test fail if nothing is thrown.
    try {
        report.GetCanvas();
        FAIL() << "no error";
    } catch (const EReportError& e) {
        EXPECT_STREQ(e.what(), "Error!  Canvas not yet active.");
    }
    device.InJob = true;
    // Comparing addresses shows that the report hands out the device's own canvas and not a copy.
    EXPECT_EQ(&report.GetCanvas(), &device.Canvas);
}

TEST(OrientationTest, AppliedAtOnceWhenIdleAndBetweenPagesDuringAJob)
{
    auto owned = std::make_unique<TTestDevice>(600, TRect{}, 4800, 6000);
    // The reference is taken before ownership moves into the swap; moving the pointer leaves the
    // device at the same address.
    TTestDevice& device = *owned;
    TSharedDeviceSwap swap(std::move(owned));
    TTestReport report;
    report.SetOrientation(orDefault);
    EXPECT_EQ(device.OrientationCalls, 0);
    EXPECT_EQ(report.Orientation, orDefault);
    report.SetOrientation(orPortrait);
    EXPECT_EQ(device.OrientationCalls, 1);
    EXPECT_EQ(device.GetOrientation(), orPortrait);
    EXPECT_EQ(report.Orientation, orPortrait);
    // Setting the field by hand puts the report in the middle of a job without printing anything.
    // The new margins are not seen until the metrics are read again.
    report.Printing = 1;
    device.Margins = Rect(60, 0, 0, 0);
    // During a job the request is only kept: neither the device nor the Orientation field changes
    // until ApplyOrientation carries it out.
    report.SetOrientation(orLandscape);
    EXPECT_EQ(device.OrientationCalls, 1);
    EXPECT_EQ(report.Orientation, orPortrait);
    report.ApplyOrientation();
    EXPECT_EQ(device.GetOrientation(), orLandscape);
    EXPECT_EQ(report.Orientation, orLandscape);
    EXPECT_DOUBLE_EQ(report.UnprintableLeft, 0.1); // metrics read again
    report.Printing = 0;
}

// With a render device the report records the orientation for itself and makes no call to the
// device.
TEST(OrientationTest, RenderOutputLeavesTheDeviceAlone)
{
    TTestDevice device(600);
    TTestReport report;
    report.RenderDevice = &device;
    report.SetOrientation(orPortrait);
    EXPECT_EQ(device.OrientationCalls, 0);
    EXPECT_EQ(report.Orientation, orPortrait);
}

// Each output kind owns one bit of OutputKinds, with the printer at bit 0 and the preview at bit
// 1. The two "only" setters clear just the other one's bit: 31 - 1 = 30 and 31 - 2 = 29, so the
// remaining kinds stay enabled.
TEST(OutputKindTest, TheFilterSuppressesOutputOfOtherKinds)
{
    TTestReport printer;
    TTestReport preview;
    preview.Kind = okPreview;
    EXPECT_FALSE(printer.OutputSuppressed());
    printer.SetPreviewOnly();
    preview.SetPreviewOnly();
    EXPECT_TRUE(printer.OutputSuppressed());
    EXPECT_FALSE(preview.OutputSuppressed());
    EXPECT_EQ(printer.OutputKinds, 30);
    printer.SetPrinterOnly();
    preview.SetPrinterOnly();
    EXPECT_FALSE(printer.OutputSuppressed());
    EXPECT_TRUE(preview.OutputSuppressed());
    EXPECT_EQ(printer.OutputKinds, 29);
    printer.SetAllOutputs();
    EXPECT_EQ(printer.OutputKinds, 31);
    // A skipped page suppresses output even when the filter lets every kind through.
    printer.PageSkipped = 1;
    EXPECT_TRUE(printer.OutputSuppressed());
    printer.PageSkipped = 0;
    // The mask 255 covers kinds 0 to 7. Kind 8 has no bit there and counts as suppressed, although
    // every bit is set.
    printer.Kind = static_cast<TOutputKind>(8);
    printer.OutputKinds = 255;
    EXPECT_TRUE(printer.OutputSuppressed());
}

} // namespace
