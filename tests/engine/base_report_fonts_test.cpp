// Font setters, synchronisation with the canvas font, the font cache, text
// width and the cursor advance.
#include <gtest/gtest.h>

#include <cmath>
#include <tuple>

#include "engine/base_report_fixture.h"
#include "platform/base/exceptions.h"
#include "platform/text/font_face.h"
#include "platform/text/realized_font.h"
#include "platform/canvas/system_colors.h"

namespace {

// Gives each test a report that renders on a recording device at 600 pixels per inch and zoom 100,
// so an expected height is simply inches x 600. The device is declared before the report and is
// therefore destroyed after it, which the report needs because it keeps a bare pointer to the
// device.
class FontTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The font system has to exist before any test selects a font, because selecting realises
        // it.
        EnsureGuiApplication();
        Report.StartRenderJob(Device, 600);
    }

    // The logical height the current font was realised with.
    int32_t RealizedHeight()
    {
        // Selecting creates or finds the font for the current settings. The handle stays in
        // CurrentFont after deselecting, so it can be read with the canvas already restored.
        Report.SelectFont();
        Report.DeselectFont();
        return Report.CurrentFont.Handle->LogFont().Height;
    }

    TTestDevice Device{600};
    TTestReport Report;
};

// The angle is reduced with the remainder of a division by 360 that keeps the sign: -450 becomes
// -90 rather than 270, and 720 becomes 0.
TEST_F(FontTest, RotationKeepsTheSignedRemainder)
{
    struct Case {
        int32_t in, out;
    };
    for (const Case c : {Case{-450, -90}, Case{720, 0}, Case{359, 359}, Case{-359, -359},
                         Case{361, 1}, Case{90, 90}}) {
        // Cleared for every case, so that the flag seen below was set by this call and not by an
        // earlier one.
        Report.FontDirty = 0;
        Report.SetRotation(c.in);
        EXPECT_EQ(Report.CurrentFont.Rotation, c.out) << c.in;
        EXPECT_EQ(Report.FontDirty, 1);
    }
}

TEST_F(FontTest, SuperscriptAndSubscriptExcludeEachOther)
{
    Report.SetSubscript(true);
    // Turning one on switches the other off, so the two flags are never both 1 here. Turning one
    // off touches only itself.
    Report.SetSuperscript(true);
    EXPECT_EQ(Report.CurrentFont.Superscript, 1);
    EXPECT_EQ(Report.CurrentFont.Subscript, 0);
    Report.SetSuperscript(false);
    EXPECT_EQ(Report.CurrentFont.Superscript, 0);
    EXPECT_EQ(Report.CurrentFont.Subscript, 0);
    Report.SetSuperscript(true);
    Report.SetSubscript(false); // turning one off leaves the other
    EXPECT_EQ(Report.CurrentFont.Superscript, 1);
}

TEST_F(FontTest, HeightsAtTheDeviceResolutionAndShrunkForSuperscript)
{
    // 12 points are 12 / 72 inch, which is 100 pixels at 600 per inch. The canvas font holds that
    // as a positive height, while the realised font carries it as -100.
    Report.SetFontHeight(12.0 / 72);
    EXPECT_EQ(Device.Canvas.Font.Height(), 100);
    EXPECT_DOUBLE_EQ(Report.CurrentFont.SizePoints, 12);
    EXPECT_EQ(RealizedHeight(), -100);
    const TTextMetrics full = Report.CurrentFont.Handle->Metrics();
    // The record keeps its metrics in inches, hence the division of device pixels by 600.
    EXPECT_DOUBLE_EQ(Report.CurrentFont.Ascent, full.Ascent / 600.0);
    EXPECT_DOUBLE_EQ(Report.CurrentFont.Descent, full.Descent / 600.0);

    Report.SetSuperscript(true);
    EXPECT_EQ(RealizedHeight(), -60); // -Round(12 / 72 / 1.667 * 600)
    const TTextMetrics small = Report.CurrentFont.Handle->Metrics();
    // The metrics come from the font already shrunk to 60 pixels and are then halved once more, so
    // they are not simply the full-size values scaled by 1 / 1.667.
    EXPECT_DOUBLE_EQ(Report.CurrentFont.Ascent, small.Ascent / 600.0 / 2);
    EXPECT_DOUBLE_EQ(Report.CurrentFont.Descent, small.Descent / 600.0 / 2);
    EXPECT_DOUBLE_EQ(Report.CurrentFont.InternalLeading, small.InternalLeading / 600.0 / 2);

    Report.SetSuperscript(false);
    Report.SetSubscript(true);
    EXPECT_EQ(RealizedHeight(), -60);
}

