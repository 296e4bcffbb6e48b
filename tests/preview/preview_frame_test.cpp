// The frame around a preview page: rulers, ticks, labels, shadow and grid,
// read back from the page bitmap of blank letter pages at 96 pixels per
// inch and zoom 100.
#include <cmath>

#include "platform/base/rounding.h"
#include "preview/preview_fixture.h"

namespace {

constexpr TColor Green = 0x00FF00; // the scroll box's colour in these tests

class PreviewFrameTest : public PreviewTest {
protected:
    void Show(TRulerType ruler, int32_t shadow = 0)
    {
        THeadlessScrollBoxSettings settings;
        settings.Color = Green;
        Open(BlankPages(1), settings);
        Preview->RulerType = ruler;
        Preview->SetShadowDepth(shadow);
        Preview->Start();
    }
    bool Dark(int x, int y) const { return qRed(Preview->PageBitmap()->Image().pixel(x, y)) < 128; }
};

TEST_F(PreviewFrameTest, PlainPageIsWhiteWithAnOutline)
{
    Show(rtNone);
    for (auto [x, y] : {std::pair{0, 0}, {815, 0}, {0, 1055}, {815, 1055}, {400, 0}, {0, 500}})
        EXPECT_EQ(Pixel(x, y), Black) << x << "," << y;
    for (auto [x, y] : {std::pair{1, 1}, {814, 1054}, {408, 528}})
        EXPECT_EQ(Pixel(x, y), White) << x << "," << y;
}

TEST_F(PreviewFrameTest, CentimetreRulersOnBothSides)
{
    Show(rtBothCm);
    ASSERT_EQ(Preview->PageBitmap()->Width(), 836);
    // The silver corner, the bands and the page from (20, 20).
    EXPECT_EQ(Pixel(0, 0), Silver);
    EXPECT_EQ(Pixel(19, 19), Silver);
    EXPECT_EQ(Pixel(10, 30), Yellow);
    EXPECT_EQ(Pixel(0, 30), Black);
    EXPECT_EQ(Pixel(30, 0), Black);
    EXPECT_EQ(Pixel(20, 20), Black);
    EXPECT_EQ(Pixel(21, 21), White);

    // Ticks every 3.78 pixels: a millimetre, 96 / 25.4.
    const double step = 96 / 25.4;
    double at = 20 + step;
    for (int k = 1; k <= 30; ++k, at += step) {
        const int p = Round(at);
        const int length = k % 10 == 0 ? 18 : k % 5 == 0 ? 15 : 5;
        // A line from the band's edge (20) up to 20 - length + 1, that end left out.
        const int top = 20 - length + 2;
        EXPECT_EQ(Pixel(p, top), Black) << "horizontal tick " << k;
        EXPECT_EQ(Pixel(p, top - 1), Yellow) << "horizontal tick " << k;
        EXPECT_EQ(Pixel(p + 1, 19), Yellow) << "beside horizontal tick " << k;
        EXPECT_EQ(Pixel(top, p), Black) << "vertical tick " << k;
        EXPECT_EQ(Pixel(top - 1, p), Yellow) << "vertical tick " << k;
        EXPECT_EQ(Pixel(19, p + 1), Yellow) << "beside vertical tick " << k;
    }

    // Labels only left of (and above) the 18-pixel ticks.
    auto darkIn = [&](int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (Dark(x, y))
                    return true;
        return false;
    };
    const int cm1 = Round(20 + 10 * step), cm2 = Round(20 + 20 * step);
    EXPECT_TRUE(darkIn(cm1 - 10, 0 + 1, cm1 - 2, 12)) << "the label 1 on top";
    EXPECT_TRUE(darkIn(cm2 - 10, 0 + 1, cm2 - 2, 12)) << "the label 2 on top";
    EXPECT_FALSE(darkIn(22, 1, cm1 - 12, 5)) << "no label before the first centimetre";
    EXPECT_TRUE(darkIn(2, cm1 - 12, 12, cm1 - 2)) << "the label 1 on the left";
    EXPECT_FALSE(darkIn(1, 22, 5, cm1 - 14)) << "no label before the first centimetre";
}

TEST_F(PreviewFrameTest, InchRulerTickLengths)
{
    Show(rtHorizIn);
    ASSERT_EQ(Preview->PageBitmap()->Width(), 816);
    ASSERT_EQ(Preview->PageBitmap()->Height(), 1076);
    const int lengths[] = {5, 10, 5, 15, 5, 10, 5, 18};
    for (int k = 1; k <= 24; ++k) {
        const int x = 12 * k;
        const int top = 20 - lengths[(k - 1) % 8] + 2;
        EXPECT_EQ(Pixel(x, top), Black) << "tick " << k;
        EXPECT_EQ(Pixel(x, top - 1), Yellow) << "tick " << k;
        EXPECT_EQ(Pixel(x + 1, 19), Yellow) << "beside tick " << k;
    }
    // A label every 96 pixels, no left band and no corner.
    EXPECT_TRUE(Dark(96 - 4, 5) || Dark(96 - 5, 5) || Dark(96 - 4, 4) || Dark(96 - 3, 6));
    EXPECT_EQ(Pixel(5, 5), Yellow);
    EXPECT_EQ(Pixel(0, 100), Black);
    EXPECT_EQ(Pixel(1, 100), White);
    EXPECT_EQ(Preview->DeviceOffsetX, 0);
}

TEST_F(PreviewFrameTest, ShadowBesideAndBelowThePageAndBands)
{
    Show(rtBothIn, 5);
    const int W = 841, H = 1081;
    ASSERT_EQ(Preview->PageBitmap()->Width(), W);
    ASSERT_EQ(Preview->PageBitmap()->Height(), H);
    const uint32_t background = 0x00FF00;
    struct { int x, y; uint32_t colour; const char* what; } cases[] = {
        {W - 3, 4, background, "top-right corner"},
        {W - 5, 0, background, "top-right corner"},
        {W - 3, 5, Black, "right shadow from row 5"},
        {W - 3, 10, Black, "right shadow beside the top band"},
        {W - 3, 500, Black, "right shadow beside the page"},
        {W - 1, H - 1, Black, "shadow corner"},
        {4, H - 3, background, "bottom-left corner"},
        {0, H - 5, background, "bottom-left corner"},
        {5, H - 3, Black, "bottom shadow from column 5"},
        {10, H - 3, Black, "bottom shadow below the left band"},
        {500, H - 3, Black, "bottom shadow below the page"},
        {W - 6, 500, Black, "page outline"},
        {W - 7, 500, White, "page"},
        {500, H - 7, White, "page"},
        {10, 505, Yellow, "left band"},
        {500, 1, Yellow, "top band"},
        {10, 10, Silver, "corner"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Pixel(c.x, c.y), c.colour) << c.what << " at " << c.x << "," << c.y;
}

TEST_F(PreviewFrameTest, OneCentimetreGrid)
{
    Open(BlankPages(1));
    TPen pen;
    pen.Color = 0x808080;
    Preview->SetGridPen(pen);
    Preview->GridHoriz = Preview->GridVert = 0.3937;
    Preview->Start();
    const uint32_t grey = 0x808080;
    // Rows and columns of grid lines along a line that crosses none.
    std::vector<int> rows, columns;
    for (int y = 0; y < 1056; ++y)
        if (Pixel(500, y) == grey)
            rows.push_back(y);
    for (int x = 0; x < 816; ++x)
        if (Pixel(x, 500) == grey)
            columns.push_back(x);
    ASSERT_EQ(rows.size(), 27u);
    ASSERT_EQ(columns.size(), 21u);
    EXPECT_EQ(rows[0], 38); // 37.8 inside the page's top edge
    EXPECT_EQ(columns[0], 38);
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_NEAR(rows[i] - rows[i - 1], 37.8, 1);
    EXPECT_NEAR(rows.back(), 27 * 37.795, 1);
    // From one pixel inside the outline to just before the other.
    EXPECT_EQ(Pixel(1, 38), grey);
    EXPECT_EQ(Pixel(814, 38), grey);
    EXPECT_EQ(Pixel(0, 38), Black);
    EXPECT_EQ(Pixel(815, 38), Black);
    EXPECT_EQ(Pixel(38, 1), grey);
    EXPECT_EQ(Pixel(38, 1054), grey);
    EXPECT_EQ(Pixel(38, 1055), Black);
}

TEST_F(PreviewFrameTest, GridStepFollowsTheZoomAndTheRulers)
{
    Open(BlankPages(1));
    Preview->GridHoriz = 1;
    Preview->RulerType = rtBothCm;
    Preview->Start();
    Preview->SetZoomFactor(50);
    // 48 pixels an inch, from the page's top at row 20.
    EXPECT_EQ(Pixel(300, 20 + 48), Black);
    EXPECT_EQ(Pixel(300, 20 + 47), White);
    EXPECT_EQ(Pixel(300, 20 + 96), Black);
    EXPECT_EQ(Pixel(21, 20 + 48), Black);
    EXPECT_EQ(Pixel(20 + 407, 20 + 48), Black); // the outline
    EXPECT_EQ(Pixel(20 + 406, 20 + 48), Black);
    EXPECT_EQ(Pixel(20 + 406, 20 + 49), White);
}

} // namespace

namespace {

// The rulers' label font does not reach a page that sets only part of its
// font: the page looks the same with and without rulers, shifted by them.
TEST_F(PreviewTest, RulersLeaveThePageFontAlone)
{
    TRelFile file;
    for (int n = 0; n < 2; ++n) {
        TRelBuffer& page = file.AddPage().Commands;
        page.Command("Bold", {{"On", int64_t{1}}});
        page.Command("DrawTextLeft", {{"Y", 1.0}, {"Text", std::string("Wide bold text")}, {"X", 1.0}});
    }
    Start(file);
    Preview->NextPage();
    const QImage plain = Picture().copy(0, 0, 400, 150);
    Preview->RulerType = rtBothIn;
    Preview->PrevPage();
    Preview->NextPage();
    EXPECT_EQ(Picture().copy(20, 20, 400, 150), plain);
}

} // namespace

namespace {

// The ruler bands of a redraw look like those of a first draw, whatever
// text state the page drawn before left on the canvas: right and baseline
// alignment, a rotated coloured font, an opaque text background.
TEST_F(PreviewTest, RulerLabelsOfARedrawMatchAFirstDraw)
{
    TRelFile file = BlankPages(1);
    TRelBuffer& page = file.Pages[0].Commands;
    page.Command("Font", {{"Name", std::string("Times New Roman")}, {"Color", int64_t{0x0000C0}},
                          {"Pitch", int64_t{0}}, {"Charset", int64_t{1}}, {"Height", 0.3},
                          {"Bold", int64_t{1}}, {"Italic", int64_t{1}}, {"Underline", int64_t{0}},
                          {"StrikeOut", int64_t{0}}, {"Rotation", int64_t{30}}});
    page.Command("TextBackMode", {{"Mode", int64_t{1}}});
    page.Command("DrawTextRight", {{"Y", 5.0}, {"Text", std::string("Right")}, {"X", 6.0}});
    Start(BlankPages(1));
    Preview->RulerType = rtBothCm;
    Preview->RedrawPage();
    const QImage first = Preview->PageBitmap()->Image().copy();

    Start(file);
    Preview->RulerType = rtBothCm;
    Preview->RedrawPage();
    const QImage redrawn = Preview->PageBitmap()->Image();
    ASSERT_EQ(redrawn.size(), first.size());
    auto differing = [&](int x1, int y1, int x2, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = x1; x < x2; ++x)
                n += redrawn.pixel(x, y) != first.pixel(x, y);
        return n;
    };
    EXPECT_EQ(differing(0, 0, first.width(), 20), 0) << "pixels of the top band";
    EXPECT_EQ(differing(0, 0, 20, first.height()), 0) << "pixels of the left band";
}

} // namespace

