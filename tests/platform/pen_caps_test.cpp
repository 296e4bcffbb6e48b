#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <functional>
#include <memory>
#include <string>

#include "platform/canvas/canvas.h"
#include "support/metafile_writer.h"

namespace {

using TDraw = std::function<void(TCanvas&)>;

// Draws on a white 160 x 160 image through the raster sink, or through the
// vector sink with a painter on an image (so its pixels can be probed).
QImage Draw(bool vector, const TDraw& draw)
{
    QImage image(160, 160, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (vector) {
        QPainter painter(&image);
        auto canvas = MakeVectorCanvas(painter);
        draw(*canvas);
    } else {
        auto canvas = MakeRasterCanvas(image);
        draw(*canvas);
    }
    return image;
}

bool Ink(const QImage& image, int x, int y)
{
    return (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
}

// Leftmost and rightmost inked column of a row.
std::pair<int, int> RowExtent(const QImage& image, int y)
{
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x)
        if (Ink(image, x, y)) {
            if (left < 0)
                left = x;
            right = x;
        }
    return {left, right};
}

struct TCapCase {
    const char* Name;
    bool Vector;
    TPenEndCap Cap;
    int Left, Right;  // inked columns of the centre row
    bool CornerRow;   // whether a row 4 pixels off the centre reaches column 6
};

class PenEndCaps : public ::testing::TestWithParam<TCapCase> {};

// A 10-pixel line from (20, 40) to (60, 40), centred on the pixel centres:
// flat ends stop at the end points, round and square ones reach half the
// width beyond them; only the square end fills its corners. (Pixels whose
// centre lies exactly on the outline count on the right, not the left.)
TEST_P(PenEndCaps, WideLineEndsByItsCap)
{
    const TCapCase& c = GetParam();
    const QImage image = Draw(c.Vector, [&](TCanvas& canvas) {
        canvas.Pen.Width = 10;
        canvas.Pen.EndCap = c.Cap;
        canvas.MoveTo(20, 40);
        canvas.LineTo(60, 40);
    });
    const auto [left, right] = RowExtent(image, 40);
    EXPECT_NEAR(left, c.Left, c.Vector ? 1 : 0);
    EXPECT_NEAR(right, c.Right, c.Vector ? 1 : 0);
    EXPECT_EQ(Ink(image, 16, 36), c.CornerRow);
}

INSTANTIATE_TEST_SUITE_P(
    Sinks, PenEndCaps,
    ::testing::Values(TCapCase{"RasterRound", false, pecRound, 16, 64, false},
                      TCapCase{"RasterSquare", false, pecSquare, 16, 65, true},
                      TCapCase{"RasterFlat", false, pecFlat, 21, 60, false},
                      TCapCase{"VectorRound", true, pecRound, 16, 64, false},
                      TCapCase{"VectorSquare", true, pecSquare, 16, 65, true},
                      TCapCase{"VectorFlat", true, pecFlat, 21, 60, false}),
    [](const auto& info) { return std::string(info.param.Name); });

struct TJoinCase {
    const char* Name;
    bool Vector;
    TPenJoin Join;
    bool Tip;     // the outer corner pixel (64, 56)
    bool Middle;  // (63, 57), inside a round join, beyond a bevel
};

class PenJoins : public ::testing::TestWithParam<TJoinCase> {};

// A 10-pixel polyline turning down at (60, 60): a miter fills the outer
// corner, a round join cuts it on a circle, a bevel straight across.
TEST_P(PenJoins, CornerTakesTheJoin)
{
    const TJoinCase& c = GetParam();
    const QImage image = Draw(c.Vector, [&](TCanvas& canvas) {
        canvas.Pen.Width = 10;
        canvas.Pen.Join = c.Join;
        const TPoint points[3] = {{20, 60}, {60, 60}, {60, 100}};
        canvas.Polyline(points);
    });
    EXPECT_EQ(Ink(image, 64, 56), c.Tip);
    EXPECT_EQ(Ink(image, 63, 57), c.Middle);
    EXPECT_TRUE(Ink(image, 60, 60));
    EXPECT_FALSE(Ink(image, 66, 54));  // past every join
}

INSTANTIATE_TEST_SUITE_P(
    Sinks, PenJoins,
    ::testing::Values(TJoinCase{"RasterRound", false, pjRound, false, true},
                      TJoinCase{"RasterBevel", false, pjBevel, false, false},
                      TJoinCase{"RasterMiter", false, pjMiter, true, true},
                      TJoinCase{"VectorRound", true, pjRound, false, true},
                      TJoinCase{"VectorBevel", true, pjBevel, false, false},
                      TJoinCase{"VectorMiter", true, pjMiter, true, true}),
    [](const auto& info) { return std::string(info.param.Name); });

// A nearly reversing miter is cut at the device's miter limit instead of
// shooting far past the corner.
TEST(PenJoins, SharpMiterStopsAtTheLimit)
{
    const QImage image = Draw(false, [](TCanvas& canvas) {
        canvas.Pen.Width = 6;
        canvas.Pen.Join = pjMiter;
        const TPoint points[3] = {{10, 80}, {100, 80}, {10, 84}};
        canvas.Polyline(points);
    });
    EXPECT_TRUE(Ink(image, 102, 81));
    EXPECT_FALSE(Ink(image, 140, 81));
}

using P = TMetafileWriter::TPayload;

// An extended pen: geometric with its cap and join, or cosmetic.
P ExtPen(uint32_t index, uint32_t style, uint32_t width)
{
    return P().U32(index).U32(0).U32(0).U32(0).U32(0).U32(style).U32(width).U32(0).U32(0x0000FF)
        .U32(0).U32(0);
}

// Geometric extended pens pass their end cap and join on; an ordinary pen
// with the same bits, and a cosmetic extended pen, stay round.
TEST(EmfPens, ExtendedGeometricPensCarryCapAndJoin)
{
    constexpr uint32_t kGeometric = 0x10000, kFlat = 0x200, kSquare = 0x100, kMiter = 0x2000,
                       kBevel = 0x1000;
    constexpr uint32_t kEmrExtCreatePen = 95;
    TMetafileWriter w = TMetafileWriter::Emf(Rect(0, 0, 2540, 2540));
    w.Record(kEmrExtCreatePen, ExtPen(1, kGeometric | kFlat | kMiter, 4));
    w.Record(kEmrExtCreatePen, ExtPen(2, kGeometric | kSquare | kBevel, 4));
    w.Record(kEmrExtCreatePen, ExtPen(3, kFlat | kMiter, 1));  // cosmetic
    w.Record(kEmrCreatePen, P().U32(4).U32(kFlat | kMiter).I32(4).I32(0).U32(0x0000FF));
    for (uint32_t pen = 1; pen <= 4; ++pen) {
        w.Record(kEmrSelectObject, P().U32(pen));
        w.Record(kEmrMoveToEx, P().I32(10).I32(10));
        w.Record(kEmrLineTo, P().I32(50).I32(10));
    }
    const std::string trace = MetafileTrace(w.Finish(), Rect(0, 0, 100, 100), true);
    EXPECT_EQ(trace,
              "Polyline((10, 10), (50, 10)) pen=#ff0000/0/4/4/flat/miter\n"
              "Polyline((10, 10), (50, 10)) pen=#ff0000/0/4/4/square/bevel\n"
              "Polyline((10, 10), (50, 10)) pen=#ff0000/0/4/1\n"
              "Polyline((10, 10), (50, 10)) pen=#ff0000/0/4/4\n");
}

}  // namespace