TEST_F(FontTest, HeightsPassThroughWholePixelsAndZoom)
{
    // The height is stored after rounding to whole pixels, so 0.1234 inch reads back as 74 / 600 =
    // 0.12333.
    Report.SetFontHeight(0.1234); // 74.04 pixels
    EXPECT_DOUBLE_EQ(Report.CurrentFont.HeightInches, 74.0 / 600);
    EXPECT_DOUBLE_EQ(Report.GetFontHeight(), 74.0 / 600);
    Report.SetFontHeight(0.0001); // rounds to 0: a one-pixel font
    EXPECT_EQ(Device.Canvas.Font.Height(), 1);
    // Zoom enlarges the font in pixels but not the stored height: 0.1 x 600 x 2 = 120 pixels, and
    // 120 / 600 / 2 is 0.1 again.
    Report.ZoomPercent = 200;
    Report.SetFontHeight(0.1);
    EXPECT_EQ(Device.Canvas.Font.Height(), 120);
    EXPECT_DOUBLE_EQ(Report.CurrentFont.HeightInches, 0.1); // the zoom is divided out
    EXPECT_EQ(RealizedHeight(), -120);
}

TEST_F(FontTest, FontsThatDifferOnlyInColourShareOneCacheEntry)
{
    Report.SetFontName("Arial");
    Report.SetFontHeight(0.15);
    Report.SelectFont();
    Report.DeselectFont();
    ASSERT_EQ(Report.FontCache.size(), 1u);
    // Kept to recognise the same realised font later by comparing handles.
    const TFontHandle first = Report.CurrentFont.Handle;
    // A new colour still marks the font dirty, because the next selection has to pass it to the
    // canvas. It takes no part in the cache lookup, so no second entry appears.
    Report.SetFontColor(clRed);
    EXPECT_EQ(Report.FontDirty, 1);
    Report.SelectFont();
    EXPECT_EQ(Device.Canvas.TextColor(), clRed);
    Report.DeselectFont();
    EXPECT_EQ(Report.FontCache.size(), 1u);
    EXPECT_EQ(Report.CurrentFont.Handle, first);

    Report.SetVerticalAnchor(vaTop); // not a new font, not even dirty
    EXPECT_EQ(Report.FontDirty, 0);
    Report.SelectFont();
    Report.DeselectFont();
    EXPECT_EQ(Report.FontCache.size(), 1u);

    Report.SetBold(true);
    Report.SelectFont();
    Report.DeselectFont();
    EXPECT_EQ(Report.FontCache.size(), 2u);
    // Back to the first: found in the cache and moved to the front.
    Report.SetBold(false);
    Report.SelectFont();
    Report.DeselectFont();
    EXPECT_EQ(Report.FontCache.size(), 2u);
    EXPECT_EQ(Report.FontCache.front().Handle, first);
    EXPECT_EQ(Report.CurrentFont.Handle, first);

    // Clearing the cache must also drop the handle in CurrentFont, or the record would go on
    // naming a font the cache no longer holds.
    Report.ClearFontCache();
    EXPECT_TRUE(Report.FontCache.empty());
    EXPECT_FALSE(Report.CurrentFont.Handle);
}

TEST_F(FontTest, TheCacheDropsTheLeastRecentlyUsedFontBeyondItsLimit)
{
    // A page may ask for a new font before every text; the cache, searched
    // on every selection, keeps the 256 most recently used.
    const auto select = [this](int rotation) {
        // Each rotation below 360 is a different font to the cache, which makes it a cheap way to
        // fill it.
        Report.SetRotation(rotation);
        Report.SelectFont();
        Report.DeselectFont();
    };
    // 300 fonts pass through 256 places, so the first 44, rotations 0 to 43, fall out. That leaves
    // 299 at the front and 44 at the back.
    for (int rotation = 0; rotation < 300; ++rotation)
        select(rotation);
    ASSERT_EQ(Report.FontCache.size(), 256u);
    EXPECT_EQ(Report.FontCache.front().Rotation, 299);
    EXPECT_EQ(Report.FontCache.back().Rotation, 44);
    select(100); // still cached: moved to the front
    EXPECT_EQ(Report.FontCache.size(), 256u);
    EXPECT_EQ(Report.FontCache.front().Rotation, 100);
    EXPECT_EQ(Report.FontCache.back().Rotation, 44);
    select(10); // dropped earlier: made again, and the oldest goes
    EXPECT_EQ(Report.FontCache.front().Rotation, 10);
    // The logical font counts its angle in tenths of a degree, so a rotation of 10 appears as 100.
    EXPECT_EQ(Report.FontCache.front().Handle->LogFont().Escapement, 100);
    EXPECT_EQ(Report.FontCache.back().Rotation, 45);
    EXPECT_EQ(Report.FontCache.size(), 256u);
}

