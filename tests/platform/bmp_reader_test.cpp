/*
 * Builds BMP files in memory from a TBmpSpec, decodes them with ReadBmpImage and compares each
 * pixel with a grid worked out independently of the reader. Grids are written top row first, and
 * PackRows puts the rows into file order. Valid files cover palettes, direct colour, bit masks and
 * run lengths. Malformed ones go through ReadCapped, which decodes under an address-space cap and
 * must see EInvalidGraphic, not a failed allocation.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/image/bmp_reader.h"
#include "platform/base/exceptions.h"
#include "platform/io/memory_stream.h"
#include "support/bmp_fixtures.h"

namespace {

using Grid = std::vector<std::vector<uint32_t>>;

// Decodes from the start of a fresh stream; exceptions from the reader pass through to the caller.
QImage Read(const std::vector<uint8_t>& bytes)
{
    TMemoryStream stream(bytes);
    return ReadBmpImage(stream);
}

// A 5 x 3 grid of values below n: odd width, so rows need padding and the
// last nibble or bit of a row is half used.
Grid IndexGrid(uint32_t n)
{
    Grid g(3, std::vector<uint32_t>(5));
    // For n = 16 the top row is 1 4 7 10 13 and the next one 8 11 14 1 4, so swapped nibbles or
    // shifted rows show up.
    for (size_t y = 0; y < 3; ++y)
        for (size_t x = 0; x < 5; ++x)
            g[y][x] = static_cast<uint32_t>(x * 3 + y * 7 + 1) % n;
    return g;
}

std::vector<uint32_t> Palette(size_t n)
{
    std::vector<uint32_t> p;
    // The step is odd, so entries stay distinct after the mask cuts them to 24 bits. Entry 1 is
    // 0x1B2735; its three channels differ, so a swapped channel order shows.
    for (size_t i = 0; i < n; ++i)
        p.push_back(static_cast<uint32_t>(0x102030 + i * 0x0B0705) & 0xFFFFFF);
    return p;
}

QRgb Opaque(uint32_t rrggbb)
{
    // Expects the top byte to be clear, since OR cannot lower an alpha already there. The result
    // has QRgb's layout, 0xAARRGGBB.
    return 0xFF000000u | rrggbb;
}

void ExpectPixels(const QImage& image, const Grid& expected, const std::string& what)
{
    // The sizes are checked first, so that the loop never asks for a pixel outside the image. A
    // failed ASSERT leaves only this helper; the calling test goes on to its next case.
    ASSERT_EQ(image.width(), static_cast<int>(expected[0].size())) << what;
    ASSERT_EQ(image.height(), static_cast<int>(expected.size())) << what;
    for (size_t y = 0; y < expected.size(); ++y)
        for (size_t x = 0; x < expected[y].size(); ++x)
            ASSERT_EQ(image.pixel(static_cast<int>(x), static_cast<int>(y)), expected[y][x])
                << what << " at " << x << "," << y;
}

}  // namespace

TEST(BmpReader, PaletteDepthsInEveryHeaderVersionBothRowOrders)
{
    for (uint32_t header : {12u, 40u, 52u, 56u, 64u, 108u, 124u})
        for (uint16_t bpp : {1, 4, 8})
            for (bool bottomUp : {true, false}) {
                if (header == 12 && !bottomUp)
                    continue;  // the core header has unsigned heights
                // A full table: 2, 16 or 256 entries, so each index the grid can hold has a
                // colour.
                const uint32_t n = 1u << bpp;
                const Grid grid = IndexGrid(n);
                TBmpSpec s;
                s.HeaderSize = header;
                s.Width = 5;
                // The sign of the height tells the reader the row order, so it must agree with the
                // flag given to PackRows below.
                s.Height = bottomUp ? 3 : -3;
                s.BitCount = bpp;
                s.Palette = Palette(n);
                s.Pixels = bmpfix::PackRows(grid, bpp, bottomUp);
                // The file stores indices, while QImage::pixel returns colours, so the expected
                // grid is looked up in the palette.
                Grid expected = grid;
                for (auto& row : expected)
                    for (auto& v : row)
                        v = Opaque(s.Palette[v]);
                const std::string what = "header " + std::to_string(header) + " bpp " +
                                         std::to_string(bpp) + (bottomUp ? " bottom-up" : " top-down");
                const QImage image = Read(bmpfix::WriteBmp(s));
                // QImage has no four-bit format, so 4-bit images are widened to one byte per index
                // and share Format_Indexed8 with the 8-bit ones.
                EXPECT_EQ(image.format(), bpp == 1 ? QImage::Format_Mono : QImage::Format_Indexed8) << what;
                ExpectPixels(image, expected, what);
            }
}

TEST(BmpReader, DirectColourDepthsAndBitFields)
{
    struct Case {
        std::string name;
        uint32_t header;
        uint16_t bpp;
        uint32_t compression;
        // Channel masks in the order red, green, blue, alpha. With masksAfterHeader they follow
        // the header as separate data; otherwise they are fields of a header long enough to hold
        // them.
        std::array<uint32_t, 4> masks;
        bool masksAfterHeader;
        // Raw pixel values as they lie in the file, before any mask is applied.
        Grid stored;  // top row first
        Grid expected;
    };
    const Grid rgb = {{0xFF0000, 0x00FF00, 0x0000FF}, {0x123456, 0xFFFFFF, 0x000000}};
    auto opaque = [](Grid g) {
        for (auto& row : g)
            for (auto& v : row)
                v = Opaque(v);
        return g;
    };
    // Channels are scaled to 0..255 with rounding. In 5-6-5, 0x8410 holds 16, 32 and 16: 16 * 255
    // / 31 gives 132 and 32 * 255 / 63 gives 130, hence 0x848284. Alpha counts as absent only when
    // it is zero in the whole image; in the V5 case the zero-alpha pixels stay transparent because
    // others have alpha.
    const std::vector<Case> cases = {
        {"24 bits", 40, 24, 0, {}, false, rgb, opaque(rgb)},
        {"24 bits core header", 12, 24, 0, {}, false, rgb, opaque(rgb)},
        {"32 bits plain ignores the fourth byte", 40, 32, 0, {}, false,
         {{0x7FFF0000, 0x0000FF00, 0xAA0000FF}, {0x00123456, 0x01FFFFFF, 0}}, opaque(rgb)},
        // 5-5-5: 31 -> 255, 16 -> 132 (16 * 255 / 31 rounded)
        {"16 bits plain is 5-5-5", 40, 16, 0, {}, false,
         {{0x7C00, 0x03E0, 0x001F}, {0x4210, 0x7FFF, 0x8000}},
         opaque({{0xFF0000, 0x00FF00, 0x0000FF}, {0x848484, 0xFFFFFF, 0x000000}})},
        {"16 bits 5-6-5 masks after a 40-byte header", 40, 16, 3, {0xF800, 0x07E0, 0x001F, 0}, true,
         {{0xF800, 0x07E0, 0x001F}, {0x8410, 0xFFFF, 0x0000}},
         opaque({{0xFF0000, 0x00FF00, 0x0000FF}, {0x848284, 0xFFFFFF, 0x000000}})},
        {"16 bits 5-6-5 in a V2 header", 52, 16, 3, {0xF800, 0x07E0, 0x001F, 0}, false,
         {{0xF800, 0x07E0, 0x001F}, {0x8410, 0xFFFF, 0x0000}},
         opaque({{0xFF0000, 0x00FF00, 0x0000FF}, {0x848284, 0xFFFFFF, 0x000000}})},
        {"32 bits swapped masks in a V4 header", 108, 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000, 0}, false,
         {{0x000000FF, 0x0000FF00, 0x00FF0000}, {0x00563412, 0x00FFFFFF, 0}}, opaque(rgb)},
        {"32 bits with alpha in a V5 header", 124, 32, 3,
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, false,
         {{0x80FF0000, 0xFF00FF00, 0x000000FF}, {0x40123456, 0xFFFFFFFF, 0x00000000}},
         {{0x80FF0000, 0xFF00FF00, 0x000000FF}, {0x40123456, 0xFFFFFFFF, 0x00000000}}},
        {"alpha bit fields after a 40-byte header", 40, 32, 6,
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, true,
         {{0x80FF0000, 0xFF00FF00, 0x100000FF}, {0x40123456, 0xFFFFFFFF, 0x20000000}},
         {{0x80FF0000, 0xFF00FF00, 0x100000FF}, {0x40123456, 0xFFFFFFFF, 0x20000000}}},
        {"an alpha channel that is all zero is opaque", 56, 32, 3,
         {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, false,
         {{0x00FF0000, 0x0000FF00, 0x000000FF}, {0x00123456, 0x00FFFFFF, 0}}, opaque(rgb)},
        {"V4 masks are ignored without bit-field compression", 108, 32, 0,
         {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, false,
         {{0x00FF0000, 0x0000FF00, 0x000000FF}, {0x00123456, 0x00FFFFFF, 0}}, opaque(rgb)},
    };
    for (const Case& c : cases)
        for (bool bottomUp : {true, false}) {
            if (c.header == 12 && !bottomUp)
                continue;
            // A fresh spec for each round, so no mask or compression carries over from the case
            // before.
            TBmpSpec s;
            s.HeaderSize = c.header;
            s.Width = 3;
            s.Height = bottomUp ? 2 : -2;
            s.BitCount = c.bpp;
            s.Compression = c.compression;
            s.Masks = c.masks;
            s.MasksAfterHeader = c.masksAfterHeader;
            s.Pixels = bmpfix::PackRows(c.stored, c.bpp, bottomUp);
            ExpectPixels(Read(bmpfix::WriteBmp(s)), c.expected, c.name + (bottomUp ? "" : " top-down"));
        }
}

TEST(BmpReader, RunLengthEncodings)
{
    struct Case {
        std::string name;
        uint16_t bpp;
        uint32_t compression;
        int32_t width, height;
        std::vector<uint8_t> data;
        Grid indices;  // top row first
    };
    // A pair with a nonzero first byte is a run; a zero first byte introduces an escape. Rows run
    // from the bottom up. In the first case 0 3 7 8 9 0 is three literal pixels and a pad byte to
    // an even length. In RLE4, 5 0x12 alternates its nibbles to 1 2 1 2 1. In the early end, the
    // literal run promises three pixels but has data for one, which is kept.
    const std::vector<Case> cases = {
        {"RLE8 runs, absolute run with padding, end of line, end of bitmap", 8, 1, 4, 2,
         {3, 5, 1, 6, 0, 0, 0, 3, 7, 8, 9, 0, 1, 2, 0, 1},
         // bottom row: 5 5 5 6; top row: 7 8 9 2
         {{7, 8, 9, 2}, {5, 5, 5, 6}}},
        {"RLE8 delta skips pixels, which stay index 0", 8, 1, 4, 3,
         {1, 4, 0, 2, 2, 1, 1, 9, 0, 1},
         // (0,0)=4, move to x=3 y=1, write 9
         {{0, 0, 0, 0}, {0, 0, 0, 9}, {4, 0, 0, 0}}},
        {"RLE4 alternating nibbles and an odd absolute run", 4, 2, 5, 2,
         {5, 0x12, 0, 0, 0, 3, 0xAB, 0xC0, 2, 0xDE, 0, 1},
         {{10, 11, 12, 13, 14}, {1, 2, 1, 2, 1}}},
        {"data that ends early leaves the rest at index 0", 8, 1, 3, 2,
         {3, 7, 0, 0, 0, 3, 1},
         {{1, 0, 0}, {7, 7, 7}}},
        {"no end-of-bitmap marker", 8, 1, 2, 1, {2, 3}, {{3, 3}}},
    };
    for (const Case& c : cases) {
        TBmpSpec s;
        s.Width = c.width;
        s.Height = c.height;
        s.BitCount = c.bpp;
        s.Compression = c.compression;
        s.Palette = Palette(1u << c.bpp);
        s.Pixels = c.data;
        // Entry 0 of this palette is 0x102030, not black, so skipped pixels must really be index 0
        // and not merely blank.
        Grid expected = c.indices;
        for (auto& row : expected)
            for (auto& v : row)
                v = Opaque(s.Palette[v]);
        ExpectPixels(Read(bmpfix::WriteBmp(s)), expected, c.name);
    }
}

TEST(BmpReader, ShortMissingAndOffsetPalettes)
{
    TBmpSpec s;
    s.Width = 4;
    s.Height = 1;
    s.BitCount = 8;
    // The indices cover the first entries and the very last one, so each table below is tested
    // both inside and beyond its length.
    s.Pixels = bmpfix::PackRows({{0, 1, 2, 255}}, 8, true);

    // In a BMP header zero colours used means the full table for the depth, but the pixel offset
    // right after the 54 header bytes leaves no room for one.
    s.ColorsUsed = 0;  // no table at all: a grey ramp
    s.OffBits = 14 + 40;
    ExpectPixels(Read(bmpfix::WriteBmp(s)), {{Opaque(0), Opaque(0x010101), Opaque(0x020202), Opaque(0xFFFFFF)}},
                 "missing palette");

    s.Palette = {0xFF0000, 0x00FF00};  // two entries: the others are black
    s.ColorsUsed.reset();
    s.OffBits.reset();
    ExpectPixels(Read(bmpfix::WriteBmp(s)), {{Opaque(0xFF0000), Opaque(0x00FF00), Opaque(0), Opaque(0)}},
                 "short palette");

    s.ColorsUsed = 4;  // the header claims four, the pixel offset leaves room for two
    // Eight bytes hold two four-byte entries. The width grows to 8 so that the row is as long as
    // the two missing entries: a reader that ran past the offset would take 0 1 2 3 as a colour
    // and show index 2 as 0x020100 instead of black.
    s.OffBits = 14 + 40 + 8;
    s.Width = 8;
    s.Pixels = bmpfix::PackRows({{0, 1, 2, 3, 0, 0, 0, 0}}, 8, true);
    ExpectPixels(Read(bmpfix::WriteBmp(s)),
                 {{Opaque(0xFF0000), Opaque(0x00FF00), Opaque(0), Opaque(0), Opaque(0xFF0000),
                   Opaque(0xFF0000), Opaque(0xFF0000), Opaque(0xFF0000)}},
                 "palette cut by the pixel offset");

    TBmpSpec mono;  // a missing one-bit palette is black and white
    mono.Width = 2;
    mono.Height = 1;
    mono.BitCount = 1;
    mono.ColorsUsed = 0;
    mono.OffBits = 14 + 40;
    mono.Pixels = bmpfix::PackRows({{0, 1}}, 1, true);
    ExpectPixels(Read(bmpfix::WriteBmp(mono)), {{Opaque(0), Opaque(0xFFFFFF)}}, "missing mono palette");
}

namespace {

// 0: EInvalidGraphic; 1: another exception (e.g. bad_alloc); 2: decoded.
int ReadCapped(const std::vector<uint8_t>& bytes)
{
    // The outcome travels back as a number, so each exception is caught inside the callback. An
    // allocation that fails under the cap gives 1 and cannot pass for a refusal.
    return bmpfix::RunWithAddressCap([&] {
        try {
            Read(bytes);
        } catch (const EInvalidGraphic&) {
            return 0;
        } catch (...) {
            return 1;
        }
        return 2;
    });
}

}  // namespace

TEST(BmpReader, LyingOrTruncatedHeadersAreRefusedBeforeAllocating)
{
    // Only 64 bytes of pixels back the claimed size, so the reader has to compare the header with
    // the data before it allocates.
    auto base = [] {  // an honest 8000 x 8000 RGB image would need 256 MB
        TBmpSpec s;
        s.Width = 8000;
        s.Height = 8000;
        s.BitCount = 32;
        s.Pixels.assign(64, 0);
        return s;
    };
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases;
    // Each case starts from its own copy of the base and keeps the 8000 x 8000 size and the 64
    // pixel bytes unless its change replaces them.
    auto add = [&](std::string name, auto change) {
        TBmpSpec s = base();
        change(s);
        cases.push_back({std::move(name), bmpfix::WriteBmp(s)});
    };
    add("pixel data shorter than the header says", [](TBmpSpec&) {});
    add("width beyond the side limit", [](TBmpSpec& s) { s.Width = 40000; s.Height = 1; });
    add("top-down height beyond the side limit", [](TBmpSpec& s) { s.Width = 1; s.Height = -40000; });
    // INT32_MIN has no positive counterpart in 32 bits, so the usual negation of a top-down height
    // would overflow.
    add("most negative height", [](TBmpSpec& s) { s.Height = INT32_MIN; });
    // Neither side is as long as the 40000 refused above; it is the product, 900 million pixels,
    // that is too large.
    add("too many pixels in all", [](TBmpSpec& s) { s.Width = 30000; s.Height = 30000; });
    add("zero width", [](TBmpSpec& s) { s.Width = 0; });
    add("negative width", [](TBmpSpec& s) { s.Width = -5; });
    add("RLE8 whose runs pass the row end", [](TBmpSpec& s) {
        s.BitCount = 8; s.Compression = 1; s.Width = 4; s.Height = 1; s.Pixels = {5, 1};
    });
    // The leading 0 0 ends the only row, so the run that follows has no row to go to.
    add("RLE8 whose run starts above the top row", [](TBmpSpec& s) {
        s.BitCount = 8; s.Compression = 1; s.Width = 4; s.Height = 1; s.Pixels = {0, 0, 1, 5};
    });
    add("RLE4 absolute run past the row end", [](TBmpSpec& s) {
        s.BitCount = 4; s.Compression = 2; s.Width = 2; s.Height = 1; s.Pixels = {0, 3, 0x12, 0x30};
    });
    // The delta moves 5 columns right in an image 4 wide; it must be refused even though no pixel
    // is written there.
    add("RLE delta past the image", [](TBmpSpec& s) {
        s.BitCount = 8; s.Compression = 1; s.Width = 4; s.Height = 4; s.Pixels = {0, 2, 5, 0};
    });
    add("top-down RLE", [](TBmpSpec& s) { s.BitCount = 8; s.Compression = 1; s.Height = -2; s.Width = 2; });
    add("RLE8 with 4 bits per pixel", [](TBmpSpec& s) { s.BitCount = 4; s.Compression = 1; });
    add("pixel offset past the end", [](TBmpSpec& s) { s.OffBits = 100000; });
    // Offset 20 lies after the 14-byte file header but inside the info header, so header fields
    // would be taken for pixels.
    add("pixel offset inside the header", [](TBmpSpec& s) { s.OffBits = 20; });
    add("pixel offset inside the file header", [](TBmpSpec& s) { s.OffBits = 4; });
    // Times four bytes per entry this is exactly 2^32, which is 0 in 32-bit arithmetic, so the
    // table would seem to fit.
    add("colour count beyond the data", [](TBmpSpec& s) { s.BitCount = 8; s.ColorsUsed = 0x40000000; });
    add("colour count wrapping 32 bits", [](TBmpSpec& s) { s.BitCount = 8; s.ColorsUsed = 0xFFFFFFFF; });
    add("unknown header size", [](TBmpSpec& s) { s.HeaderSize = 44; });
    add("bit count 2", [](TBmpSpec& s) { s.BitCount = 2; });
    add("bit count 0 (embedded PNG)", [](TBmpSpec& s) { s.BitCount = 0; s.Compression = 5; });
    add("JPEG compression", [](TBmpSpec& s) { s.Compression = 4; });
    add("unknown compression", [](TBmpSpec& s) { s.Compression = 9; });
    add("bit fields with 24 bits", [](TBmpSpec& s) { s.BitCount = 24; s.Compression = 3; s.MasksAfterHeader = true; });
    // With the 64-byte OS/2 header, compression 3 means Huffman coding and not bit fields, so the
    // header size decides how the value is read.
    add("OS/2 Huffman compression", [](TBmpSpec& s) { s.HeaderSize = 64; s.BitCount = 1; s.Compression = 3; });

    // A small valid file; the cases below damage copies of it by changing or cutting bytes.
    std::vector<uint8_t> good = bmpfix::WriteBmp([] {
        TBmpSpec s; s.Width = 1; s.Height = 1; s.Pixels = {1, 2, 3, 0}; return s; }());
    cases.push_back({"no BM signature", [&] { auto b = good; b[0] = 'X'; return b; }()});
    cases.push_back({"file header only", {good.begin(), good.begin() + 14}});
    // 30 bytes are the file header and only 16 bytes of the info header.
    cases.push_back({"info header cut short", {good.begin(), good.begin() + 30}});
    // The single row is four bytes long, so this removes all pixel data and leaves the headers
    // whole.
    cases.push_back({"last row missing", {good.begin(), good.end() - 4}});
    cases.push_back({"bit-field masks missing", [] {
        TBmpSpec s; s.Width = 1; s.Height = 1; s.BitCount = 16; s.Compression = 3;
        auto b = bmpfix::WriteBmp(s); return b; }()});
    cases.push_back({"empty", {}});

    // The control for the loop below: it shows that the cap leaves enough room for an ordinary
    // decode, so a refusal there comes from the file and not from the cap.
    ASSERT_EQ(ReadCapped(good), 2) << "the honest image must decode in the child";
    for (const Case& c : cases)
        EXPECT_EQ(ReadCapped(c.bytes), 0) << c.name;
}

TEST(BmpReader, ReadsFromTheStreamPositionToItsEnd)
{
    TBmpSpec s;
    s.Width = 1;
    s.Height = 1;
    s.Pixels = {0x30, 0x20, 0x10, 0};
    // Filler ahead of the picture: the signature and the pixel offset must be taken from the
    // stream position, not from byte 0 of the stream.
    std::vector<uint8_t> bytes = {9, 9, 9};
    const std::vector<uint8_t> bmp = bmpfix::WriteBmp(s);
    bytes.insert(bytes.end(), bmp.begin(), bmp.end());
    TMemoryStream stream(bytes);
    stream.Seek(3);
    // The stored bytes run blue, green, red, so 30 20 10 reads back as 0x102030.
    EXPECT_EQ(ReadBmpImage(stream).pixel(0, 0), Opaque(0x102030));
}
