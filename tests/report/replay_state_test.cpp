// Commands that change drawing state: pen (with the width rule and the
// frame rule it feeds), brush and pattern, fonts (the whole-font command,
// the height fitting loop, single attributes), text background and line
// metrics.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/canvas/bitmap.h"
#include "report/replay_fixture.h"

namespace {

// Turns a plain literal into the 64-bit integer kind of operand, so the tables below need no cast
// at each number.
TRelOperand I(int64_t v) { return v; }

// The defaults give a black pen; a test passes only the operands it is about.
TRelOperands PenOperands(double width, int64_t style = 0, int64_t mode = 4, int64_t color = 0)
{
    return {{"Color", I(color)}, {"Mode", I(mode)}, {"Style", I(style)}, {"Width", width}};
}

// Underline is off while the other three style flags are on, so a reader that mixed up the order
// of the flags would be noticed.
TRelOperands FontOperands(const std::string& name, double height, int64_t rotation = 0,
                          int64_t charset = 1)
{
    return {{"Name", name},           {"Color", I(0x0000C0)}, {"Pitch", I(2)},
            {"Charset", I(charset)},  {"Height", height},     {"Bold", I(1)},
            {"Italic", I(1)},         {"Underline", I(0)},    {"StrikeOut", I(1)},
            {"Rotation", I(rotation)}};
}

TEST_F(ReplayTest, PenWidthRuleUsesTheHorizontalResolutionAndZoom)
{
    struct Case {
        double width;
        double zoom;
        int32_t pixels;
    };
    // Pixels are width x 100 per inch x zoom / 100: 0.03 gives 3 at zoom 100 and 6 at zoom 200. At
    // zoom 100 the two halves show the rounding, 12.5 down to 12 and 37.5 up to 38.
    const Case cases[] = {
        {0.03, 100, 3},
        {0.03, 200, 6},
        {0.125, 100, 12}, // 12.5: halves go to the even neighbour
        {0.375, 100, 38}, // 37.5
        {0.004, 100, 0},  // passed on as 0
    };
    for (const Case& c : cases) {
        // A new file for each case, or the commands of the case before would still be on the page.
        File = TRelFile(2018);
        // Pen sets all four members and PenWidth then sets the width again. Colour, mode and style
        // are checked afterwards to show that the second command left them alone.
        Page().Command("Pen", PenOperands(c.width, 2, 14, 0x0000FF));
        Page().Command("PenWidth", {{"Width", c.width}});
        Load();
        // Set before printing because the pixel width is worked out while the commands are
        // replayed.
        Report->ZoomPercent = c.zoom;
        Report->PrintPage(1);
        const TPen& pen = Canvas().Pen;
        EXPECT_EQ(pen.Width, c.pixels) << c.width << " at " << c.zoom;
        EXPECT_EQ(pen.Color, 0x0000FF);
        EXPECT_EQ(pen.Mode, pmXor);
        EXPECT_EQ(pen.Style, psDot);
    }
}

TEST_F(ReplayTest, PenColorModeStyleAndWidthCommandsEachChangeOneMember)
{
    Page().Command("PenColor", {{"Color", I(0x123456)}});
    Page().Command("PenMode", {{"Mode", I(6)}});
    Page().Command("PenStyle", {{"Style", I(6)}});
    Page().Command("PenWidth", {{"Width", 0.05}});
    Play();
    // Comparing the whole pen also catches a command that changes a member other than its own. The
    // width is 0.05 x 100 = 5.
    EXPECT_EQ(Canvas().Pen, (TPen{0x123456, psInsideFrame, pmMergePenNot, 5}));
}

TEST_F(ReplayTest, FrameRuleWorkedValuesThroughPenAndFrameModeCommands)
{
    struct Case {
        double penWidth;
        int64_t style;
        int64_t frameMode;
        std::string box;
    };
    // The box runs from (100, 50) to (200, 150) in pixels. A pen of 1 gives 201 and 151 at the far
    // edges; a pen of 3 in frame mode 0 moves each of those edges in by one, while frame mode 2
    // puts the box outside. Style 5 with the same pen leaves the near corner at (100, 50).
    const Case cases[] = {
        {0.01, 0, 0, "Rectangle(100, 50, 201, 151)"},
        {0.03, 0, 0, "Rectangle(101, 51, 200, 150)"},
        {0.03, 0, 2, "Rectangle(99, 49, 206, 156)"},
        {0.03, 5, 0, "Rectangle(100, 50, 202, 152)"},
    };
    for (const Case& c : cases) {
        File = TRelFile(2018);
        Page().Command("Pen", PenOperands(c.penWidth, c.style));
        Page().Command("FrameMode", {{"Mode", I(c.frameMode)}});
        Page().Command("Rectangle", {{"X1", 1.0}, {"Y1", 0.5}, {"X2", 2.0}, {"Y2", 1.5}});
        Load();
        Report->PrintPage(1);
        // The full list of calls is compared, so the pen and frame mode commands must not draw
        // anything themselves.
        EXPECT_EQ(Calls(), std::vector<std::string>{c.box}) << c.penWidth;
    }
}

TEST_F(ReplayTest, BrushCommandsSetColorStyleAndOwnedPattern)
{
    Page().Command("Brush", {{"Color", I(0x00FF00)}, {"Style", I(6)}});
    Play();
    EXPECT_EQ(Canvas().Brush.Color, 0x00FF00);
    EXPECT_EQ(Canvas().Brush.Style, bsCross);
    EXPECT_EQ(Canvas().Brush.Bitmap, nullptr);

    File = TRelFile(2018);
    Page().Command("Brush", {{"Color", I(0x0000FF)}, {"Style", I(0)},
                             {"Pattern", TRelGraphic{1, SolidBmp(8, 8, 0x102030)}}});
    // Comes after the pattern on purpose: changing the style must leave the pattern in place,
    // unlike the colour command in the next test.
    Page().Command("BrushStyle", {{"Style", I(7)}});
    Load();
    Report->PrintPage(1);
    ASSERT_NE(Canvas().Brush.Bitmap, nullptr);
    // The report owns the bitmap and the canvas only points to it, so the pointer in the canvas
    // has to be cleared whenever the report lets the pattern go.
    EXPECT_EQ(Canvas().Brush.Bitmap, Report->BrushPattern.get());
    EXPECT_EQ(Canvas().Brush.Bitmap->Width(), 8);
    EXPECT_EQ(Canvas().Brush.Style, bsDiagCross);
}

// Page 2 has no style command, so the style expected at the end is the one page 1 set: drawing
// state carries over from one printed page to the next.
TEST_F(ReplayTest, BrushColorAfterPatternRemovesThePatternAndKeepsTheStyle)
{
    Page().Command("BrushStyle", {{"Style", I(4)}});
    Page().Command("BrushPattern", {{"Pattern", TRelGraphic{1, SolidBmp(8, 8, 0x102030)}}});
    Page(2).Command("BrushPattern", {{"Pattern", TRelGraphic{1, SolidBmp(4, 4, 0x405060)}}});
    Page(2).Command("BrushColor", {{"Color", I(0x0000FF)}});
    Page(2).Command("FillRect", {{"R", TRelRectValue{0, 0, 0.1, 0.1}}});
    Play(1);
    auto* first = Canvas().Brush.Bitmap;
    ASSERT_NE(first, nullptr);
    // Switched on after page 1, so that the one call page 2 makes is logged together with the
    // brush in force at that moment.
    Device->Sink.LogState = true;
    Report->PrintPage(2);
    EXPECT_EQ(Canvas().Brush.Bitmap, nullptr);
    EXPECT_EQ(Report->BrushPattern, nullptr);
    EXPECT_EQ(Canvas().Brush.Color, 0x0000FF);
    EXPECT_EQ(Canvas().Brush.Style, bsFDiagonal);
    ASSERT_EQ(Calls().size(), 1u);
    // The operand 0x0000FF has red in its low byte and is logged as #ff0000; the 4 after the slash
    // is the style number from page 1.
    EXPECT_NE(Calls()[0].find("brush=#ff0000/4"), std::string::npos) << Calls()[0];
}

TEST_F(ReplayTest, WholeFontTakesTenAttributesAndCutsTheNameTo60)
{
    const std::string longName(70, 'N');
    // These two come before the whole-font command, which has no operand for them; the last checks
    // show that it doesn't reset them.
    Page().Command("Superscript", {{"On", I(1)}});
    Page().Command("VerticalAnchor", {{"Anchor", I(2)}});
    Page().Command("Font", FontOperands(longName, 0.25, 90, 2));
    Play();
    const TFontSpec& f = Report->CurrentFont;
    EXPECT_EQ(f.Name, std::string(60, 'N'));
    EXPECT_EQ(Canvas().Font.Name(), std::string(60, 'N'));
    EXPECT_EQ(f.Color, 0x0000C0);
    EXPECT_EQ(f.Pitch, 2);
    EXPECT_EQ(f.Charset, 2);
    EXPECT_DOUBLE_EQ(f.HeightInches, 0.25);
    // 0.25 inches x 72 points per inch = 18.
    EXPECT_DOUBLE_EQ(f.SizePoints, 18);
    EXPECT_EQ(std::vector<int>({f.Bold, f.Italic, f.Underline, f.StrikeOut}),
              std::vector<int>({1, 1, 0, 1}));
    EXPECT_EQ(f.Rotation, 90);
    // Superscript, subscript and anchor keep their values.
    EXPECT_EQ(f.Superscript, 1);
    EXPECT_EQ(f.VerticalAnchor, vaBottom);
}

TEST_F(ReplayTest, WholeFontOfOlderFilesHasNoCharsetOrRotation)
{
    struct Case {
        int32_t version;
        int32_t rotation;
        uint8_t charset;
    };
    // Version 1999 has neither operand, 2000 adds the rotation and 2018 the charset as well. The
    // rotation of 30 and charset of 0 set beforehand show that a missing operand yields the
    // defaults 0 and 1 and not the earlier value.
    for (const Case& c : {Case{1999, 0, 1}, Case{2000, 45, 1}, Case{2018, 45, 2}}) {
        File = TRelFile(c.version);
        Page().Command("Rotation", {{"Degrees", I(30)}});
        Page().Command("FontCharset", {{"Charset", I(0)}});
        Page().Command("Font", FontOperands("Arial", 0.2, 45, 2));
        Page().Command("MoveTo", {{"X", 0.5}, {"Y", 0.25}});
        Load();
        Report->PrintPage(1);
        EXPECT_EQ(Report->CurrentFont.Rotation, c.rotation) << c.version;
        EXPECT_EQ(Report->CurrentFont.Charset, c.charset) << c.version;
        // MoveTo checks that the reader is still in step: an operand too many or too few in the
        // font command would shift every byte after it.
        EXPECT_EQ(Calls(), std::vector<std::string>{"MoveTo(50, 25)"}) << c.version;
    }
}

TEST_F(ReplayTest, FontHeightReadsAFitWidthFromVersion2000On)
{
    for (int32_t version : {1999, 2000}) {
        File = TRelFile(version);
        // A fit width far beyond the sample's 7 inches leaves the height.
        Page().Command("FontHeight", {{"Height", 0.2}, {"FitWidth", 50.0}});
        Page().Command("MoveTo", {{"X", 0.5}, {"Y", 0.25}});
        Load();
        Report->PrintPage(1);
        EXPECT_DOUBLE_EQ(Report->CurrentFont.HeightInches, 0.2) << version;
        EXPECT_EQ(Calls(), std::vector<std::string>{"MoveTo(50, 25)"}) << version;
    }
}

TEST_F(ReplayTest, FontHeightFittingShrinksPixelByPixelUntilTheSampleFits)
{
    // Proportional text: 70 sample bytes of half the height each; at 20
    // pixels the sample is 7 inches, and 5 inches first fit at 14 pixels.
    Page().Command("FontHeight", {{"Height", 0.2}, {"FitWidth", 5.0}});
    Load();
    Device->Proportional = true;
    Report->PrintPage(1);
    // At 14 pixels a sample byte is 7 pixels wide, so 70 of them take 490 pixels or 4.9 inches,
    // within the 5 allowed. The height is stored back in inches as 14 / 100.
    EXPECT_DOUBLE_EQ(Report->CurrentFont.HeightInches, 0.14);
    EXPECT_EQ(Canvas().Font.Height(), 14);
    // One measurement at the starting height and one after each of six steps; the last is the
    // first that fits.
    EXPECT_EQ(Device->MeasuredHeights, (std::vector<int32_t>{20, 19, 18, 17, 16, 15, 14}));
}

TEST_F(ReplayTest, FontHeightFittingRestoresTheHeightWhenShrinkingMakesNoProgress)
{
    // Fixed-width text never gets narrower: the first step gives up.
    Page().Command("FontHeight", {{"Height", 0.2}, {"FitWidth", 5.0}});
    Play();
    // The second measurement is no narrower than the first, which ends the loop and brings back 20
    // pixels instead of leaving 19.
    EXPECT_EQ(Device->MeasuredHeights, (std::vector<int32_t>{20, 19}));
    EXPECT_DOUBLE_EQ(Report->CurrentFont.HeightInches, 0.2);
    EXPECT_EQ(Canvas().Font.Height(), 20);
}

TEST_F(ReplayTest, FontHeightFittingOfADamagedHeightIsBounded)
{
    // 200,000 pixels would need as many steps; the loop gives up after
    // 4,096 and keeps the height as given.
    Page().Command("FontHeight", {{"Height", 2000.0}, {"FitWidth", 1.0}});
    Load();
    Device->Proportional = true;
    Report->PrintPage(1);
    // One measurement before the loop and 4,096 within it.
    EXPECT_EQ(Device->MeasuredHeights.size(), 4097u);
    EXPECT_EQ(Canvas().Font.Height(), 200000);
}

TEST_F(ReplayTest, SingleFontAttributeCommands)
{
    Page().Command("FontName", {{"Name", std::string("Courier New")}});
    Page().Command("FontColor", {{"Color", I(0x00FF00)}});
    Page().Command("FontPitch", {{"Pitch", I(1)}});
    Page().Command("Bold", {{"On", I(1)}});
    Page().Command("Underline", {{"On", I(1)}});
    Page().Command("Italic", {{"On", I(1)}});
    Page().Command("StrikeOut", {{"On", I(1)}});
    Page().Command("Subscript", {{"On", I(1)}});
    // -450 is reduced by whole turns and keeps its sign: -450 + 360 = -90, not 270.
    Page().Command("Rotation", {{"Degrees", I(-450)}});
    Page().Command("VerticalAnchor", {{"Anchor", I(1)}});
    Page().Command("FontCharset", {{"Charset", I(204)}});
    Play();
    const TFontSpec& f = Report->CurrentFont;
    EXPECT_EQ(f.Name, "Courier New");
    EXPECT_EQ(f.Color, 0x00FF00);
    EXPECT_EQ(f.Pitch, 1);
    EXPECT_EQ(std::vector<int>({f.Bold, f.Underline, f.Italic, f.StrikeOut, f.Subscript}),
              std::vector<int>({1, 1, 1, 1, 1}));
    EXPECT_EQ(f.Rotation, -90);
    EXPECT_EQ(f.VerticalAnchor, vaTop);
    EXPECT_EQ(f.Charset, 204);
    // The attributes must reach the canvas font as well as the report's own record of it.
    EXPECT_TRUE(Canvas().Font.Bold() && Canvas().Font.Italic() && Canvas().Font.Underline());
}

TEST_F(ReplayTest, TextBackgroundAndLineMetricsCommands)
{
    Page().Command("TextBackMode", {{"Mode", I(1)}});
    Page().Command("TextBackColor", {{"Color", I(0x00FFFF)}});
    Page().Command("LineMetrics", {{"Ascent", 0.25}, {"Descent", 0.0625}, {"Spacing", 0.375}});
    Page().Command("DrawTextLeft", {{"Y", 2.0}, {"Text", std::string("x")}, {"X", 1.0}});
    Load();
    Device->Sink.LogState = true;
    Report->PrintPage(1);
    EXPECT_EQ(Report->TextBackMode, 1);
    EXPECT_EQ(Canvas().BkColor(), 0x00FFFF);
    EXPECT_DOUBLE_EQ(Report->LineAscent, 0.25);
    EXPECT_DOUBLE_EQ(Report->LineDescent, 0.0625);
    EXPECT_DOUBLE_EQ(Report->LineSpacing, 0.375);
    ASSERT_EQ(Calls().size(), 1u);
    // rfind with start 0 tests for a prefix, so whatever the log adds after the background is left
    // open. The background operand 0x00FFFF appears as #ffff00, red first.
    EXPECT_EQ(Calls()[0].rfind("TextOut(100, 201, 24, \"x\") text=#000000 bk=2/#ffff00", 0), 0u)
        << Calls()[0];
}

} // namespace
