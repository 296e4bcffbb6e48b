/*
 * Builds Windows metafiles record by record in memory and checks how they play back. A test fills
 * payloads in the order the format stores them, adds them to a writer, and takes the finished
 * bytes. Those bytes go to a text trace when the mapped coordinates or selected objects matter, or
 * to a raster when the pixels do. Records act on shared playback state (window, object slots,
 * saved contexts), so their order within a test is part of what is checked.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "platform/metafile/metafile.h"
#include "support/metafile_writer.h"

using P = TMetafileWriter::TPayload;

namespace {

// WMF parameters come in reverse order: last argument first.
P Ltrb(int16_t l, int16_t t, int16_t r, int16_t b) { return P().I16(b).I16(r).I16(t).I16(l); }
P Xy(int16_t x, int16_t y) { return P().I16(y).I16(x); }

}  // namespace

TEST(WmfPlayer, PlaceableHeaderGivesSizeAndMapsItsBoxOntoTheDestination)
{
    struct Case {
        TRect box;
        uint16_t inch;
        int32_t width, height;
    };
    // The size is the box in inches at 96 pixels each: 1440 / 1440 * 96 = 96 wide, and with 720
    // units to the inch 1440 / 720 * 96 = 192. The third box does not start at zero, so its origin
    // has to be subtracted as well.
    const Case cases[] = {
        {Rect(0, 0, 1440, 720), 1440, 96, 48},
        {Rect(0, 0, 1440, 720), 720, 192, 96},
        {Rect(100, 200, 1100, 700), 1000, 96, 48},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inch);
        TMetafileWriter w = TMetafileWriter::Wmf(c.box, c.inch);
        // The rectangle covers the whole box, so in each case it must land exactly on the
        // destination, whatever the units are.
        w.Record(kMetaRectangle, Ltrb(int16_t(c.box.Left), int16_t(c.box.Top), int16_t(c.box.Right),
                                      int16_t(c.box.Bottom)));
        std::vector<uint8_t> bytes = w.Finish();
        TMetafile mf;
        mf.LoadFromBytes(bytes);
        EXPECT_EQ(mf.Kind(), TMetafileKind::mkWindows);
        EXPECT_EQ(mf.Width(), c.width);
        EXPECT_EQ(mf.Height(), c.height);
        EXPECT_EQ(MetafileTrace(bytes, Rect(10, 10, 210, 110)), "Rectangle(10, 10, 210, 110)\n");
    }
}

TEST(WmfPlayer, WindowRecordsReplaceTheBoundingBox)
{
    TMetafileWriter w = TMetafileWriter::Wmf(Rect(0, 0, 1000, 1000), 1000);
    // The new window starts at -50 and is 100 units wide over 200 pixels, so -50 maps to 0 and 0
    // maps to (0 + 50) * 2 = 100. With the header's box of 1000 units still in force the rectangle
    // would come out a tenth of that size.
    w.Record(kMetaSetWindowOrg, Xy(-50, -50));
    w.Record(kMetaSetWindowExt, Xy(100, 100));
    w.Record(kMetaRectangle, Ltrb(-50, -50, 0, 0));
    EXPECT_EQ(MetafileTrace(w.Finish(), Rect(0, 0, 200, 200)), "Rectangle(0, 0, 100, 100)\n");

    // Without a placeable header the first window gives the size.
    TMetafileWriter plain = TMetafileWriter::Wmf();
    // The extent of 200 by 100 serves as the size and as the mapping: on 400 by 200 pixels one
    // unit becomes two, so the square of 100 is drawn as 200.
    plain.Record(kMetaSetWindowExt, Xy(200, 100));
    plain.Record(kMetaRectangle, Ltrb(0, 0, 100, 100));
    std::vector<uint8_t> bytes = plain.Finish();
    TMetafile mf;
    mf.LoadFromBytes(bytes);
    EXPECT_EQ(mf.Width(), 200);
    EXPECT_EQ(mf.Height(), 100);
    EXPECT_EQ(MetafileTrace(bytes, Rect(0, 0, 400, 200)), "Rectangle(0, 0, 200, 200)\n");
}

TEST(WmfPlayer, CreatedObjectsTakeTheLowestFreeSlot)
{
    TMetafileWriter w = TMetafileWriter::Wmf(Rect(0, 0, 100, 100), 96, 4);
    w.Record(kMetaCreatePenIndirect, P().U16(0).I16(2).I16(0).U32(0x00FF00));        // slot 0
    w.Record(kMetaCreateBrushIndirect, P().U16(0).U32(0xFF0000).U16(0));            // slot 1
    // This leaves slot 1 in use and slot 0 free, so the next object has to go into slot 0 and not
    // into slot 2.
    w.Record(kMetaDeleteObject, P().U16(0));
    w.Record(kMetaCreateBrushIndirect, P().U16(2).U32(0x0000FF).U16(5));            // slot 0
    // Slot 0 now holds the hatched brush, not the deleted pen. The trace therefore shows the
    // default black pen, and the brush in red, because 0x0000FF has its red in the low byte.
    w.Record(kMetaSelectObject, P().U16(0));
    w.Record(kMetaRectangle, Ltrb(10, 10, 20, 20));
    w.Record(kMetaSelectObject, P().U16(1));
    // An index without an object leaves the selection alone: the second rectangle still has the
    // blue brush of slot 1.
    w.Record(kMetaSelectObject, P().U16(40000));  // no such slot
    w.Record(kMetaRectangle, Ltrb(10, 10, 20, 20));
    EXPECT_EQ(MetafileTrace(w.Finish(), Rect(0, 0, 100, 100), true),
              "Rectangle(10, 10, 20, 20) pen=#000000/0/4/1 brush=#ff0000/7\n"
              "Rectangle(10, 10, 20, 20) pen=#000000/0/4/1 brush=#0000ff/0\n");
}

TEST(WmfPlayer, TextOutUsesTheAlignmentAndFont)
{
    TMetafileWriter w = TMetafileWriter::Wmf(Rect(0, 0, 100, 100), 96);
    P font;
    // Height, width, escapement, orientation and weight are words; the eight style and quality
    // fields after them are single bytes, and the face name follows directly.
    font.I16(-20).I16(0).I16(0).I16(0).I16(700).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0);
    for (char c : std::string("Arial"))
        font.U8(uint8_t(c));
    // The terminating zero also brings the five letters of the name to an even number of bytes,
    // which word-sized records need.
    font.U8(0);
    w.Record(kMetaCreateFontIndirect, font);
    w.Record(kMetaSelectObject, P().U16(0));
    // Right alignment (2) and baseline (24) make the 26 that both trace lines show.
    w.Record(kMetaSetTextAlign, P().U16(2 | 24));
    // Three characters leave half a word open, so the padding has to come before y and x or both
    // would be read one byte off.
    w.Record(kMetaTextOut, P().U16(3).U8('A').U8('b').U8('c').Pad(2).I16(60).I16(40));
    // ExtTextOut with an opaque rectangle and its own advances.
    P ext;
    // The point is stored as y, x, but the rectangle goes left, top, right, bottom, unlike the
    // parameters of a Rectangle record.
    ext.I16(20).I16(10).U16(2).U16(2).I16(5).I16(5).I16(50).I16(30);
    ext.U8('x').U8('y').I16(15).I16(15);
    w.Record(0x0A32, ext);
    std::string trace = MetafileTrace(w.Finish(), Rect(0, 0, 100, 100), true);
    // A find at position 0 tests the beginning only; the measured width further along depends on
    // the installed font. The second line can be compared with its width, since that is the sum of
    // the given advances, 15 + 15.
    EXPECT_EQ(trace.rfind("TextOut(40, 60, 26, \"Abc\") text=#000000 bk=2/#ffffff", 0), 0u) << trace;
    EXPECT_NE(trace.find("\nExtTextOut(10, 20, 26, 2, 5, 5, 50, 30, \"xy\") text=#000000 "
                         "bk=2/#ffffff width=30\n"),
              std::string::npos)
        << trace;
}

TEST(WmfPlayer, StretchDibDrawsTheDib)
{
    TMetafileWriter w = TMetafileWriter::Wmf(Rect(0, 0, 100, 100), 96);
    P r;
    r.U32(0x00CC0020).U16(0);                        // rop, colour usage
    r.I16(2).I16(2).I16(0).I16(0);                   // source h, w, y, x
    r.I16(100).I16(100).I16(0).I16(0);               // destination h, w, y, x
    r.Bytes(DibInfo24(2, 2)).Bytes(DibBits24(2, 2, {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF}));
    w.Record(kMetaStretchDib, r);
    QImage img = MetafileRaster(w.Finish(), 100, 100);
    // Each source pixel covers 50 by 50 pixels, so 25 and 75 lie in the middle of the quarters,
    // away from the seams. The white quarter would look like bare paper and is not tested.
    EXPECT_EQ(img.pixel(25, 25) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(75, 25) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(img.pixel(25, 75) & 0xFFFFFF, 0x0000FFu);
}

TEST(WmfPlayer, OldDeviceBitmapsAreDrawnToo)
{
    // StretchBlt with a 2 x 2, 24-bit device-dependent bitmap (top row first).
    TMetafileWriter w = TMetafileWriter::Wmf(Rect(0, 0, 100, 100), 96);
    P r;
    r.U32(0x00CC0020).I16(2).I16(2).I16(0).I16(0).I16(100).I16(100).I16(0).I16(0);
    // The bitmap header gives 6 bytes to a row: two pixels of three bytes, already even and so
    // without padding.
    r.I16(0).I16(2).I16(2).I16(6).U8(1).U8(24);
    for (uint32_t c : {0xFF0000u, 0x00FF00u, 0x0000FFu, 0xFFFFFFu})
        r.U8(uint8_t(c)).U8(uint8_t(c >> 8)).U8(uint8_t(c >> 16));
    w.Record(0x0B23, r);
    QImage img = MetafileRaster(w.Finish(), 100, 100);
    EXPECT_EQ(img.pixel(25, 25) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(75, 25) & 0xFFFFFF, 0x00FF00u);
    EXPECT_EQ(img.pixel(25, 75) & 0xFFFFFF, 0x0000FFu);
}

TEST(WmfPlayer, SaveAndRestoreDCKeepTheWindow)
{
    TMetafileWriter w = TMetafileWriter::Wmf(Rect(0, 0, 100, 100), 96);
    w.Record(kMetaSaveDC);
    w.Record(kMetaSetWindowExt, Xy(50, 50));
    w.Record(kMetaRectangle, Ltrb(0, 0, 10, 10));
    // The argument -1 means the latest saved state. The window of 50 units doubles the first
    // rectangle to 20; after the restore the box of 100 counts again and 10 stays 10.
    w.Record(kMetaRestoreDC, P().I16(-1));
    w.Record(kMetaRectangle, Ltrb(0, 0, 10, 10));
    EXPECT_EQ(MetafileTrace(w.Finish(), Rect(0, 0, 100, 100)),
              "Rectangle(0, 0, 20, 20)\nRectangle(0, 0, 10, 10)\n");
}

TEST(WmfPlayer, RegionsFillAndClipByTheirScans)
{
    // A region of two bands: (10..20, 10..20) and (30..40, 20..30).
    P region;
    region.I16(0).I16(6).I16(0).I16(0).I16(2).I16(2).I16(10).I16(10).I16(40).I16(30);
    // A band is a count of x values, its top and bottom, the left and right of its span, and the
    // count once more.
    region.U16(2).I16(10).I16(20).I16(10).I16(20).U16(2);
    region.U16(2).I16(20).I16(30).I16(30).I16(40).U16(2);
    TMetafileWriter w = TMetafileWriter::Wmf(Rect(0, 0, 100, 100), 96);
    w.Record(kMetaCreateBrushIndirect, P().U16(0).U32(0x0000FF).U16(0));  // slot 0
    w.Record(0x06FF, region);                                             // slot 1
    // The region comes first and the brush second. Regions share the numbering of pens and
    // brushes, which is why the region is slot 1.
    w.Record(0x0228, P().U16(1).U16(0));                                  // FillRegion
    w.Record(0x012C, P().U16(1));                                         // SelectClipRegion
    w.Record(kMetaSelectObject, P().U16(0));
    w.Record(kMetaRectangle, Ltrb(0, 0, 100, 100));
    std::vector<uint8_t> bytes = w.Finish();
    // The trace shows the rectangle with its full coordinates even though a clip is set, so the
    // effect of the clip can be seen only in the raster below.
    EXPECT_EQ(MetafileTrace(bytes, Rect(0, 0, 100, 100)),
              "FillRect(10, 10, 20, 20)\nFillRect(30, 20, 40, 30)\nRectangle(0, 0, 100, 100)\n");
    QImage img = MetafileRaster(bytes, 100, 100);
    EXPECT_EQ(img.pixel(35, 25) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(img.pixel(35, 15) & 0xFFFFFF, 0xFFFFFFu);  // inside the box, outside the bands
}

TEST(WmfPlayer, DamagedRecordsEndThePlaybackCleanly)
{
    auto words = [](std::initializer_list<uint16_t> list) {
        P p;
        for (uint16_t v : list)
            p.U16(v);
        return p.Data();
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> tail;
        bool complete;
    };
    // The first two words are the record's size in words, low half first; the polygon has 2 + 1 +
    // 1 + 6 = 10. A size of zero gives no way forward and ends playback, while an unknown function
    // with a sound size is stepped over.
    const Case cases[] = {
        {"size past the end", words({500, 0, kMetaRectangle, 1, 2, 3, 4}), false},
        {"size zero", words({0, 0, kMetaRectangle}), false},
        {"point count past the record", words({5, 0, kMetaPolygon, 30000, 1}), false},
        {"record shorter than its fields", words({4, 0, kMetaRectangle, 7}), false},
        {"polygon of extreme coordinates",
         words({10, 0, kMetaPolygon, 3, 0x8000, 0x8000, 0x7FFF, 0x8000, 0x7FFF, 0x7FFF}), true},
        {"unknown function", words({4, 0, 0x0777, 1}), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TMetafileWriter w = TMetafileWriter::Wmf(Rect(0, 0, 100, 100), 96);
        w.Record(kMetaRectangle, Ltrb(10, 10, 20, 20));
        w.Raw(c.tail);
        w.Record(kMetaRectangle, Ltrb(30, 30, 40, 40));
        // Starting from the opposite value makes the check fail if the playback does not report a
        // result.
        bool complete = !c.complete;
        std::string trace = MetafileTrace(w.Finish(), Rect(0, 0, 100, 100), false, &complete);
        EXPECT_EQ(complete, c.complete);
        EXPECT_EQ(trace.rfind("Rectangle(10, 10, 20, 20)\n", 0), 0u) << trace;
        // The rectangle after the tail tells whether playback went on; the one before it must be
        // drawn in either case.
        EXPECT_EQ(trace.find("Rectangle(30, 30, 40, 40)") != std::string::npos, c.complete) << trace;
    }
}