TEST_F(FontTest, SelectingPutsTheFontIntoTheCanvasAndDeselectingRestoresIt)
{
    Report.SetFontColor(clBtnFace);
    // A different colour is put on the canvas first, so that the value found after SelectFont can
    // only have come from the report.
    Device.Canvas.SetTextColor(clGreen);
    Report.SelectFont();
    EXPECT_EQ(Device.Canvas.SelectedFont(), Report.CurrentFont.Handle);
    // clBtnFace is a system colour, and the canvas receives the RGB value it stands for.
    EXPECT_EQ(Device.Canvas.TextColor(), static_cast<TColor>(ColorToRGB(clBtnFace)));
    Report.DeselectFont();
    EXPECT_EQ(Device.Canvas.SelectedFont(), nullptr);
    // Deselecting gives back the font but not the text colour, so code that draws on the canvas
    // afterwards has to set its own.
    EXPECT_EQ(Device.Canvas.TextColor(), static_cast<TColor>(ColorToRGB(clBtnFace)));
}

TEST_F(FontTest, TheDefaultCharsetIsProbedFromTheFace)
{
    // A face offered in a single character set is created in it.
    const std::vector<uint8_t> single = FaceCharsets("Standard Symbols PS");
    // The test needs a face that the font system offers in exactly one character set. If that
    // changes, it stops here and not with a misleading mismatch below.
    ASSERT_EQ(single.size(), 1u);
    Report.SetFontName("Standard Symbols PS");
    Report.SelectFont();
    Report.DeselectFont();
    EXPECT_EQ(Report.CurrentFont.Handle->LogFont().Charset, single[0]);
    EXPECT_EQ(Report.CurrentFont.Charset, DEFAULT_CHARSET); // the record keeps the default
    // A face offered in several keeps the default.
    ASSERT_GT(FaceCharsets("Arial").size(), 1u);
    Report.SetFontName("Arial");
    Report.SelectFont();
    Report.DeselectFont();
    EXPECT_EQ(Report.CurrentFont.Handle->LogFont().Charset, DEFAULT_CHARSET);
    // A character set chosen explicitly is used as it is, even for a face offered in several.
    Report.SetFontCharset(RUSSIAN_CHARSET);
    Report.SelectFont();
    Report.DeselectFont();
    EXPECT_EQ(Report.CurrentFont.Handle->LogFont().Charset, RUSSIAN_CHARSET);
}

TEST_F(FontTest, SyncCopiesTheCanvasFontAndKeepsSixtyCharactersOfTheName)
{
    // With 70 characters the name is longer than the record keeps, so the cut after 60 can be
    // seen.
    const std::string longName(70, 'n');
    TFont& font = Device.Canvas.Font;
    font.SetName(longName);
    font.SetColor(clBlue);
    font.SetCharset(0);
    font.SetPitch(fpFixed);
    // The style is one set of flags on the canvas font and separate 0 or 1 fields in the record,
    // which the tuple below compares together.
    font.SetStyle(fsBold | fsUnderline);
    Report.FontDirty = 0;
    Report.SyncFontFromCanvas(&Report);
    const TFontSpec& f = Report.CurrentFont;
    EXPECT_EQ(f.Name, longName.substr(0, 60));
    EXPECT_EQ(f.Color, clBlue);
    EXPECT_EQ(f.Charset, 0);
    EXPECT_EQ(f.Pitch, 2);
    EXPECT_EQ((std::tuple{f.Bold, f.Underline, f.Italic, f.StrikeOut}), (std::tuple{1, 1, 0, 0}));
    EXPECT_EQ(Report.FontDirty, 1);
}

