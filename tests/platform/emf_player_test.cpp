/*
 * Builds small enhanced metafiles record by record and plays them, either into a text trace of the
 * canvas calls or into a 100 x 100 picture. Traces check exact coordinates and state, pictures
 * check what cannot be read from a call, such as fills, clips, bitmaps and text. A test writes
 * state records first and drawing records after them, because a record works on the state its
 * predecessors left. Finish closes the file and yields the bytes to play. Many records carry
 * offsets counted from their own start, including the eight bytes of type and size that the
 * payload leaves out, so a change of layout means recounting them.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "support/metafile_writer.h"

using P = TMetafileWriter::TPayload;

namespace {

// A reference device of 1000 x 1000 pixels measuring 254 mm: 100 pixels
// per inch. The frame is one inch square, so on a 100 x 100 destination a
// logical unit of MM_TEXT is one pixel.
TMetafileWriter Emf()
{
    // The frame is given in hundredths of a millimetre: 2540 is 25.4 mm, one inch, which makes 100
    // pixels of the reference device.
    return TMetafileWriter::Emf(Rect(0, 0, 2540, 2540));
}

P Xy(int32_t x, int32_t y) { return P().I32(x).I32(y); }
P Box(int32_t l, int32_t t, int32_t r, int32_t b) { return P().Rect32(Rect(l, t, r, b)); }
// Lays out the body shared by the 16-bit point records: an empty bounding box, a 32-bit count,
// then the points. Coordinates are cut to 16 bits, so they must lie within -32768..32767.
P Points16(const std::vector<TPoint>& pts)
{
    P p;
    p.Rect32(TRect{}).U32(static_cast<uint32_t>(pts.size()));
    for (TPoint q : pts)
        p.I16(int16_t(q.X)).I16(int16_t(q.Y));
    return p;
}

// A threshold rather than pure black allows for smoothed edges. Saturated red and blue count as
// dark too: qGray weighs red by 11/32, so pure red gives 87.
bool Dark(QRgb c) { return qGray(c) < 100; }
// The top byte is masked off because it is not part of the colour.
bool White(QRgb c) { return (c & 0xFFFFFF) == 0xFFFFFF; }

// Bounding box of the non-white pixels (empty when there are none).
QRect Ink(const QImage& image)
{
    // A default QRect is null, and uniting a null rectangle with another gives the other, so the
    // first inked pixel starts the box.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!White(image.pixel(x, y)))
                box = box.united(QRect(x, y, 1, 1));
    return box;
}

// An object number with the top bit set names a built-in object instead of a slot in the file's
// own table.
constexpr uint32_t kStock = 0x80000000;
constexpr uint32_t kBlackBrush = kStock | 4, kNullBrush = kStock | 5, kNullPen = kStock | 8;

}  // namespace

TEST(EmfPlayer, MappingModesWindowsAndViewportsScaleOntoTheFrame)
{
    // The setup records run before a single rectangle, whose traced corners show the mapping from
    // logical units to the destination.
    struct Case {
        const char* name;
        std::vector<std::pair<uint32_t, P>> setup;
        TRect rect;
        TRect dest;
        std::string expected;
    };
    // The fixed modes have y pointing up, hence the negative bottoms. One inch is 254 units of 0.1
    // mm, 2540 of 0.01 mm, 100 of 0.01 inch, 1000 of 0.001 inch or 1440 twips, and gives 100
    // pixels. In the isotropic case the 200 x 100 viewport shrinks to 100 x 100 so both axes scale
    // alike, and 50 units stay 50 pixels. A window origin is subtracted, 20 - 10 = 10, and a
    // viewport origin is added, 10 + 5 = 15.
    const Case cases[] = {
        {"text", {}, Rect(10, 20, 50, 60), Rect(0, 0, 100, 100), "Rectangle(10, 20, 50, 60)"},
        {"text on a twice larger destination", {}, Rect(10, 20, 50, 60), Rect(0, 0, 200, 200),
         "Rectangle(20, 40, 100, 120)"},
        {"destination offset", {}, Rect(10, 20, 50, 60), Rect(5, 7, 105, 107),
         "Rectangle(15, 27, 55, 67)"},
        {"window origin", {{kEmrSetWindowOrgEx, Xy(10, 10)}}, Rect(10, 20, 50, 60),
         Rect(0, 0, 100, 100), "Rectangle(0, 10, 40, 50)"},
        {"viewport origin", {{kEmrSetViewportOrgEx, Xy(5, 5)}}, Rect(10, 20, 50, 60),
         Rect(0, 0, 100, 100), "Rectangle(15, 25, 55, 65)"},
        {"window extent ignored in MM_TEXT", {{kEmrSetWindowExtEx, Xy(200, 200)}},
         Rect(10, 20, 50, 60), Rect(0, 0, 100, 100), "Rectangle(10, 20, 50, 60)"},
        {"lometric", {{kEmrSetMapMode, P().U32(2)}}, Rect(0, 0, 254, -254), Rect(0, 0, 100, 100),
         "Rectangle(0, 0, 100, 100)"},
        {"himetric", {{kEmrSetMapMode, P().U32(3)}}, Rect(0, 0, 2540, -1270),
         Rect(0, 0, 100, 100), "Rectangle(0, 0, 100, 50)"},
        {"loenglish", {{kEmrSetMapMode, P().U32(4)}}, Rect(0, 0, 100, -50), Rect(0, 0, 100, 100),
         "Rectangle(0, 0, 100, 50)"},
        {"hienglish", {{kEmrSetMapMode, P().U32(5)}}, Rect(0, 0, 1000, -500),
         Rect(0, 0, 100, 100), "Rectangle(0, 0, 100, 50)"},
        {"twips", {{kEmrSetMapMode, P().U32(6)}}, Rect(0, 0, 1440, -720), Rect(0, 0, 100, 100),
         "Rectangle(0, 0, 100, 50)"},
        {"anisotropic",
         {{kEmrSetMapMode, P().U32(8)}, {kEmrSetWindowExtEx, Xy(200, 100)},
          {kEmrSetViewportExtEx, Xy(100, 100)}},
         Rect(0, 0, 200, 100), Rect(0, 0, 100, 100), "Rectangle(0, 0, 100, 100)"},
        {"isotropic keeps the aspect",
         {{kEmrSetMapMode, P().U32(7)}, {kEmrSetWindowExtEx, Xy(100, 100)},
          {kEmrSetViewportExtEx, Xy(200, 100)}},
         Rect(0, 0, 50, 50), Rect(0, 0, 100, 100), "Rectangle(0, 0, 50, 50)"},
        {"anisotropic after lometric keeps its scale",
         {{kEmrSetMapMode, P().U32(2)}, {kEmrSetMapMode, P().U32(8)}}, Rect(0, 0, 254, -254),
         Rect(0, 0, 100, 100), "Rectangle(0, 0, 100, 100)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMetafileWriter w = Emf();
        for (const auto& [type, payload] : c.setup)
            w.Record(type, payload);
        w.Record(kEmrRectangle, P().Rect32(c.rect));
        // The trace ends each call with a line end, so this also proves that the rectangle was the
        // one thing drawn.
        EXPECT_EQ(MetafileTrace(w.Finish(), c.dest), c.expected + "\n");
    }
}

TEST(EmfPlayer, WorldTransformsScaleAndRotate)
{
    // The values follow the file's order: x' = m11 * x + m21 * y + dx and y' = m12 * x + m22 * y +
    // dy. The modify records append their mode word to the same six numbers.
    auto xform = [](float m11, float m12, float m21, float m22, float dx, float dy) {
        return P().F32(m11).F32(m12).F32(m21).F32(m22).F32(dx).F32(dy);
    };
    TMetafileWriter scaled = Emf();
    // Doubling and then shifting by 10 takes the corner (10, 10) to (2 * 10 + 10, 2 * 10) = (30,
    // 20).
    scaled.Record(kEmrSetWorldTransform, xform(2, 0, 0, 2, 10, 0));
    scaled.Record(kEmrRectangle, Box(0, 0, 10, 10));
    EXPECT_EQ(MetafileTrace(scaled.Finish(), Rect(0, 0, 100, 100)), "Rectangle(10, 0, 30, 20)\n");

    // A quarter turn makes the rectangle a polygon; right-multiplying a
    // translation moves it afterwards, identity undoes everything.
    TMetafileWriter turned = Emf();
    // Here x' = 50 - y and y' = x, so the corner (10, 20) goes to (30, 10).
    turned.Record(kEmrSetWorldTransform, xform(0, 1, -1, 0, 50, 0));
    turned.Record(kEmrRectangle, Box(0, 0, 10, 20));
    // Mode 3 multiplies on the right, so the shift applies after the turn and adds 5 to y. Applied
    // before the turn it would have moved x by -5 instead.
    turned.Record(kEmrModifyWorldTransform, xform(1, 0, 0, 1, 0, 5).U32(3));
    turned.Record(kEmrRectangle, Box(0, 0, 10, 20));
    // Mode 1 resets the transform to identity and pays no heed to the matrix, so the rectangle is
    // traced as a rectangle again.
    turned.Record(kEmrModifyWorldTransform, xform(1, 0, 0, 1, 0, 0).U32(1));
    turned.Record(kEmrRectangle, Box(0, 0, 10, 20));
    EXPECT_EQ(MetafileTrace(turned.Finish(), Rect(0, 0, 100, 100)),
              "Polygon((50, 0), (50, 10), (30, 10), (30, 0))\n"
              "Polygon((50, 5), (50, 15), (30, 15), (30, 5))\n"
              "Rectangle(0, 0, 10, 20)\n");
}

TEST(EmfPlayer, RestoreDCBringsBackSavedStateAndIgnoresBadDepths)
{
    TMetafileWriter w = Emf();
    w.Record(kEmrSetViewportOrgEx, Xy(5, 5));
    w.Record(kEmrSaveDC);
    // This origin must be gone by the time the rectangle is drawn, since the restore below goes
    // back to (5, 5).
    w.Record(kEmrSetViewportOrgEx, Xy(50, 50));
    w.Record(kEmrRestoreDC, P().I32(-1));
    w.Record(kEmrRectangle, Box(0, 0, 10, 10));
    w.Record(kEmrRestoreDC, P().I32(-5));      // more than saved
    // INT32_MIN has no positive counterpart in 32 bits, so a depth must not simply be negated.
    w.Record(kEmrRestoreDC, P().I32(INT32_MIN));
    // A positive number names a saved level directly, and no level 7 exists here.
    w.Record(kEmrRestoreDC, P().I32(7));
    // Far more saves than are kept, then as many restores.
    for (int i = 0; i < 3000; ++i)
        w.Record(kEmrSaveDC);
    // Each of the 3000 saves held the origin (5, 5), so the final rectangle comes out the same
    // however many of them are kept. If the restores brought nothing back it would land at (70,
    // 70).
    w.Record(kEmrSetViewportOrgEx, Xy(70, 70));
    for (int i = 0; i < 3000; ++i)
        w.Record(kEmrRestoreDC, P().I32(-1));
    w.Record(kEmrRectangle, Box(0, 0, 10, 10));
    EXPECT_EQ(MetafileTrace(w.Finish(), Rect(0, 0, 100, 100)),
              "Rectangle(5, 5, 15, 15)\nRectangle(5, 5, 15, 15)\n");
}

TEST(EmfPlayer, ObjectTableSelectsPensBrushesAndStockObjects)
{
    TMetafileWriter w = Emf();
    // Slot 1, solid, width 3. Colours in the file have red in the lowest byte, so 0x0000FF is red
    // and is traced as #ff0000.
    w.Record(kEmrCreatePen, P().U32(1).U32(0).I32(3).I32(0).U32(0x0000FF));
    // Slot 2, style 2 for hatched, hatch 4 for the cross, which the canvas knows as brush style 6.
    w.Record(kEmrCreateBrushIndirect, P().U32(2).U32(2).U32(0xFF0000).U32(4));  // blue cross hatch
    w.Record(kEmrSelectObject, P().U32(1));
    w.Record(kEmrSelectObject, P().U32(2));
    w.Record(kEmrRectangle, Box(10, 10, 50, 50));
    // A deleted slot selects nothing; the selected copy stays in use.
    w.Record(kEmrDeleteObject, P().U32(2));
    w.Record(kEmrSelectObject, P().U32(2));
    // A number beyond the table selects nothing either, so the second rectangle still has the red
    // pen and the blue brush.
    w.Record(kEmrSelectObject, P().U32(999999));
    w.Record(kEmrRectangle, Box(10, 10, 50, 50));
    w.Record(kEmrSelectObject, P().U32(kNullBrush));
    w.Record(kEmrSelectObject, P().U32(kNullPen));
    w.Record(kEmrRectangle, Box(10, 10, 50, 50));
    // The last argument adds pen and brush to the trace. The null objects show up as pen style 5
    // and brush style 1.
    EXPECT_EQ(MetafileTrace(w.Finish(), Rect(0, 0, 100, 100), true),
              "Rectangle(10, 10, 50, 50) pen=#ff0000/0/4/3 brush=#0000ff/6\n"
              "Rectangle(10, 10, 50, 50) pen=#ff0000/0/4/3 brush=#0000ff/6\n"
              "Rectangle(10, 10, 50, 50) pen=#000000/5/4/1 brush=#000000/1\n");
}

TEST(EmfPlayer, HatchedBrushPaintsLinesOverTheBackground)
{
    TMetafileWriter w = Emf();
    w.Record(kEmrCreateBrushIndirect, P().U32(1).U32(2).U32(0x000000).U32(0));  // horizontal
    w.Record(kEmrSelectObject, P().U32(1));
    w.Record(kEmrSelectObject, P().U32(kNullPen));
    // Without a pen the fill stops one pixel short of the edge that is already left out, so 101 is
    // needed to cover columns and rows 0..99.
    w.Record(kEmrRectangle, Box(0, 0, 101, 101));
    QImage img = MetafileRaster(w.Finish(), 100, 100);
    int darkRows = 0, whiteRows = 0;
    // The outer ten rows are skipped, so the edges of the picture have no part in the counts.
    for (int y = 10; y < 90; ++y) {
        bool dark = Dark(img.pixel(50, y));
        // Horizontal hatching: every row is either all line or all gap.
        EXPECT_EQ(dark, Dark(img.pixel(20, y))) << y;
        dark ? ++darkRows : ++whiteRows;
    }
    EXPECT_GT(darkRows, 5);
    // The gaps of a hatch are wider than its lines, so light rows must be in the majority.
    EXPECT_GT(whiteRows, darkRows);

    // In transparent background mode the gaps keep what was below; in
    // opaque mode they take the background colour.
    for (uint32_t mode : {1u, 2u}) {
        TMetafileWriter over = Emf();
        over.Record(kEmrCreateBrushIndirect, P().U32(1).U32(0).U32(0x0000FF).U32(0));  // red
        over.Record(kEmrCreateBrushIndirect, P().U32(2).U32(2).U32(0x000000).U32(0));  // hatch
        over.Record(kEmrSelectObject, P().U32(kNullPen));
        over.Record(kEmrSelectObject, P().U32(1));
        over.Record(kEmrRectangle, Box(0, 0, 101, 101));
        over.Record(kEmrSelectObject, P().U32(2));
        over.Record(kEmrSetBkMode, P().U32(mode));
        over.Record(kEmrSetBkColor, P().U32(0x00FF00));
        over.Record(kEmrRectangle, Box(0, 0, 101, 101));
        QImage o = MetafileRaster(over.Finish(), 100, 100);
        int gap = 10;
        while (gap < 90 && Dark(o.pixel(50, gap)))
            ++gap;
        SCOPED_TRACE(mode);
        EXPECT_EQ(o.pixel(50, gap) & 0xFFFFFF, mode == 1 ? 0xFF0000u : 0x00FF00u);
    }
}

TEST(EmfPlayer, PathsAndPolyPolygonsFillByTheirFillMode)
{
    // A path closed into a square, filled with the black stock brush.
    TMetafileWriter path = Emf();
    path.Record(kEmrSelectObject, P().U32(kBlackBrush));
    // Between BeginPath and EndPath the moves and lines are collected instead of drawn; FillPath
    // then paints the finished figure.
    path.Record(kEmrBeginPath);
    path.Record(kEmrMoveToEx, Xy(10, 10));
    path.Record(kEmrLineTo, Xy(90, 10));
    path.Record(kEmrLineTo, Xy(90, 90));
    path.Record(kEmrLineTo, Xy(10, 90));
    path.Record(kEmrCloseFigure);
    path.Record(kEmrEndPath);
    path.Record(kEmrFillPath, Box(0, 0, 0, 0));
    QImage filled = MetafileRaster(path.Finish(), 100, 100);
    EXPECT_TRUE(Dark(filled.pixel(50, 50)));
    EXPECT_TRUE(White(filled.pixel(5, 5)));
    // The square ends at 90, so column 95 must be untouched.
    EXPECT_TRUE(White(filled.pixel(95, 50)));

    // Two nested squares: alternate leaves a hole, winding fills it.
    for (uint32_t mode : {1u, 2u}) {
        TMetafileWriter w = Emf();
        w.Record(kEmrSelectObject, P().U32(kBlackBrush));
        w.Record(kEmrSetPolyFillMode, P().U32(mode));
        P pp;
        // After the bounds come the number of polygons, the total number of points, and the point
        // count of each: 2, 8, 4 and 4.
        pp.Rect32(TRect{}).U32(2).U32(8).U32(4).U32(4);
        // Both squares run in the same direction, so the centre has winding number 2. Winding
        // fills it because 2 is not zero, while alternate leaves it out because 2 is even.
        for (TPoint q : {TPoint{10, 10}, TPoint{90, 10}, TPoint{90, 90}, TPoint{10, 90},
                         TPoint{30, 30}, TPoint{70, 30}, TPoint{70, 70}, TPoint{30, 70}})
            pp.I16(int16_t(q.X)).I16(int16_t(q.Y));
        w.Record(kEmrPolyPolygon16, pp);
        QImage img = MetafileRaster(w.Finish(), 100, 100);
        SCOPED_TRACE(mode);
        // This point lies in the ring between the squares and is filled in both modes; just the
        // centre tells them apart.
        EXPECT_TRUE(Dark(img.pixel(20, 20)));
        EXPECT_EQ(Dark(img.pixel(50, 50)), mode == 2);
    }
}

TEST(EmfPlayer, PiesGoAnticlockwiseUnlessTheArcDirectionSaysOtherwise)
{
    // From the right (100, 50) to the top (50, 0) of a circle.
    for (uint32_t direction : {1u, 2u}) {
        TMetafileWriter w = Emf();
        w.Record(kEmrSelectObject, P().U32(kBlackBrush));
        w.Record(57, P().U32(direction));  // SetArcDirection
        // The bounding box is followed by the start point and then the end point.
        w.Record(47, Box(0, 0, 100, 100).I32(100).I32(50).I32(50).I32(0));  // Pie
        QImage img = MetafileRaster(w.Finish(), 100, 100);
        SCOPED_TRACE(direction);
        // Direction 1 is anticlockwise, and from the right to the top that is just the upper right
        // quarter. Clockwise, the same two points enclose the other three quarters, where (30, 70)
        // and (30, 30) lie.
        EXPECT_EQ(Dark(img.pixel(70, 30)), direction == 1);
        EXPECT_EQ(Dark(img.pixel(30, 70)), direction == 2);
        EXPECT_EQ(Dark(img.pixel(30, 30)), direction == 2);
    }
}

TEST(EmfPlayer, PolyDrawFollowsItsPointTypes)
{
    P pd;
    // The layout is bounds, point count, 16-bit points and then one type byte per point.
    pd.Rect32(TRect{}).U32(3);
    for (TPoint q : {TPoint{10, 10}, TPoint{50, 10}, TPoint{50, 50}})
        pd.I16(int16_t(q.X)).I16(int16_t(q.Y));
    pd.U8(6).U8(2).U8(2);  // move, line, line
    TMetafileWriter w = Emf();
    w.Record(92, pd);
    // Also proves that the drawing record moved the current position to its last point, (50, 50).
    w.Record(kEmrLineTo, Xy(10, 50));  // goes on from the last point
    EXPECT_EQ(MetafileTrace(w.Finish(), Rect(0, 0, 100, 100)),
              "Polyline((10, 10), (50, 10))\nPolyline((50, 10), (50, 50))\n"
              "Polyline((50, 50), (10, 50))\n");
}

TEST(EmfPlayer, StrokedPathsOutlineOpenAndClosedFigures)
{
    TMetafileWriter w = Emf();
    w.Record(kEmrBeginPath);
    w.Record(kEmrMoveToEx, Xy(10, 10));
    w.Record(kEmrLineTo, Xy(50, 10));
    w.Record(kEmrLineTo, Xy(50, 50));
    // A move within a path begins a new figure and leaves the first one open; the close record
    // further down applies to the second one alone.
    w.Record(kEmrMoveToEx, Xy(60, 60));
    w.Record(kEmrLineTo, Xy(90, 60));
    w.Record(kEmrLineTo, Xy(90, 90));
    w.Record(kEmrCloseFigure);
    w.Record(kEmrEndPath);
    w.Record(64, Box(0, 0, 0, 0));  // StrokePath
    // Nothing is drawn while the path is being defined; the path is used up.
    w.Record(64, Box(0, 0, 0, 0));
    // The open figure becomes a polyline. The closed one becomes a polygon with the clear brush,
    // style 1, so its inside is not filled.
    EXPECT_EQ(MetafileTrace(w.Finish(), Rect(0, 0, 100, 100), true),
              "Polyline((10, 10), (50, 10), (50, 50)) pen=#000000/0/4/1\n"
              "Polygon((60, 60), (90, 60), (90, 90)) pen=#000000/0/4/1 brush=#ffffff/1\n");
}

TEST(EmfPlayer, BezierAndPolylineRecordsDrawThroughTheirPoints)
{
    TMetafileWriter w = Emf();
    w.Record(kEmrPolyline16, Points16({{10, 10}, {50, 10}, {50, 40}}));
    // At its middle the curve is (P0 + 3 P1 + 3 P2 + P3) / 8: x = (10 + 90 + 210 + 90) / 8 = 50
    // and y = (80 + 180 + 180 + 80) / 8 = 65. That is the point looked for below.
    w.Record(kEmrPolyBezier16, Points16({{10, 80}, {30, 60}, {70, 60}, {90, 80}}));
    std::string trace = MetafileTrace(w.Finish(), Rect(0, 0, 100, 100));
    EXPECT_NE(trace.find("Polyline((10, 10), (50, 10), (50, 40))"), std::string::npos) << trace;
    // The curve starts and ends on its end points and bulges upwards.
    size_t curve = trace.find("Polyline((10, 80)");
    // The position found serves as the starting offset of the next two searches, so the test
    // cannot go on without it.
    ASSERT_NE(curve, std::string::npos) << trace;
    EXPECT_NE(trace.find("(90, 80))", curve), std::string::npos);
    EXPECT_NE(trace.find("(50, 65)", curve), std::string::npos);
}

namespace {

// A text record: Arial 20 pixels high, the given alignment, at (50, 50).
std::vector<uint8_t> TextFile(uint32_t align, const std::u16string& text, TColor color = clBlack,
                              const std::vector<int32_t>& dx = {})
{
    TMetafileWriter w = Emf();
    P font;
    // Slot 1, then height -20, width, two angles and weight 400. A negative height measures the
    // characters themselves rather than the line cell.
    font.U32(1).I32(-20).I32(0).I32(0).I32(0).I32(400).U8(0).U8(0).U8(0).U8(0);
    font.U8(0).U8(0).U8(0).U8(0).Utf16("Arial").Pad(4);
    // The font description has a fixed size of 92 bytes after the 4-byte slot number, so the short
    // face name is filled up with zeros.
    while (font.Size() < 4 + 92)
        font.U8(0);
    w.Record(kEmrExtCreateFontIndirectW, font);
    w.Record(kEmrSelectObject, P().U32(1));
    w.Record(kEmrSetTextAlign, P().U32(align));
    w.Record(kEmrSetTextColor, P().U32(static_cast<uint32_t>(color)));
    w.Record(kEmrSetBkMode, P().U32(1));  // transparent
    P t;
    t.Rect32(TRect{}).U32(1).F32(1).F32(1);
    // Offsets count from the start of the record: 8 bytes of type and size, 28 of bounds, mode and
    // scales, and 40 of text description make 76. The advances follow the string rounded up to
    // four bytes; "AB" takes 4, so they start at 80. Without advances the offset is 0.
    uint32_t offString = 76, offDx = dx.empty() ? 0 : offString + uint32_t((text.size() * 2 + 3) & ~3u);
    t.I32(50).I32(50).U32(uint32_t(text.size())).U32(offString).U32(0).Rect32(TRect{}).U32(offDx);
    for (char16_t c : text)
        t.U16(c);
    // Must agree with the rounding used for the advance offset, or the advances would be read from
    // the wrong place.
    t.Pad(4);
    for (int32_t d : dx)
        t.I32(d);
    w.Record(kEmrExtTextOutW, t);
    return w.Finish();
}

}  // namespace

TEST(EmfPlayer, TextIsPlacedByItsAlignmentAndColour)
{
    struct Case {
        uint32_t align;
        bool leftOfX, rightOfX, aboveY, belowY;
    };
    const Case cases[] = {
        {0, false, true, false, true},    // left, top
        {2, true, false, false, true},    // right
        {6, true, true, false, true},     // centre
        {24, false, true, true, false},   // baseline
        {8 | 2, true, false, true, false},  // bottom right
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.align);
        // Capital H has no part below the baseline, so with baseline alignment no ink may appear
        // under y = 50.
        QImage img = MetafileRaster(TextFile(c.align, u"HH", clRed), 100, 100);
        QRect ink = Ink(img);
        // An empty box would make the comparisons below meaningless.
        ASSERT_FALSE(ink.isEmpty());
        // The limits 48 and 52 leave two pixels of play around the reference point (50, 50) for
        // side bearings and smoothing.
        EXPECT_EQ(ink.left() < 48, c.leftOfX);
        EXPECT_EQ(ink.right() > 52, c.rightOfX);
        EXPECT_EQ(ink.top() < 48, c.aboveY);
        EXPECT_EQ(ink.bottom() > 52, c.belowY);
        // Smoothed edges mix red with white, so one clearly red pixel is enough.
        bool red = false;
        for (int y = ink.top(); y <= ink.bottom(); ++y)
            for (int x = ink.left(); x <= ink.right(); ++x) {
                QRgb p = img.pixel(x, y);
                red = red || (qRed(p) > 200 && qGreen(p) < 60 && qBlue(p) < 60);
            }
        EXPECT_TRUE(red);
    }
}

TEST(EmfPlayer, OpaqueTextRectangleIsFilledEvenWithoutText)
{
    TMetafileWriter w = Emf();
    w.Record(kEmrSetBkColor, P().U32(0x0000FF));
    P t;
    t.Rect32(TRect{}).U32(1).F32(1).F32(1);
    // The text has length 0 and option 2, opaque, with the rectangle to fill. The background
    // colour 0x0000FF is red in the file's byte order and reads as 0xFF0000 in the picture.
    t.I32(10).I32(10).U32(0).U32(76).U32(2).Rect32(Rect(10, 10, 50, 50)).U32(0);
    w.Record(kEmrExtTextOutW, t);
    QImage img = MetafileRaster(w.Finish(), 100, 100);
    EXPECT_EQ(img.pixel(30, 30) & 0xFFFFFF, 0xFF0000u);
    EXPECT_TRUE(White(img.pixel(60, 60)));
}

TEST(EmfPlayer, TextKeepsItsCharacterAdvances)
{
    std::string trace = MetafileTrace(TextFile(0, u"AB", clBlack, {30, 10}), Rect(0, 0, 100, 100), true);
    EXPECT_NE(trace.find("TextOut(50, 50, 0, u\"AB\")"), std::string::npos) << trace;
    // The two advances add up: 30 + 10 = 40, whatever the font's own widths are.
    EXPECT_NE(trace.find("width=40"), std::string::npos) << trace;
    // Twice the destination: twice the advances.
    trace = MetafileTrace(TextFile(0, u"AB", clBlack, {30, 10}), Rect(0, 0, 200, 200), true);
    EXPECT_NE(trace.find("TextOut(100, 100, 0, u\"AB\")"), std::string::npos) << trace;
    EXPECT_NE(trace.find("width=80"), std::string::npos) << trace;
}

TEST(EmfPlayer, WideTextReachesTheCanvasAsUnicode)
{
    // Cyrillic and East Asian letters in a font of the default character
    // set, and a character beyond the basic plane, stay what they are
    // rather than passing through an 8-bit character set.
    std::string trace =
        MetafileTrace(TextFile(0, u"\u0410\u65e5\U0001F600"), Rect(0, 0, 100, 100));
    // The character beyond the basic plane is traced as its two UTF-16 units, d83d and de00.
    EXPECT_EQ(trace, "TextOut(50, 50, 0, u\"\\u0410\\u65e5\\ud83d\\ude00\")\n");
}

namespace {

// StretchDIBits of a bottom-up 2 x 2 DIB (red, green over blue, white)
// onto (0, 0, 100, 100) from source (sx, sy, sw, sh).
std::vector<uint8_t> DibFile(int sx, int sy, int sw, int sh, int32_t height = 2, bool turned = false)
{
    std::vector<uint8_t> info = DibInfo24(2, height);
    // The colours are listed as seen, top row first, although the file stores the bottom row
    // first.
    std::vector<uint8_t> bits = DibBits24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    P r;
    r.Rect32(TRect{}).I32(0).I32(0).I32(sx).I32(sy).I32(sw).I32(sh);
    // The fixed part of the record is 80 bytes long, so the header sits at 80 and the pixels
    // follow directly after it.
    r.U32(80).U32(uint32_t(info.size())).U32(80 + uint32_t(info.size())).U32(uint32_t(bits.size()));
    // Colour use 0 means plain RGB, 0x00CC0020 is the plain copy operation, and the last two
    // numbers are the destination size.
    r.U32(0).U32(0x00CC0020).I32(100).I32(100);
    r.Bytes(info).Bytes(bits);
    TMetafileWriter w = Emf();
    if (turned)  // a quarter turn clockwise on the page
        w.Record(kEmrSetWorldTransform, P().F32(0).F32(1).F32(-1).F32(0).F32(100).F32(0));
    w.Record(kEmrStretchDIBits, r);
    return w.Finish();
}

}  // namespace

TEST(EmfPlayer, StretchDIBitsDrawsTheDibTheRightWayUp)
{
    QImage img = MetafileRaster(DibFile(0, 0, 2, 2), 100, 100);
    // Each of the four pixels covers 50 x 50, so 25 and 75 are the middles of the blocks.
    EXPECT_EQ(img.pixel(25, 25) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(75, 25) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(img.pixel(25, 75) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(img.pixel(75, 75) & 0xFFFFFF, 0xFFFFFFu);
    // The source origin of a bottom-up DIB is its lower left corner.
    QImage corner = MetafileRaster(DibFile(0, 0, 1, 1), 100, 100);
    // A one-pixel source taken from the lower left is blue, and it fills the whole destination.
    EXPECT_EQ(corner.pixel(10, 10) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(corner.pixel(90, 90) & 0xFFFFFF, 0x0000FFu);
    // Under a turned world transform the picture turns with it.
    QImage turned = MetafileRaster(DibFile(0, 0, 2, 2, 2, true), 100, 100);
    // The transform maps (x, y) to (100 - y, x), so the red block moves from (25, 25) to (75, 25)
    // and the green one from (75, 25) to (75, 75).
    EXPECT_EQ(turned.pixel(75, 25) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(turned.pixel(75, 75) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(turned.pixel(25, 25) & 0xFFFFFF, 0x0000FFu);
    EXPECT_EQ(turned.pixel(25, 75) & 0xFFFFFF, 0xFFFFFFu);
    // A DIB whose header lies about its height is left out.
    bool complete = false;
    // The header claims 1048576 rows, but the record holds 16 bytes of pixels, two rows of 8. Just
    // the picture is dropped; playback still runs to its end.
    QImage lying = MetafileRaster(DibFile(0, 0, 2, 2, 1 << 20), 100, 100, &complete);
    EXPECT_TRUE(complete);
    EXPECT_TRUE(Ink(lying).isEmpty());
}

TEST(EmfPlayer, BlitRecordsDrawTheirSourceOrTheirPattern)
{
    std::vector<uint8_t> info = DibInfo24(2, 2);
    std::vector<uint8_t> bits = DibBits24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF});
    // StretchBlt has 108 fixed bytes before its bitmap, and the pixels follow the header.
    const uint32_t dibAt = 108, bitsAt = dibAt + uint32_t(info.size());
    // BitBlt and StretchBlt share a layout; StretchBlt adds the source size.
    auto blit = [&](bool withBitmap, uint32_t rop, bool stretch) {
        P r;
        r.Rect32(TRect{}).I32(0).I32(0).I32(100).I32(100).U32(rop).I32(0).I32(0);
        // The source transform is identity; the two zeros are the background colour and the colour
        // use.
        r.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(0);
        if (withBitmap)
            r.U32(dibAt).U32(uint32_t(info.size())).U32(bitsAt).U32(uint32_t(bits.size()));
        else
            r.U32(0).U32(0).U32(0).U32(0);
        // For BitBlt these eight bytes are mere filler: its fixed part ends before them, and the
        // bitmap is found through its offset all the same.
        r.I32(stretch ? 2 : 0).I32(stretch ? 2 : 0);
        if (withBitmap)
            r.Bytes(info).Bytes(bits);
        TMetafileWriter w = Emf();
        // The pattern operation paints with this brush; the copies do not use it.
        w.Record(kEmrSelectObject, P().U32(kBlackBrush));
        w.Record(stretch ? 77 : 76, r);
        return MetafileRaster(w.Finish(), 100, 100);
    };
    QImage stretched = blit(true, 0x00CC0020, true);
    EXPECT_EQ(stretched.pixel(25, 25) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(stretched.pixel(75, 75) & 0xFFFFFF, 0xFFFFFFu);
    QImage copied = blit(true, 0x00CC0020, false);  // 1:1 from the top-left source pixel
    EXPECT_EQ(copied.pixel(0, 0) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(copied.pixel(1, 1) & 0xFFFFFF, 0xFFFFFFu);
    // With offsets and sizes of zero there is no source, so the result comes from the brush or
    // from the operation alone.
    EXPECT_TRUE(Dark(blit(false, 0x00F00021, false).pixel(50, 50)));    // PATCOPY: the brush
    EXPECT_TRUE(White(blit(false, 0x00FF0062, false).pixel(50, 50)));   // WHITENESS

    // SetDIBitsToDevice copies the pixels without stretching.
    P d;
    d.Rect32(TRect{}).I32(10).I32(10).I32(0).I32(0).I32(2).I32(2);
    // The fixed part is 76 bytes: 8 of type and size, 16 of bounds, 24 of position and size, 16 of
    // offsets and sizes, and 12 for colour use, first row and row count.
    d.U32(76).U32(uint32_t(info.size())).U32(76 + uint32_t(info.size())).U32(uint32_t(bits.size()));
    d.U32(0).U32(0).U32(2).Bytes(info).Bytes(bits);
    TMetafileWriter w = Emf();
    w.Record(80, d);
    QImage img = MetafileRaster(w.Finish(), 100, 100);
    EXPECT_EQ(img.pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
    // The row below red holds blue, which confirms that the picture is the right way up.
    EXPECT_EQ(img.pixel(10, 11) & 0xFFFFFF, 0x0000FFu);
    EXPECT_TRUE(White(img.pixel(12, 12)));
}

TEST(EmfPlayer, PixelsAndRegionFillsCoverExactlyTheirPixels)
{
    TMetafileWriter w = Emf();
    w.Record(15, Xy(5, 6).U32(0x0000FF));  // SetPixelV, red
    w.Record(kEmrCreateBrushIndirect, P().U32(1).U32(0).U32(0x00FF00).U32(0));
    P fill;  // FillRgn: bounds, data size, brush, one rectangle
    // The region data is 48 bytes: a header of 32 and one rectangle of 16. The record names brush
    // slot 1 itself, so no select record is needed.
    fill.Rect32(TRect{}).U32(48).U32(1);
    // The header holds its own size 32, type 1 for rectangles, one rectangle, 16 bytes of data and
    // the bounds; the rectangle itself follows.
    fill.U32(32).U32(1).U32(1).U32(16).Rect32(Rect(10, 10, 20, 30)).Rect32(Rect(10, 10, 20, 30));
    w.Record(71, fill);
    EXPECT_EQ(MetafileTrace(w.Finish(), Rect(0, 0, 100, 100)),
              "SetPixel(5, 6, #ff0000)\nFillRect(10, 10, 20, 30)\n");
}

TEST(EmfPlayer, PolyTextOutDrawsEachOfItsStrings)
{
    P t;
    t.Rect32(TRect{}).U32(1).F32(1).F32(1).U32(2);  // two EMRTEXT blocks follow
    // The descriptions start at 40 and take 40 bytes each, so the strings begin at 120.
    const uint32_t strings = 40 + 80;
    t.I32(10).I32(20).U32(2).U32(strings).U32(0).Rect32(TRect{}).U32(0);
    // "ab" takes four bytes and has no terminator, so the second string starts four bytes after
    // the first.
    t.I32(30).I32(40).U32(1).U32(strings + 4).U32(0).Rect32(TRect{}).U32(0);
    t.Utf16("ab").Utf16("c").Pad(4);
    TMetafileWriter w = Emf();
    w.Record(97, t);
    EXPECT_EQ(MetafileTrace(w.Finish(), Rect(0, 0, 100, 100)),
              "TextOut(10, 20, 0, u\"ab\")\nTextOut(30, 40, 0, u\"c\")\n");
}

TEST(EmfPlayer, FloodFillStopsAtTheBorderColour)
{
    TMetafileWriter w = Emf();
    w.Record(kEmrSelectObject, P().U32(kNullBrush));
    w.Record(kEmrRectangle, Box(20, 20, 60, 60));  // black outline
    // The black brush is selected after the outline is drawn; otherwise the rectangle would
    // already be filled and the flood fill would have nothing to show.
    w.Record(kEmrSelectObject, P().U32(kBlackBrush));
    w.Record(53, Xy(40, 40).U32(0x000000).U32(0));  // ExtFloodFill up to black
    QImage img = MetafileRaster(w.Finish(), 100, 100);
    EXPECT_TRUE(Dark(img.pixel(40, 40)));
    EXPECT_TRUE(White(img.pixel(70, 70)));
}

TEST(EmfPlayer, AlphaBlendMixesBySourceAndConstantAlpha)
{
    // One 32-bit pixel blended over white onto the whole picture.
    auto blend = [](uint32_t pixelBgra, uint32_t function) {
        P info;
        info.U32(40).I32(1).I32(1).U16(1).U16(32).U32(0).U32(0).I32(0).I32(0).U32(0).U32(0);
        P r;
        // The blend function is packed into one number: the third byte is the constant opacity,
        // and a top byte of 1 says the pixel brings its own alpha. 0x01FF0000 is thus full
        // constant opacity with pixel alpha, 0x00800000 half opacity without it.
        r.Rect32(TRect{}).I32(0).I32(0).I32(100).I32(100).U32(function).I32(0).I32(0);
        r.F32(1).F32(0).F32(0).F32(1).F32(0).F32(0).U32(0).U32(0);
        // The 40-byte header sits at 108 and the single 4-byte pixel at 148; the source is 1 x 1.
        r.U32(108).U32(40).U32(148).U32(4).I32(1).I32(1).Bytes(info.Data()).U32(pixelBgra);
        TMetafileWriter w = Emf();
        w.Record(114, r);
        return MetafileRaster(w.Finish(), 100, 100).pixel(50, 50);
    };
    // Half-transparent premultiplied red: white shows through by half.
    QRgb own = blend(0x80800000, 0x01FF0000);
    // Red is 128 + 255 * (1 - 128/255) = 255, while green and blue keep just the white share, 127.
    // The tolerance of 2 allows for rounding.
    EXPECT_NEAR(qRed(own), 255, 2);
    EXPECT_NEAR(qGreen(own), 127, 2);
    EXPECT_NEAR(qBlue(own), 127, 2);
    // Opaque blue at constant opacity one half.
    QRgb constant = blend(0x000000FF, 0x00800000);
    // The pixel has no red of its own, so what remains is the white share, about 255 * 127/255 =
    // 127. Blue gets its full value from both sides.
    EXPECT_NEAR(qRed(constant), 127, 2);
    EXPECT_NEAR(qBlue(constant), 255, 2);
}

TEST(EmfPlayer, DibPatternBrushTilesItsPixels)
{
    // A 2 x 2 pattern of black and white, checkered.
    std::vector<uint8_t> info = DibInfo24(2, 2);
    std::vector<uint8_t> bits = DibBits24(2, 2, {0x000000, 0xFFFFFF, 0xFFFFFF, 0x000000});
    P brush;
    // The fixed part is 32 bytes: type and size, slot number, colour use and the two offset and
    // size pairs.
    brush.U32(1).U32(0).U32(32).U32(uint32_t(info.size())).U32(32 + uint32_t(info.size()));
    brush.U32(uint32_t(bits.size())).Bytes(info).Bytes(bits);
    TMetafileWriter w = Emf();
    w.Record(94, brush);  // CreateDIBPatternBrushPt
    w.Record(kEmrSelectObject, P().U32(1));
    w.Record(kEmrSelectObject, P().U32(kNullPen));
    w.Record(kEmrRectangle, Box(0, 0, 101, 101));
    QImage img = MetafileRaster(w.Finish(), 100, 100);
    for (int y = 20; y < 24; ++y)
        for (int x = 20; x < 24; ++x)
            EXPECT_EQ(Dark(img.pixel(x, y)), (x + y) % 2 == 0) << x << "," << y;

    // A one-bit DIB pattern shows its palette (red, blue), not the text and
    // background colours.
    P mono;
    // One bit per pixel and two palette entries, which directly follow the 40-byte header.
    mono.U32(40).I32(2).I32(2).U16(1).U16(1).U32(0).U32(0).I32(0).I32(0).U32(2).U32(0);
    mono.U32(0x00FF0000).U32(0x000000FF);                 // palette: red, blue (BGRA order)
    std::vector<uint8_t> monoInfo = mono.Data();
    // Rows are padded to four bytes and read from the highest bit, so 0x40 gives 0, 1 and 0x80
    // gives 1, 0.
    std::vector<uint8_t> monoBits = {0x40, 0, 0, 0, 0x80, 0, 0, 0};  // rows: 01, 10 (bottom up)
    P brush1;
    brush1.U32(1).U32(0).U32(32).U32(uint32_t(monoInfo.size())).U32(32 + uint32_t(monoInfo.size()));
    brush1.U32(uint32_t(monoBits.size())).Bytes(monoInfo).Bytes(monoBits);
    TMetafileWriter w1 = Emf();
    // Green is in neither palette entry, so it would give away a pattern drawn with the text
    // colour.
    w1.Record(kEmrSetTextColor, P().U32(0x00FF00));
    w1.Record(94, brush1);
    w1.Record(kEmrSelectObject, P().U32(1));
    w1.Record(kEmrSelectObject, P().U32(kNullPen));
    w1.Record(kEmrRectangle, Box(0, 0, 101, 101));
    QImage colours = MetafileRaster(w1.Finish(), 100, 100);
    for (int y = 20; y < 22; ++y)
        for (int x = 20; x < 22; ++x) {
            QRgb c = colours.pixel(x, y) & 0xFFFFFF;
            EXPECT_TRUE(c == 0xFF0000u || c == 0x0000FFu) << x << "," << y << " " << std::hex << c;
        }
    // Neighbours must differ, or a pattern of one flat palette colour would pass.
    EXPECT_NE(colours.pixel(20, 20), colours.pixel(21, 20));
}

TEST(EmfPlayer, ClipRectanglesAndRegionsLimitDrawing)
{
    // Paints almost the whole page black, so where the picture stays white depends on the clip
    // alone.
    auto fill = [](TMetafileWriter& w) {
        w.Record(kEmrSelectObject, P().U32(kBlackBrush));
        w.Record(kEmrRectangle, Box(0, 0, 100, 100));
    };
    TMetafileWriter rect = Emf();
    rect.Record(kEmrIntersectClipRect, Box(0, 0, 50, 50));
    fill(rect);
    QImage a = MetafileRaster(rect.Finish(), 100, 100);
    EXPECT_TRUE(Dark(a.pixel(25, 25)));
    EXPECT_TRUE(White(a.pixel(75, 75)));

    // Excluding a rectangle leaves a hole.
    TMetafileWriter hole = Emf();
    hole.Record(29, Box(40, 40, 60, 60));  // ExcludeClipRect
    fill(hole);
    QImage h = MetafileRaster(hole.Finish(), 100, 100);
    EXPECT_TRUE(Dark(h.pixel(30, 50)));
    EXPECT_TRUE(White(h.pixel(50, 50)));

    // A region of two rectangles clips to exactly them; RGN_COPY without
    // data removes the clip again.
    auto region = [](uint32_t mode, const std::vector<TRect>& rects, TRect bound) {
        P p;
        // The data size is a 32-byte header plus 16 bytes per rectangle, 64 for two. An empty list
        // gives size 0 and writes no header.
        uint32_t cb = rects.empty() ? 0 : 32 + 16 * uint32_t(rects.size());
        p.U32(cb).U32(mode);
        if (cb) {
            p.U32(32).U32(1).U32(uint32_t(rects.size())).U32(16 * uint32_t(rects.size())).Rect32(bound);
            for (const TRect& r : rects)
                p.Rect32(r);
        }
        return p;
    };
    TMetafileWriter rgn = Emf();
    rgn.Record(kEmrExtSelectClipRgn,
               region(5, {Rect(50, 50, 70, 100), Rect(70, 80, 100, 100)}, Rect(50, 50, 100, 100)));
    fill(rgn);
    QImage b = MetafileRaster(rgn.Finish(), 100, 100);
    EXPECT_TRUE(White(b.pixel(25, 25)));
    EXPECT_TRUE(Dark(b.pixel(60, 75)));
    EXPECT_TRUE(Dark(b.pixel(85, 90)));
    // This point lies inside the region's bounds, (50, 50) to (100, 100), but in neither
    // rectangle, so clipping to the bounds alone would fail here.
    EXPECT_TRUE(White(b.pixel(85, 60)));

    TMetafileWriter reset = Emf();
    reset.Record(kEmrIntersectClipRect, Box(0, 0, 50, 50));
    reset.Record(kEmrExtSelectClipRgn, region(5, {}, TRect{}));
    fill(reset);
    QImage c = MetafileRaster(reset.Finish(), 100, 100);
    // Outside the first clip, so it is dark just because the empty copy record lifted that clip.
    EXPECT_TRUE(Dark(c.pixel(75, 75)));
}

TEST(EmfPlayer, EmfPlusCommentsAreSkippedAndTheirFallbackPlayed)
{
    TMetafileWriter w = Emf();
    P comment;
    comment.U32(16).U32(0x2B464D45).U32(0x40014001).U32(0xDEADBEEF);
    w.Record(kEmrComment, comment);
    w.Record(kEmrRectangle, Box(10, 10, 20, 20));
    // The trace holds the rectangle alone: the comment record may neither draw nor stop the
    // playback.
    EXPECT_EQ(MetafileTrace(w.Finish(), Rect(0, 0, 100, 100)), "Rectangle(10, 10, 20, 20)\n");
}

TEST(EmfPlayer, DamagedRecordsEndThePlaybackCleanly)
{
    // Writes the words as they stand, including the record's type and size, so a record can claim
    // a size or count that its data does not bear out.
    auto raw32 = [](std::initializer_list<uint32_t> words) {
        P p;
        for (uint32_t v : words)
            p.U32(v);
        return p.Data();
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> tail;  // after one good rectangle
        bool complete;
    };
    // The cases marked false have a size, count or length that does not fit the data, so the
    // player cannot go on. Those marked true have a sound size and just an unusable value or an
    // unknown type; they are passed over and playback continues.
    const Case cases[] = {
        {"size past the end", raw32({kEmrRectangle, 1000, 1, 2, 3, 4}), false},
        {"size below a record header", raw32({kEmrRectangle, 4, 0, 0}), false},
        {"size zero", raw32({kEmrRectangle, 0, 0, 0}), false},
        {"point count past the record", raw32({kEmrPolygon16, 32, 0, 0, 0, 0, 0x7FFFFFFF, 0}), false},
        {"poly-polygon counts past the points",
         raw32({kEmrPolyPolygon16, 48, 0, 0, 0, 0, 2, 2, 1000, 1000, 0, 0}), false},
        {"text length past the record",
         raw32({kEmrExtTextOutW, 80, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0x10000000, 76, 0, 0, 0, 0, 0, 0, 0}),
         false},
        {"record shorter than its fields", raw32({kEmrRectangle, 12, 5}), false},
        {"object index beyond any table", raw32({kEmrCreatePen, 28, 0x7FFFFFF0, 0, 5, 0, 0}), true},
        {"not-a-number world transform",
         raw32({kEmrSetWorldTransform, 32, 0x7FC00000, 0, 0, 0x3F800000, 0, 0}), true},
        {"unknown record type", raw32({0x7777, 12, 1}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMetafileWriter w = Emf();
        w.Record(kEmrRectangle, Box(10, 10, 20, 20));
        w.Raw(c.tail);
        w.Record(kEmrRectangle, Box(30, 30, 40, 40));
        // Starts as the opposite of the expected value, so the check fails if the player does not
        // set it.
        bool complete = !c.complete;
        std::string trace = MetafileTrace(w.Finish(), Rect(0, 0, 100, 100), false, &complete);
        EXPECT_EQ(complete, c.complete);
        // Searching backwards from position 0 tests for a prefix: what came before the damage must
        // have been drawn.
        EXPECT_EQ(trace.rfind("Rectangle(10, 10, 20, 20)\n", 0), 0u) << trace;
        // The rectangle after the damage may appear just in the cases where playback runs to the
        // end.
        EXPECT_EQ(trace.find("Rectangle(30, 30, 40, 40)") != std::string::npos, c.complete) << trace;
    }
}

TEST(EmfPlayer, OverflowingCoordinatesSaturate)
{
    TMetafileWriter w = Emf();
    // Scaling the largest coordinates by 1e30 gives about 2e39, more than a float can hold, so the
    // results have to be limited before they become integers.
    w.Record(kEmrSetWorldTransform, P().F32(1e30f).F32(0).F32(0).F32(1e30f).F32(0).F32(0));
    w.Record(kEmrRectangle, Box(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
    // Coordinates stop at 2^24 = 16777216 on either side and keep their sign.
    EXPECT_EQ(MetafileTrace(w.Finish(), Rect(0, 0, 100, 100)),
              "Rectangle(-16777216, -16777216, 16777216, 16777216)\n");
}
