/*
 * Draws on a small white bitmap and checks the pixels that result, so the exact coverage of pens,
 * brushes, fills, image transfers and clips is pinned down. A test sets pen, brush or background
 * state on the canvas first, since a drawing call uses the state in force at that moment, and then
 * reads pixels back from the same bitmap. Lines of pixels are compared as strings of '#' and '.',
 * which show shape but not colour; colours are compared pixel by pixel. Surfaces are local to a
 * test or to one pass of a loop, so no pen mode or paint carries over.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/canvas/system_colors.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFF;

// A white 40 x 40 bitmap with its canvas.
struct TSurface {
    // Bitmap has to stay declared before Canvas: members are initialised in declaration order, and
    // the reference below is taken from the finished bitmap.
    TBitmap Bitmap{40, 40};
    TCanvas& Canvas = Bitmap.Canvas();
    TColor At(int x, int y) { return Canvas.Pixel(x, y); }
    // Columns of row y that are not white.
    std::string Row(int y, int from = 0, int to = 40)
    {
        // The range is half-open, so character i of the result stands for column from + i. A red
        // or blue pixel gives '#' just as a black one does.
        std::string s;
        for (int x = from; x < to; ++x)
            s += At(x, y) == clWhite ? '.' : '#';
        return s;
    }
    // The vertical counterpart of Row: character i stands for row from + i of column x, and row to
    // is not read.
    std::string Column(int x, int from = 0, int to = 40)
    {
        std::string s;
        for (int y = from; y < to; ++y)
            s += At(x, y) == clWhite ? '.' : '#';
        return s;
    }
};

// Row 20 lies midway between the top at 5 and the bottom at 35, so the sample crosses just the two
// vertical sides of the outline.
struct TRectCase {
    const char* Name;
    TPenStyle Style;
    int32_t Width;
    const char* Row;  // row 20, columns 0..19, of Rectangle(5, 5, 15, 35) with a clear brush
};

class RasterRectangle : public ::testing::TestWithParam<TRectCase> {};

TEST_P(RasterRectangle, OutlineCoversTheGdiColumns)
{
    TSurface s;
    s.Canvas.Pen.Style = GetParam().Style;
    s.Canvas.Pen.Width = GetParam().Width;
    // A clear brush leaves the interior as it was, so the marks in the row come from the pen
    // alone.
    s.Canvas.Brush.Style = bsClear;
    s.Canvas.Rectangle(5, 5, 15, 35);
    EXPECT_EQ(s.Row(20, 0, 20), GetParam().Row);
}

// The inside frame keeps its whole width between columns 5 and 14: at width 3 it covers 5..7 and
// 12..14, where a solid pen of that width covers 4..6 and 13..15. Width 2 covers 4..5 and 13..14.
const TRectCase kRectCases[] = {
    // Columns 5 and 14 for a one-pixel pen (right edge left out).
    {"Thin", psSolid, 1, ".....#........#....."},
    // Width 3 centred on 5 and 14.
    {"Wide3", psSolid, 3, "....###......###...."},
    // Even widths put the odd pixel outwards at the left, inwards at the right.
    {"Wide2", psSolid, 2, "....##.......##....."},
    {"InsideFrame3", psInsideFrame, 3, ".....###....###....."},
};

// The case name becomes the suffix of the test name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Pens, RasterRectangle, ::testing::ValuesIn(kRectCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(RasterShapes, RectangleFillsInsideAndClearPenShrinksTheFill)
{
    TSurface s;
    s.Canvas.Brush.Color = clBlack;
    s.Canvas.Pen.Style = psClear;
    s.Canvas.Rectangle(5, 5, 15, 35);
    // Without a pen the fill covers columns 5..13 and rows 5..33.
    EXPECT_EQ(s.Row(20, 0, 20), ".....#########......");
    // The bottom edge 35 is left out and the missing pen takes one more row, which leaves 35 - 5 -
    // 1 = 29 filled rows. Across, the same sum gives 15 - 5 - 1 = 9.
    EXPECT_EQ(s.Column(10, 0, 40), ".....#############################......");
    // A second, untouched surface is needed because the first already has paint in row 20. Its pen
    // is still the default one, so neither outline nor fill may appear.
    TSurface z;
    z.Canvas.Brush.Color = clBlack;
    z.Canvas.Rectangle(5, 5, 5, 35);  // zero width draws nothing
    EXPECT_EQ(z.Row(20), std::string(40, '.'));
}

// The end pixel is left out in whichever direction the line runs: rightwards from 2 to 8 covers
// columns 2..7, upwards from 10 to 5 covers rows 10..6.
TEST(RasterShapes, LineLeavesOutItsEndPixel)
{
    TSurface s;
    s.Canvas.MoveTo(2, 3);
    s.Canvas.LineTo(8, 3);
    s.Canvas.MoveTo(3, 10);
    s.Canvas.LineTo(3, 5);
    s.Canvas.MoveTo(20, 20);
    s.Canvas.LineTo(24, 24);
    EXPECT_EQ(s.Row(3, 0, 10), "..######..");
    // Reading starts at row 4 because the horizontal line also crosses column 3, in row 3.
    EXPECT_EQ(s.Column(3, 4, 12), "..#####.");
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.At(20 + i, 20 + i), clBlack) << i;
    EXPECT_EQ(s.At(24, 24), clWhite);
    // The position moves to the full end point although that pixel stays unpainted, so a following
    // LineTo starts by painting it and joined lines have no gap.
    EXPECT_EQ(s.Canvas.PenPos(), (TPoint{24, 24}));
}

// Width 5 around row 20 covers rows 18..22. The string starts at row 15, hence three dots on
// either side. Column 20 is far from both ends, so the shape of the line ends does not matter.
TEST(RasterShapes, WideLineIsCentredOnItsPath)
{
    TSurface s;
    s.Canvas.Pen.Width = 5;
    s.Canvas.MoveTo(10, 20);
    s.Canvas.LineTo(30, 20);
    EXPECT_EQ(s.Column(20, 15, 26), "...#####...");
}

// At width 1 the dotted pen paints three pixels and skips three: columns 0..2 and 6..8 of a line
// that covers 0..11.
TEST(RasterShapes, DashedLineAlternatesAndOpaqueGapsTakeTheBackground)
{
    TSurface s;
    s.Canvas.Pen.Style = psDot;
    s.Canvas.SetBkMode(bkTransparent);
    s.Canvas.MoveTo(0, 1);
    s.Canvas.LineTo(12, 1);
    EXPECT_EQ(s.Row(1, 0, 12), "###...###...");
    s.Canvas.SetBkMode(bkOpaque);
    s.Canvas.SetBkColor(clRed);
    // MoveTo starts the pattern afresh, so column 1 falls in the first dash and column 4 in the
    // first gap, 3..5. Single pixels are read because Row would show black and red alike.
    s.Canvas.MoveTo(0, 2);
    s.Canvas.LineTo(6, 2);
    EXPECT_EQ(s.At(1, 2), clBlack);
    EXPECT_EQ(s.At(4, 2), clRed);
}

// GDI's binary raster operations: R2 code minus one is the truth table,
// bit (P << 1 | D) giving the result for pen bit P and destination bit D.
struct TModeCase {
    TPenMode Mode;
    int R2;
};
// Two codes worked out: pmCopy is 13, and 12 is binary 1100, set at indices 2 and 3 where P is 1,
// so the result is P. pmXor is 7, and 6 is binary 0110, set at indices 1 and 2 where P and D
// differ.
const TModeCase kModes[] = {
    {pmBlack, 1},        {pmWhite, 16},       {pmNop, 11},         {pmNot, 6},
    {pmCopy, 13},        {pmNotCopy, 4},      {pmMergePenNot, 14}, {pmMaskPenNot, 5},
    {pmMergeNotPen, 12}, {pmMaskNotPen, 3},   {pmMerge, 15},       {pmNotMerge, 2},
    {pmMask, 9},         {pmNotMask, 8},      {pmXor, 7},          {pmNotXor, 10},
};

// Works out the expected colour independently of the canvas, one bit at a time. Just the 24 colour
// bits are combined, so the top byte of the result stays zero.
uint32_t TruthTable(int r2, uint32_t p, uint32_t d)
{
    uint32_t out = 0;
    for (int bit = 0; bit < 24; ++bit) {
        // With P = 1 and D = 0 the index is 2; for XOR (6 >> 2) & 1 then gives 1.
        const int index = (((p >> bit) & 1) << 1) | ((d >> bit) & 1);
        out |= uint32_t(((r2 - 1) >> index) & 1) << bit;
    }
    return out;
}

TEST(RasterPenModes, AllSixteenModesFollowTheTruthTable)
{
    const TColor pens[] = {TColor(0x3366CC), clBlack, clWhite};
    const TColor dests[] = {TColor(0x0F0FF0), clWhite, TColor(0x123456)};
    for (const TModeCase& m : kModes)
        for (TColor pen : pens)
            for (TColor dest : dests) {
                // The page is painted with dest while the pen mode is still the default, so the
                // destination bits are known before the mode under test applies.
                TSurface s;
                s.Canvas.Brush.Color = dest;
                s.Canvas.FillRect(Rect(0, 0, 40, 40));
                s.Canvas.Pen.Color = pen;
                s.Canvas.Pen.Mode = m.Mode;
                s.Canvas.MoveTo(5, 5);
                s.Canvas.LineTo(10, 5);
                // The brush of a shape combines the same way.
                s.Canvas.Brush.Color = pen;
                // Without an outline the square covers 20..23 both ways, so pixel (21, 21) shows
                // what the brush did and no pen colour can hide it.
                s.Canvas.Pen.Style = psClear;
                s.Canvas.Rectangle(20, 20, 25, 25);
                const uint32_t want = TruthTable(m.R2, ColorToRGB(pen), ColorToRGB(dest));
                EXPECT_EQ(uint32_t(s.At(7, 5)), want) << "mode " << int(m.Mode) << " pen "
                                                      << std::hex << pen << " dest " << dest;
                EXPECT_EQ(uint32_t(s.At(21, 21)), want) << "brush, mode " << int(m.Mode);
                // Column 12 lies past the end of the line at 10, so it must still show the
                // untouched page.
                EXPECT_EQ(uint32_t(s.At(12, 5)), uint32_t(dest));
            }
}

// XOR with the same value twice gives the first value back: the brush turns 0x4080C0 into 0x4080C0
// ^ 0x0000FF = 0x40803F and then into 0x4080C0 again. Overlapping shapes do no harm, because the
// order of XORs does not change the result.
TEST(RasterPenModes, XorTwiceRestoresAndFocusRectTogglesToo)
{
    TSurface s;
    s.Canvas.Brush.Color = TColor(0x4080C0);
    s.Canvas.FillRect(Rect(0, 0, 40, 40));
    // The reference picture needs its own pixels, which copy() gives it; otherwise it could not be
    // compared with later drawing.
    const QImage before = s.Bitmap.Image().copy();
    s.Canvas.Pen.Mode = pmXor;
    s.Canvas.Pen.Color = TColor(0x00FFFF);
    s.Canvas.Brush.Color = TColor(0x0000FF);
    for (int i = 0; i < 2; ++i) {
        s.Canvas.Ellipse(3, 3, 30, 25);
        s.Canvas.MoveTo(0, 39);
        s.Canvas.LineTo(39, 0);
        s.Canvas.DrawFocusRect(Rect(2, 2, 20, 20));
        // After the first round the picture must differ, or drawing nothing at all would pass as
        // well.
        if (i == 0)
            EXPECT_NE(s.Bitmap.Image(), before);
    }
    EXPECT_EQ(s.Bitmap.Image(), before);
}

struct THatchCase {
    TBrushStyle Style;
    std::vector<const char*> Rows;  // rows 0..7 of columns 0..7
};

// Each style is checked on its own surface, first as the tile at the origin and then as a repeat
// of it.
TEST(RasterBrushes, HatchesAreTheEightByEightPatterns)
{
    const THatchCase cases[] = {
        {bsHorizontal, {"........", "........", "........", "........", "........", "........",
                        "........", "########"}},
        {bsVertical, {"....#...", "....#...", "....#...", "....#...", "....#...", "....#...",
                      "....#...", "....#..."}},
        {bsFDiagonal, {"#.......", ".#......", "..#.....", "...#....", "....#...", ".....#..",
                       "......#.", ".......#"}},
        {bsBDiagonal, {".......#", "......#.", ".....#..", "....#...", "...#....", "..#.....",
                       ".#......", "#......."}},
        {bsCross, {"....#...", "....#...", "....#...", "....#...", "....#...", "....#...",
                   "....#...", "########"}},
        {bsDiagCross, {"#......#", ".#....#.", "..#..#..", "...##...", "...##...", "..#..#..",
                       ".#....#.", "#......#"}},
    };
    for (const THatchCase& c : cases) {
        TSurface s;
        s.Canvas.Brush.Style = c.Style;
        s.Canvas.Brush.Color = clBlack;
        // In transparent mode the gaps keep the white page and read as '.', whatever the
        // background colour is.
        s.Canvas.SetBkMode(bkTransparent);
        // Sixteen pixels each way hold four tiles. The second check below reads the tile that
        // starts at (8, 8), so a period other than 8 in either direction would show.
        s.Canvas.FillRect(Rect(0, 0, 16, 16));
        for (int y = 0; y < 8; ++y) {
            EXPECT_EQ(s.Row(y, 0, 8), c.Rows[y]) << "style " << int(c.Style) << " row " << y;
            EXPECT_EQ(s.Row(y + 8, 8, 16), c.Rows[y]) << "repeats, style " << int(c.Style);
        }
    }
}

TEST(RasterBrushes, OpaqueHatchFillsTheBackgroundAndPatternsTile)
{
    TSurface s;
    s.Canvas.Brush.Style = bsHorizontal;
    s.Canvas.Brush.Color = clBlue;
    s.Canvas.SetBkColor(clRed);
    s.Canvas.FillRect(Rect(0, 0, 8, 8));
    // The horizontal hatch has its line in the last row of the tile, row 7; row 2 is a gap and
    // takes the background colour.
    EXPECT_EQ(s.At(3, 7), clBlue);
    EXPECT_EQ(s.At(3, 2), clRed);

    TBitmap pattern(2, 2);
    // One pixel is set and the other three keep the white of a new bitmap, so a green pixel marks
    // where each tile begins.
    pattern.Canvas().SetPixel(0, 0, clGreen);
    s.Canvas.Brush.Bitmap = &pattern;
    // The corner is even in both directions, so the 2 x 2 tile falls the same way whether it is
    // counted from the canvas origin or from the rectangle.
    s.Canvas.FillRect(Rect(10, 10, 14, 14));
    EXPECT_EQ(s.At(10, 10), clGreen);
    EXPECT_EQ(s.At(12, 12), clGreen);
    EXPECT_EQ(s.At(11, 10), clWhite);
    // The pattern is declared after the surface and is therefore destroyed before it. Taking it
    // out of the brush ends its use while both still exist.
    s.Canvas.Brush.Bitmap = nullptr;
}

TEST(RasterFloodFill, SurfaceAndBorderStyles)
{
    // A black frame from (5, 5) to (14, 14) with a red dot inside.
    auto frame = [](TSurface& s) {
        // The frame needs a clear brush so its inside stays white; the solid blue set at the end
        // is what the flood fill paints with.
        s.Canvas.Brush.Style = bsClear;
        s.Canvas.Rectangle(5, 5, 15, 15);
        s.Canvas.SetPixel(9, 9, clRed);
        s.Canvas.Brush.Style = bsSolid;
        s.Canvas.Brush.Color = clBlue;
    };
    TSurface surface;
    frame(surface);
    // In surface mode the colour argument names what is replaced: the fill spreads through
    // connected white pixels and stops at others.
    surface.Canvas.FloodFill(7, 7, clWhite, fsSurface);
    EXPECT_EQ(surface.At(7, 7), clBlue);
    EXPECT_EQ(surface.At(9, 9), clRed);    // other colour: not part of the surface
    EXPECT_EQ(surface.At(5, 7), clBlack);  // frame kept
    EXPECT_EQ(surface.At(2, 2), clWhite);  // outside not reached

    TSurface border;
    frame(border);
    // In border mode the same argument names the colour that stops the fill, so the red dot no
    // longer counts as an obstacle.
    border.Canvas.FloodFill(7, 7, clBlack, fsBorder);
    EXPECT_EQ(border.At(7, 7), clBlue);
    EXPECT_EQ(border.At(9, 9), clBlue);  // anything but the border colour is filled
    EXPECT_EQ(border.At(5, 7), clBlack);
    EXPECT_EQ(border.At(2, 2), clWhite);

    TSurface none;
    frame(none);
    none.Canvas.FloodFill(7, 7, clRed, fsSurface);  // the start pixel is not red
    EXPECT_EQ(none.At(7, 7), clWhite);
}

TEST(RasterImages, StretchWithAndCombinesAndCopyReplaces)
{
    // Source: 2 x 1, black then white.
    QImage source(2, 1, QImage::Format_RGB32);
    source.setPixel(0, 0, 0xFF000000);
    source.setPixel(1, 0, 0xFFFFFFFF);
    TSurface s;
    s.Canvas.Brush.Color = TColor(0x3070B0);
    s.Canvas.FillRect(Rect(0, 0, 40, 40));
    // Two source pixels over 20 columns give ten each: x = 5 falls in the black half and x = 15 in
    // the white one.
    s.Canvas.StretchDib(Rect(0, 0, 20, 10), source, Rect(0, 0, 2, 1), SRCAND);
    EXPECT_EQ(s.At(5, 5), clBlack);            // black AND anything = black
    EXPECT_EQ(s.At(15, 5), TColor(0x3070B0));  // white AND page = page
    EXPECT_EQ(s.At(25, 5), TColor(0x3070B0));  // outside the destination
    s.Canvas.StretchDib(Rect(0, 20, 20, 30), source, Rect(0, 0, 2, 1), SRCCOPY);
    EXPECT_EQ(s.At(15, 25), clWhite);
    // A right-to-left destination mirrors.
    s.Canvas.StretchDib(Rect(20, 30, 0, 40), source, Rect(0, 0, 2, 1), SRCCOPY);
    // With left = 20 and right = 0 the first source pixel, black, lands on columns 10..19 and the
    // white one on 0..9.
    EXPECT_EQ(s.At(2, 35), clWhite);
    EXPECT_EQ(s.At(18, 35), clBlack);
}

TEST(RasterImages, BrushCopyPaintsTheKeyColourWithTheBrush)
{
    TBitmap source(2, 1);
    // The right pixel is left at the white of a new bitmap, which is the key colour passed to
    // BrushCopy.
    source.Canvas().SetPixel(0, 0, clRed);
    TSurface s;
    s.Canvas.Brush.Color = clGreen;
    s.Canvas.BrushCopy(Rect(0, 0, 4, 2), source, Rect(0, 0, 2, 1), clWhite);
    // Each source pixel covers two columns and both rows, so (0, 0) shows the red one and (3, 1)
    // the keyed one.
    EXPECT_EQ(s.At(0, 0), clRed);
    EXPECT_EQ(s.At(3, 1), clGreen);
}

TEST(RasterImages, CopyRectReadsAnotherCanvas)
{
    TSurface from, to;
    from.Canvas.SetPixel(3, 4, clRed);
    to.Canvas.CopyRect(Rect(10, 10, 20, 20), from.Canvas, Rect(0, 0, 10, 10));
    // Both rectangles are 10 x 10, so nothing is scaled and (3, 4) moves by the destination origin
    // to (13, 14).
    EXPECT_EQ(to.At(13, 14), clRed);
    EXPECT_EQ(to.At(12, 14), clWhite);
}

TEST(RasterMonochrome, ColoursReduceToBlackAndWhite)
{
    TBitmap mono(10, 10);
    mono.SetMonochrome(true);
    TCanvas& c = mono.Canvas();
    c.Brush.Color = clRed;  // dark: black
    c.FillRect(Rect(0, 0, 5, 10));
    c.Brush.Color = TColor(0x00FFFF);  // yellow, light: white
    c.FillRect(Rect(5, 0, 10, 10));
    // Pixel returns the reduced colour that the bitmap holds, not the colour the brush was given.
    EXPECT_EQ(c.Pixel(2, 2), clBlack);
    EXPECT_EQ(c.Pixel(7, 2), clWhite);
}

TEST(RasterClip, DrawingStaysInsideTheClip)
{
    TSurface s;
    // The right and bottom edges of the clip are left out, so columns 10..19 can be painted. Row
    // 12 crosses the clip and row 30 lies below it.
    s.Canvas.SetClipRect(Rect(10, 10, 20, 20));
    s.Canvas.Brush.Color = clBlack;
    s.Canvas.FillRect(Rect(0, 0, 40, 40));
    s.Canvas.MoveTo(0, 15);
    s.Canvas.LineTo(40, 15);
    EXPECT_EQ(s.Row(12), std::string(10, '.') + std::string(10, '#') + std::string(20, '.'));
    EXPECT_EQ(s.Row(30), std::string(40, '.'));
}

// What matters most is that these calls return in reasonable time and without overflow; the width
// of the largest rectangle, INT32_MAX - INT32_MIN = 4294967295, does not fit in 32 signed bits.
TEST(RasterRobustness, HugeCoordinatesAndWidthsStayBounded)
{
    TSurface s;
    s.Canvas.Pen.Width = 1 << 30;
    s.Canvas.MoveTo(INT32_MIN, INT32_MIN);
    s.Canvas.LineTo(INT32_MAX, INT32_MAX);
    s.Canvas.Pen.Width = 1;
    s.Canvas.MoveTo(INT32_MIN, 5);
    s.Canvas.LineTo(INT32_MAX, 5);
    s.Canvas.Rectangle(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    s.Canvas.Ellipse(-2000000000, -2000000000, 2000000000, 2000000000);
    QImage tiny(1, 1, QImage::Format_RGB32);
    s.Canvas.StretchDib(Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX), tiny, Rect(0, 0, 1, 1),
                        SRCCOPY);
    // Shapes whose corners saturate to the extreme pixels, and far text.
    s.Canvas.RoundRect(INT32_MIN, 1, INT32_MIN, 5, 3, 3);
    s.Canvas.Arc(INT32_MIN, INT32_MIN, INT32_MIN, 4, 0, 0, 1, 1);
    s.Canvas.Pie(INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN, 0, 0, 1, 1);
    s.Canvas.Brush.Style = bsCross;
    s.Canvas.FillRect(Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    s.Canvas.TextOut(INT32_MAX, INT32_MAX, "far away");
    s.Canvas.TextOut(INT32_MIN, INT32_MIN, "far away");
    const TRect box = Rect(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
    s.Canvas.ExtTextOut(0, 0, ETO_CLIPPED | ETO_OPAQUE, &box, "x");
    // Both this start point and the pixel below lie off the 40 x 40 bitmap, so neither may disturb
    // the background that the opaque text box left.
    s.Canvas.FloodFill(INT32_MIN, 0, clWhite, fsSurface);
    s.Canvas.SetPixel(INT32_MAX, INT32_MIN, clRed);
    EXPECT_EQ(s.At(20, 5), TColor(0xFFFFFF)) << "the opaque text box was filled last";
}

}  // namespace