TEST_F(FontTest, AppliedRecordsComeBackThroughTheCanvas)
{
    TFontSpec spec;
    // Starts from the current record, so that fields not changed below keep valid values.
    Report.GetFontSpec(spec);
    spec.Name = "Times New Roman";
    spec.Color = clRed;
    spec.HeightInches = 0.2;
    spec.Italic = 1;
    spec.StrikeOut = 1;
    spec.Subscript = 1;
    spec.Rotation = 30;
    spec.VerticalAnchor = vaBottom;
    spec.CharWidth = 0.05;
    // Saves the font as it was before the record is applied, because PopFont at the end has to
    // bring it back.
    EXPECT_TRUE(Report.PushFont());
    Report.ApplyFontSpec(spec);
    const TFontSpec& f = Report.CurrentFont;
    EXPECT_EQ(f.Name, "Times New Roman");
    EXPECT_EQ(f.Color, clRed);
    // 0.2 inch is exactly 120 pixels at 600 per inch, so rounding to whole pixels loses nothing.
    EXPECT_DOUBLE_EQ(f.HeightInches, 120.0 / 600);
    EXPECT_EQ((std::tuple{f.Italic, f.StrikeOut, f.Subscript, f.Bold}), (std::tuple{1, 1, 1, 0}));
    EXPECT_EQ(f.Rotation, 30);
    EXPECT_EQ(f.VerticalAnchor, vaBottom);
    EXPECT_EQ(f.CharWidth, 0); // not carried over
    EXPECT_EQ(Report.FontDirty, 1);
    // The canvas font must change along with the record, as later synchronisation reads from it.
    EXPECT_TRUE(Device.Canvas.Font.Italic());
    EXPECT_EQ(Device.Canvas.Font.Name(), "Times New Roman");

    EXPECT_TRUE(Report.PopFont());
    EXPECT_EQ(Report.CurrentFont.Name, "Arial");
    EXPECT_EQ(Report.CurrentFont.Italic, 0);
    EXPECT_EQ(Report.CurrentFont.Subscript, 0);
    EXPECT_EQ(Report.CurrentFont.Rotation, 0);
    // Only one font was pushed, so a second pop finds nothing and answers false.
    EXPECT_FALSE(Report.PopFont());
}

TEST_F(FontTest, TextWidthIsTheDeviceWidthInUnitsAtTheCurrentZoom)
{
    Report.SetFontHeight(0.15);
    Report.SelectFont();
    const int32_t pixels = Device.Canvas.TextExtent("Hello").cx;
    Report.DeselectFont();
    ASSERT_GT(pixels, 0);
    // The font is no longer selected at this point, so TextWidth has to select it by itself to get
    // the same width.
    EXPECT_DOUBLE_EQ(Report.TextWidth("Hello"), pixels / 600.0);
    EXPECT_DOUBLE_EQ(Report.TextWidth(""), 1 / 600.0); // one device pixel, not 0
    Report.SetUnitKind(ukPoint);
    // With points as the unit the same width in inches is multiplied by 72.
    EXPECT_DOUBLE_EQ(Report.TextWidth("Hello"), pixels / 600.0 * 72);
}

TEST_F(FontTest, TheCursorMovesAlongTheBaselineOfRotatedText)
{
    Report.CursorX = 1;
    Report.CursorY = 5;
    Report.ZoomPercent = 200;
    // The zoom is divided out before the cursor moves: 0.5 / 2 = 0.25, taking X from 1 to 1.25.
    Report.AdvanceCursorX(0.5); // a width measured at zoom 200
    EXPECT_DOUBLE_EQ(Report.CursorX, 1.25);
    EXPECT_DOUBLE_EQ(Report.CursorY, 5);
    Report.ZoomPercent = 100;
    Report.SetRotation(90);
    // Y grows downwards, so text turned by 90 runs up the page and Y goes from 5 to 3. X is
    // compared with a tolerance because the cosine of 90 degrees is not exactly 0 in floating
    // point.
    Report.AdvanceCursorX(2);
    EXPECT_NEAR(Report.CursorX, 1.25, 1e-12);
    EXPECT_DOUBLE_EQ(Report.CursorY, 3);
    Report.SetRotation(-90);
    Report.AdvanceCursorX(1);
    EXPECT_DOUBLE_EQ(Report.CursorY, 4);
}

TEST_F(FontTest, LinePositionsAroundTheBaseline)
{
    Report.CursorY = 2;
    Report.LineAscent = 0.1;
    Report.LineDescent = 0.05;
    Report.LineSpacing = 0.2;
    // Top and bottom are the baseline less the ascent and plus the descent. The line's top is
    // counted from that bottom, 2.05 - 0.2 = 1.85, so it follows the spacing and not the ascent.
    EXPECT_DOUBLE_EQ(Report.TextTopY(), 1.9);
    EXPECT_DOUBLE_EQ(Report.BaselineY(), 2);
    EXPECT_DOUBLE_EQ(Report.TextBottomY(), 2.05);
    EXPECT_DOUBLE_EQ(Report.LineTopY(), 1.85);
}

TEST(FontStateTest, SettersNeedACanvas)
{
    TTestDevice device(600);
    // The test device would still hand out its canvas. Being outside a job is what makes the
    // report refuse.
    device.InJob = false;
    TTestReport report;
    report.RenderDevice = &device;
    EXPECT_THROW(report.SetBold(true), EReportError);
    EXPECT_THROW(report.SelectFont(), EReportError);
}

} // namespace
