// A large run-length picture is kept packed and only the pixels a drawing
// shows are decoded: what it draws must be exactly what the fully decoded
// picture draws, however it is stretched, mirrored, cut by the surface or
// used as a brush pattern.
#include <gtest/gtest.h>

#include <QImage>
#include <string>
#include <vector>

#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/image/bmp_reader.h"
#include "platform/image/packed_dib.h"
#include "platform/io/memory_stream.h"
#include "platform/render/raster_sink.h"
#include "support/bmp_fixtures.h"

namespace {

// 2100 x 2100 RLE8 (past the packing threshold) whose rows mix encoded
// runs, padded absolute runs, moves right and up and empty rows, and whose
// data ends in an end-of-bitmap two thirds of the way up.
std::vector<uint8_t> StructuredRle()
{
    constexpr int kSide = 2100;
    std::vector<uint8_t> d;
    for (int y = 0; y < 1400; ++y) {
        if (y % 97 == 5) {  // move up three rows, 40 pixels in
            d.insert(d.end(), {0, 2, 40, 3});
            y += 2;
            continue;
        }
        if (y % 13 == 0) {  // an empty row
            d.insert(d.end(), {0, 0});
            continue;
        }
        d.push_back(uint8_t(y % 200 + 1));
        d.push_back(uint8_t(y % 251));
        d.insert(d.end(), {0, 5, uint8_t(y), uint8_t(y + 1), uint8_t(y * 7), 9, 11, 0});
        d.insert(d.end(), {0, 2, 7, 0});                  // move right 7
        d.insert(d.end(), {255, uint8_t(y * 3)});         // then a long run
        d.insert(d.end(), {0, 0});
    }
    d.insert(d.end(), {0, 1});
    TBmpSpec s;
    s.Width = kSide;
    s.Height = kSide;
    s.BitCount = 8;
    s.Compression = 1;
    for (uint32_t i = 0; i < 256; ++i)
        s.Palette.push_back((i * 0x010305u + 0x204060u) & 0xFFFFFFu);
    s.Pixels = d;
    return bmpfix::WriteBmp(s);
}

struct TPictures {
    TBitmap Packed;
    TBitmap Whole;
    TPictures()
    {
        const std::vector<uint8_t> bytes = StructuredRle();
        TMemoryStream a(bytes);
        Packed.LoadFromStream(a);
        TMemoryStream b(bytes);
        Whole.SetImage(ReadBmpImage(b));
    }
};

TPictures& Pictures()
{
    static TPictures pictures;
    return pictures;
}

// A white 300 x 200 surface with a canvas.
struct TSurface {
    QImage Image{300, 200, QImage::Format_RGB32};
    TRasterSink Sink{Image};
    TCanvas Canvas{Sink};
    TSurface() { Image.fill(0xFFFFFFFFu); }
};

int DifferentPixels(const QImage& a, const QImage& b)
{
    int different = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            different += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    return different;
}

TEST(PackedPicture, LargeRunLengthPicturesAreKeptPackedAndSmallOnesDecoded)
{
    TPictures& p = Pictures();
    ASSERT_NE(p.Packed.Packed(), nullptr);
    EXPECT_EQ(p.Whole.Packed(), nullptr);
    EXPECT_EQ(p.Packed.Width(), 2100);
    EXPECT_EQ(p.Packed.Height(), 2100);
    EXPECT_LT(p.Packed.HeldBytes(), 64 * 1024) << "the packed form holds the data, not the pixels";
    EXPECT_EQ(p.Packed.Packed()->Whole(), p.Whole.Image().convertToFormat(QImage::Format_Indexed8));
}

TEST(PackedPicture, DrawsExactlyWhatTheDecodedPictureDraws)
{
    struct TCase {
        const char* Name;
        TRect Dest;
        bool Transparent;
    };
    const TCase cases[] = {
        {"shrunk onto the surface", Rect(10, 10, 290, 190), false},
        {"mirrored left to right", Rect(290, 10, 10, 190), false},
        {"mirrored top to bottom", Rect(10, 190, 290, 10), false},
        {"mostly off the surface", Rect(-900, -700, 250, 150), false},
        {"enlarged past the surface", Rect(-9000, -3000, 9000, 3000), false},
        {"shrunk one way, enlarged the other", Rect(5, -4000, 295, 4000), false},
        {"transparent", Rect(10, 10, 290, 190), true},
    };
    TPictures& p = Pictures();
    for (const TCase& c : cases) {
        TSurface packed, whole;
        p.Packed.Transparent = p.Whole.Transparent = c.Transparent;
        packed.Canvas.StretchDraw(c.Dest, p.Packed);
        whole.Canvas.StretchDraw(c.Dest, p.Whole);
        EXPECT_EQ(DifferentPixels(packed.Image, whole.Image), 0) << c.Name;
        QImage white = whole.Image;
        white.fill(0xFFFFFFFFu);
        EXPECT_GT(DifferentPixels(packed.Image, white), 1000) << c.Name << ": nothing drawn";
        EXPECT_NE(p.Packed.Packed(), nullptr) << c.Name << ": drawing decoded the whole picture";
    }
    p.Packed.Transparent = p.Whole.Transparent = false;
}

TEST(PackedPicture, AsABrushPatternShowsTheSamePixels)
{
    TPictures& p = Pictures();
    TSurface packed, whole;
    packed.Canvas.Brush.Bitmap = &p.Packed;
    whole.Canvas.Brush.Bitmap = &p.Whole;
    packed.Canvas.FillRect(Rect(0, 0, 300, 200));
    whole.Canvas.FillRect(Rect(0, 0, 300, 200));
    packed.Canvas.Brush.Bitmap = whole.Canvas.Brush.Bitmap = nullptr;
    EXPECT_EQ(DifferentPixels(packed.Image, whole.Image), 0);
    EXPECT_NE(p.Packed.Packed(), nullptr);
}

}  // namespace
