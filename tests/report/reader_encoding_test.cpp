// The encodings inside a report file: texts, value texts with back
// references and graphic blocks, read at the stream's position.
#include <gtest/gtest.h>

#include "platform/canvas/bitmap.h"
#include "platform/base/exceptions.h"
#include "platform/canvas/icon.h"
#include "platform/metafile/metafile.h"
#include "support/bmp_fixtures.h"
#include "support/metafile_writer.h"
#include "support/report_fixtures.h"

namespace {

// A reader over raw bytes (no header), for a given format version.
struct RawReader : TBytesReader {
    // With no header to read, the version has to be given by hand. It decides how text lengths are
    // decoded, so the same bytes can mean different texts.
    RawReader(std::vector<uint8_t> bytes, int32_t version) : TBytesReader(std::move(bytes))
    {
        Reader.FileVersion = version;
    }
};

// Takes plain numbers and cuts them to bytes, then adds the given count of 'a' as text for a
// length written in front.
std::vector<uint8_t> Bytes(std::initializer_list<int> values, size_t fill = 0)
{
    std::vector<uint8_t> out;
    for (int v : values)
        out.push_back(static_cast<uint8_t>(v));
    out.insert(out.end(), fill, 'a');
    return out;
}

// Up to 2015 one byte holds the length, even 200 or 255. From 2016 on, a first byte of 192 or more
// starts a two-byte form: its low six bits are the high part. For 200, 10 that is 8 * 256 + 10 =
// 2058, and the largest, 255, 255, gives 63 * 256 + 255 = 16383.
TEST(ReaderText, LengthFormsByVersion)
{
    struct Case {
        int32_t version;
        std::vector<uint8_t> bytes;
        size_t length;
        // The length bytes plus the text: 2 + 2058 = 2060. An empty text in the long form, 192, 0,
        // still takes its two bytes.
        int64_t end; // position after the text
    } cases[] = {
        {2015, Bytes({200}, 3000), 200, 201},
        {2016, Bytes({200, 10}, 3000), 2058, 2060},
        {2016, Bytes({255, 255}, 16400), 16383, 16385},
        {2016, Bytes({191}, 200), 191, 192},
        {2016, Bytes({192, 0}), 0, 2},
        {1101, Bytes({255}, 255), 255, 256},
        {2018, Bytes({0}), 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " length " << c.length);
        RawReader r(c.bytes, c.version);
        EXPECT_EQ(r.Reader.ReadRawText().size(), c.length);
        EXPECT_EQ(r.Stream.Position(), c.end);
    }
}

TEST(ReaderText, TruncatedTextIsAReadErrorWithoutReadingAnything)
{
    // Announces 16383 characters with 10 bytes present.
    RawReader r(Bytes({255, 255}, 10), 2018);
    EXPECT_THROW(r.Reader.ReadRawText(), EReadError);
}

TEST(ReaderText, TextsAreMacroExpandedAndValueTextsAreNot)
{
    // A marked section naming the value "Total". Expansion replaces it from its first marker byte
    // to its last, so "Sum: " is followed directly by the value.
    const std::string marked = std::string("Sum: \xFD$RPCV\xFC") + "Total" + "\xFB";
    TRelBuffer b(2018);
    b.Text(marked);
    b.ValueText(TRelValueText{marked});
    RawReader r(b.Resolve(), 2018);
    // Set before reading, because ReadText expands the text as it returns it.
    r.Reader.SetNamedValue("Total", "42");
    EXPECT_EQ(r.Reader.ReadText(), "Sum: 42");
    EXPECT_EQ(r.Reader.ReadValueText(), marked);
}

// A value text is a capacity byte, a length byte and a payload of that capacity. Length 254 or 255
// marks a reference, whose payload begins with a four-byte position. The end positions follow from
// this: 2 + 10 = 12, then 2 + 4 more is 18, then 2 + 8 more is 28.
TEST(ReaderValueText, PlainValuesAndBackReferences)
{
    TRelBuffer b(2018);
    b.Label("plain");
    b.ValueText(TRelValueText{"Hello", {}, 10});               // filler after the value
    b.Label("viaNegative");
    b.ValueText(TRelValueText{{}, TRelRef::At("plain", true)}); // -position, length 254
    b.Label("viaChain");
    b.ValueText(TRelValueText{{}, TRelRef::At("viaNegative"), 8, 255});
    // The stated length of 9 is limited to the capacity of 4, so the byte written after it stays
    // out of the text.
    b.ValueText(TRelValueText{"long", {}, 4, 9});              // length beyond capacity
    b.Byte(0x5A);
    RawReader r(b.Resolve(), 2018);

    EXPECT_EQ(r.Reader.ReadValueText(), "Hello");
    EXPECT_EQ(r.Stream.Position(), 12);
    EXPECT_EQ(r.Reader.ReadValueText(), "Hello");
    EXPECT_EQ(r.Stream.Position(), 18) << "reading goes on after the referring payload";
    EXPECT_EQ(r.Reader.ReadValueText(), "Hello");
    EXPECT_EQ(r.Stream.Position(), 28);
    EXPECT_EQ(r.Reader.ReadValueText(), "long");
    EXPECT_EQ(r.Reader.ReadByte(), 0x5A);
}

// Chains met again go straight to where they ended: each value keeps its
// own chain's end, and rereading from any point gives the same value.
TEST(ReaderValueText, ChainsResolvedBeforeKeepTheirOwnEnds)
{
    TRelBuffer b(2018);
    b.Label("one");
    b.ValueText(TRelValueText{"one"});
    b.Label("two");
    b.ValueText(TRelValueText{"two"});
    b.Label("toOne");
    b.ValueText(TRelValueText{{}, TRelRef::At("one")});
    b.Label("toTwo");
    b.ValueText(TRelValueText{{}, TRelRef::At("two", true)});
    // There is no header in front, so the buffer's size before a value is written is that value's
    // position in the stream.
    const int64_t toToTwo = int64_t(b.Size());
    b.Label("toToTwo");
    b.ValueText(TRelValueText{{}, TRelRef::At("toTwo")});
    const int64_t toToToOne = int64_t(b.Size());
    b.Label("toToToOne");
    b.ValueText(TRelValueText{{}, TRelRef::At("toOne"), 4, 255});
    b.ValueText(TRelValueText{{}, TRelRef::At("toToTwo")});
    RawReader r(b.Resolve(), 2018);
    for (const char* expected : {"one", "two", "one", "two", "two", "one", "two"})
        EXPECT_EQ(r.Reader.ReadValueText(), expected);
    // Following a chain moves about in the stream, so ending exactly at its end shows that the
    // position came back after the last reference too.
    EXPECT_EQ(r.Stream.Remaining(), 0);
    // Read again from the middle of the chains.
    r.Stream.Seek(toToTwo);
    // Starts at a reference in the middle, after its chain has been followed before. The
    // remembered end has to give "two" and still leave the position right behind this reference.
    EXPECT_EQ(r.Reader.ReadValueText(), "two");
    EXPECT_EQ(r.Stream.Position(), toToToOne);
    EXPECT_EQ(r.Reader.ReadValueText(), "one");
}

// The sign of a reference is dropped, so -1000 and 1000 name the same place.
TEST(ReaderValueText, ReferenceToMinus1000ReadsPosition1000)
{
    TRelBuffer b(2018);
    b.ValueText(TRelValueText{{}, TRelRef::Absolute(-1000)});
    // The reference takes 6 bytes, and this padding makes the next value begin exactly at 1000.
    b.Raw(std::vector<uint8_t>(1000 - b.Size(), 0));
    b.ValueText(TRelValueText{"at 1000"});
    RawReader r(b.Resolve(), 2018);
    EXPECT_EQ(r.Reader.ReadValueText(), "at 1000");
    EXPECT_EQ(r.Stream.Position(), 6);
}

// Values here sit at positions 0 and 6. The first case points at its own position 0; in the
// second, 0 points to 6 and 6 back to 0. Both have to end with an error and not run forever. A
// capacity of 2 cannot hold a four-byte position. INT32_MIN has no positive counterpart in 32
// bits, so dropping its sign needs a wider type.
TEST(ReaderValueText, DamagedReferencesEndClearly)
{
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* message; // nullptr: a read error
    } cases[] = {
        {"refers to itself", Bytes({4, 254, 0, 0, 0, 0}), "Value text references in report file form a loop."},
        {"two refer to each other", Bytes({4, 254, 6, 0, 0, 0, 4, 255, 0, 0, 0, 0}),
         "Value text references in report file form a loop."},
        {"reference without room for a position", Bytes({2, 254, 0, 0}),
         "Invalid value text reference in report file."},
        {"reference outside the file", Bytes({4, 254, 0, 0, 0, 0x40}), nullptr},
        {"reference to INT32_MIN", Bytes({4, 254, 0, 0, 0, 0x80}), nullptr},
        {"capacity beyond the file", Bytes({200, 3, 'a'}), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RawReader r(c.bytes, 2018);
        // Running out of file is an EReadError, checked by type; data that can be read but makes
        // no sense is an EReportError, checked by its text.
        if (c.message == nullptr) {
            EXPECT_THROW(r.Reader.ReadValueText(), EReadError);
            continue;
        }
        try {
            r.Reader.ReadValueText();
            FAIL() << "no error";
        } catch (const EReportError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
}

std::vector<uint8_t> SmallBmp()
{
    TBmpSpec spec;
    // Width and height differ, so a mix-up of the two would show in the tests that check both.
    spec.Width = 2;
    spec.Height = 3;
    spec.BitCount = 24;
    spec.Pixels.assign(3 * 8, 0x80); // rows of 6 bytes padded to 8
    return bmpfix::WriteBmp(spec);
}

// Kind byte 0x01 has the bitmap's bytes following it, 0x81 is the same kind with a position
// instead. Both have to give an equal bitmap, and the second has to return from that position to
// the byte behind the block.
TEST(ReaderGraphic, InlineAndElsewhereBlocksLoadTheSameBitmap)
{
    const std::vector<uint8_t> bmp = SmallBmp();
    TRelBuffer b(2018);
    b.Label("data");
    b.GraphicData(bmp);
    b.Label("first");
    b.Graphic(TRelGraphic{0x01, bmp});
    b.Graphic(TRelGraphic{0x81, {}, TRelRef::At("data")});
    b.Byte(0x5A);
    RawReader r(b.Resolve(), 2018);
    // Skips the shared data at the front: a four-byte size and the bitmap itself.
    r.Stream.Seek(static_cast<int64_t>(4 + bmp.size()));

    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<TGraphic> g = r.Reader.ReadGraphic();
        auto* bitmap = dynamic_cast<TBitmap*>(g.get());
        ASSERT_NE(bitmap, nullptr) << i;
        EXPECT_EQ(bitmap->Width(), 2);
        EXPECT_EQ(bitmap->Height(), 3);
        // Checked in both rounds, as a flag left from an elsewhere block would mislead the next
        // read.
        EXPECT_FALSE(r.Reader.GraphicElsewhere);
    }
    EXPECT_EQ(r.Reader.ReadByte(), 0x5A) << "reading goes on after the position";
}

// A 1 x 1 icon file with one 32-bit entry.
std::vector<uint8_t> SmallIcon()
{
    // The directory takes 6 bytes and its entry 16, so the image starts at offset 22. Its size of
    // 48 is a 40-byte header, one 4-byte pixel and one mask row padded to 4. The header's height
    // of 2 counts the colour row and the mask row.
    std::vector<uint8_t> ico;
    auto put16 = [&](uint32_t v) { bmpfix::Put16(ico, v); };
    auto put32 = [&](uint32_t v) { bmpfix::Put32(ico, v); };
    put16(0), put16(1), put16(1);                    // directory: icon, one entry
    ico.push_back(1), ico.push_back(1), ico.push_back(0), ico.push_back(0);
    put16(1), put16(32), put32(48), put32(22);       // planes, bits, size, offset
    put32(40), put32(1), put32(2), put16(1), put16(32); // DIB header, height doubled
    put32(0), put32(8), put32(0), put32(0), put32(0), put32(0);
    put32(0xFF0000FF);                               // the pixel
    put32(0);                                        // AND mask row
    return ico;
}

// The blocks stand one behind the other, so a graphic class that read too little or too much would
// also spoil the block after it.
TEST(ReaderGraphic, KindSelectsTheGraphicClass)
{
    TRelBuffer b(2018);
    b.Graphic(TRelGraphic{0x03, SmallIcon()});
    b.Graphic(TRelGraphic{0x01, SmallBmp()});
    b.Graphic(TRelGraphic{0x02, TMetafileWriter::Wmf(Rect(0, 0, 1440, 720)).Finish()});
    RawReader r(b.Resolve(), 2018);
    std::unique_ptr<TGraphic> icon = r.Reader.ReadGraphic();
    ASSERT_NE(dynamic_cast<TIcon*>(icon.get()), nullptr);
    EXPECT_EQ(icon->Width(), 1);
    std::unique_ptr<TGraphic> bitmap = r.Reader.ReadGraphic();
    EXPECT_NE(dynamic_cast<TBitmap*>(bitmap.get()), nullptr);
    std::unique_ptr<TGraphic> metafile = r.Reader.ReadGraphic();
    ASSERT_NE(dynamic_cast<TMetafile*>(metafile.get()), nullptr);
    EXPECT_FALSE(metafile->Empty());
}

TEST(ReaderGraphic, BitmapIntoIgnoresTheKind)
{
    const std::vector<uint8_t> bmp = SmallBmp();
    TRelBuffer b(2018);
    // ReadGraphic refuses kind 0, having no class to create for it. ReadBitmapInto is handed its
    // bitmap by the caller and so does not need the kind.
    b.Graphic(TRelGraphic{0x80, bmp}); // inline data of kind 0
    RawReader r(b.Resolve(), 2018);
    TBitmap bitmap;
    r.Reader.ReadBitmapInto(bitmap);
    EXPECT_EQ(bitmap.Width(), 2);
}

// The kind is the low seven bits, so 0x80 is kind 0 and 0xFF is kind 127. Negative sizes and
// positions get messages of their own, while values merely too large, such as 0x7FFFFFFF with 3
// bytes present, end as read errors.
TEST(ReaderGraphic, DamagedBlocksAreRefused)
{
    struct Case {
        const char* what;
        TRelGraphic graphic;
        const char* message; // nullptr: a read error
    } cases[] = {
        {"kind 0", TRelGraphic{0x80, {1, 2}}, "Unknown graphic kind 0 in report file."},
        {"kind 4", TRelGraphic{0x04, {1, 2}}, "Unknown graphic kind 4 in report file."},
        {"kind 127 elsewhere", TRelGraphic{0xFF, {}, TRelRef::Absolute(0)},
         "Unknown graphic kind 127 in report file."},
        {"negative size", TRelGraphic{0x01, {}, {}, -5}, "Negative graphic size in report file."},
        {"negative position", TRelGraphic{0x81, {}, TRelRef::Absolute(-1)},
         "Invalid graphic position in report file."},
        {"size beyond the file", TRelGraphic{0x01, {1, 2, 3}, {}, 0x7FFFFFFF}, nullptr},
        {"position beyond the file", TRelGraphic{0x81, {}, TRelRef::Absolute(1 << 30)}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TRelBuffer b(2018);
        b.Graphic(c.graphic);
        RawReader r(b.Resolve(), 2018);
        if (c.message == nullptr) {
            EXPECT_THROW(r.Reader.ReadGraphic(), EReadError);
        } else {
            try {
                r.Reader.ReadGraphic();
                FAIL() << "no error";
            } catch (const EReportError& e) {
                EXPECT_STREQ(e.what(), c.message);
            }
        }
        // Holds after either kind of error, so the reader does not take the next block for an
        // elsewhere one.
        EXPECT_FALSE(r.Reader.GraphicElsewhere) << "a failed block leaves no flag behind";
    }
}

TEST(ReaderPrimitives, LittleEndianNumbersAndPoints)
{
    TRelBuffer b(2018);
    // Read back below in this order: two integers, one float, two floats for the point and four
    // for the rectangle.
    b.Int16(-2).Int32(-70000).Float(0.25).Float(1.0).Float(2.0).Float(0.5).Float(0.5).Float(3).Float(4);
    RawReader r(b.Resolve(), 2018);
    // The resolutions differ, so the rectangle's corner at 0.5, 0.5 inches tells the axes apart
    // although its numbers are equal. They are set before the point is read, because ReadPoint
    // converts inches to pixels.
    r.Reader.PixelsPerInchX = 100;
    r.Reader.PixelsPerInchY = 200;
    EXPECT_EQ(r.Reader.ReadInt16(), -2);
    EXPECT_EQ(r.Reader.ReadInt32(), -70000);
    EXPECT_DOUBLE_EQ(r.Reader.ReadFloat(), 0.25);
    const TPoint p = r.Reader.ReadPoint();
    EXPECT_EQ(p.X, r.Reader.InchToPixelX(1.0));
    EXPECT_EQ(p.Y, r.Reader.InchToPixelY(2.0));
    const TRect rect = r.Reader.ReadRect();
    EXPECT_EQ(rect, Rect(r.Reader.InchToPixelX(0.5), r.Reader.InchToPixelY(0.5),
                         r.Reader.InchToPixelX(3), r.Reader.InchToPixelY(4)));
    EXPECT_NE(p.X, p.Y) << "the two axes use their own resolution";
    // Shows that the calls above consumed exactly what was written.
    EXPECT_THROW(r.Reader.ReadByte(), EReadError);
}

TEST(ReaderPrimitives, ExpectCode)
{
    // Two different codes, so the second call fails only if the first one moved past the byte it
    // had matched.
    RawReader r(Bytes({82, 83}), 2018);
    EXPECT_NO_THROW(r.Reader.ExpectCode(82));
    EXPECT_THROW(r.Reader.ExpectCode(82), EReportError);
}

} // namespace