// At the smallest zooms the centimetre labels are closer than their width:
// those that would run into the one before are left out, so the labels on
// the band stay apart, and the first of them is still there.
TEST_F(PreviewFrameTest, RulerLabelsThatWouldTouchAreLeftOut)
{
    for (const double zoom : {10.0, 15.0, 25.0}) {
        THeadlessScrollBoxSettings settings;
        settings.Color = Green;
        Open(BlankPages(1), settings);
        Preview->RulerType = rtBothCm;
        Preview->SetZoomFactor(zoom);
        Preview->Start();
        // The rows between the band's edge and the longest ticks hold
        // only label ink.
        const int width = Preview->PageBitmap()->Width();
        int longest = 0, run = 0, runs = 0;
        for (int x = 20; x < width; ++x) {
            bool ink = false;
            for (int y = 1; y < 4; ++y)
                ink = ink || Dark(x, y);
            runs += ink && run == 0;
            run = ink ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_GE(runs, 2) << zoom;
        EXPECT_LT(longest, 16) << "labels run into each other at zoom " << zoom;
        // Down the left band likewise: columns 0..3 are label ink only.
        const int height = Preview->PageBitmap()->Height();
        longest = run = 0;
        for (int y = 20; y < height; ++y) {
            bool ink = false;
            for (int x = 2; x < 6; ++x)
                ink = ink || Dark(x, y);
            run = ink ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        EXPECT_LT(longest, 16) << "labels run into each other at zoom " << zoom;
        Preview->Finish();
    }
}
