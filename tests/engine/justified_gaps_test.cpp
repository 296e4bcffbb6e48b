// The gaps of justified text are painted as spaces would be, without their
// glyphs: through the engine, DrawSpacesAt leaves exactly the pixels of
// DrawTextAt with the same spaces, on every row the font state chooses, at
// several zooms, on both backgrounds, with underline and strike-out.
#include <gtest/gtest.h>

#include <QImage>
#include <string>

#include "devices/render_device.h"
#include "engine/base_report_fixture.h"
#include "engine/canvas_report.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"

namespace {

class TPageReport : public TCanvasReport {
public:
    TOutputKind OutputKind() const override { return okPreview; }
    void Start() override {}
    void Finish() override {}
    void Execute() override {}
};

struct TGapCase {
    double Zoom;
    uint8_t BackMode;
    bool Underline;
    bool StrikeOut;
    int16_t Rotation;
    bool Superscript;
    TVerticalAnchor Anchor;
};

// One run of spaces drawn through a report onto a page with a coloured
// ground; spaces: the engine's gap painting, otherwise a text of spaces.
QImage DrawnGap(const TGapCase& c, uint32_t align, int32_t count, bool spaces)
{
    TBitmap page(700, 300);
    page.Canvas().Brush.Color = static_cast<TColor>(0x40C0A0);
    page.Canvas().FillRect(TRect{0, 0, 700, 300});
    page.Canvas().Font.SetPixelsPerInch(96);
    TRPRenderDevice device;
    device.SetTargetCanvas(&page.Canvas());
    TPageReport report;
    report.RenderDevice = &device;
    report.PixelsPerInchX = report.PixelsPerInchY = 96;
    report.ZoomPercent = c.Zoom;
    report.Printing = 1;
    report.Aborted = 0;
    report.CursorY = 1.5;
    report.SetFontName("Times New Roman");
    report.SetFontHeight(14.0 / 72);
    report.SetFontColor(0x203040);
    report.SetUnderline(c.Underline);
    report.SetStrikeOut(c.StrikeOut);
    report.SetRotation(c.Rotation);
    report.SetSuperscript(c.Superscript);
    report.SetVerticalAnchor(c.Anchor);
    report.SetTextBackMode(c.BackMode);
    page.Canvas().SetBkColor(static_cast<TColor>(0xF0E0D0));
    if (spaces)
        report.DrawSpacesAt(count, align, 1.25);
    else
        report.DrawTextAt(std::string(size_t(count), ' '), align, 1.25);
    report.Printing = 0;
    report.ClearFontCache();
    return page.Image().convertToFormat(QImage::Format_RGB32);
}

TEST(JustifiedGaps, SpacesPaintedThroughTheEngineMatchSpacesSetAsText)
{
    const TGapCase cases[] = {
        {100, 1, false, false, 0, false, vaBaseline},  {100, 0, true, false, 0, false, vaBaseline},
        {50, 1, true, true, 0, false, vaTop},          {175, 0, false, true, 0, false, vaBottom},
        {175, 1, true, false, 0, true, vaBaseline},    {100, 1, false, false, 90, false, vaBaseline},
        {100, 0, true, true, 30, false, vaBaseline},   {50, 1, true, false, 330, false, vaTop},
        {100, 0, false, false, 0, false, vaBaseline},
    };
    int shown = 0;
    for (const TGapCase& c : cases)
        for (uint32_t align : {uint32_t(TA_LEFT), uint32_t(TA_RIGHT)})
            for (int32_t count : {1, 9}) {
                const QImage text = DrawnGap(c, align, count, false);
                EXPECT_EQ(DrawnGap(c, align, count, true), text)
                    << "zoom " << c.Zoom << " mode " << int(c.BackMode) << " underline "
                    << c.Underline << " strike-out " << c.StrikeOut << " rotation "
                    << c.Rotation << " align " << int(align) << " x" << count;
                shown += text != DrawnGap(c, align, 0, false);
            }
    // Everything but the transparent runs without lines painted something.
    EXPECT_EQ(shown, 8 * 2 * 2);
}

}  // namespace
