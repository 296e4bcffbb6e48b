/*
 * Builds small icon files in memory, reads them back through ReadIcoImage and compares pixels,
 * sizes or the exception raised. WriteIco lays out header, directory and payloads; DibEntry and
 * PngEntry make the payloads, and Read puts the bytes in a stream for the reader. The tests cover
 * how mask and alpha combine, which of several entries is picked and which damaged files are
 * refused. The last test patches bytes at fixed offsets in finished payloads, so it depends on the
 * exact layout the helpers write.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <string>

#include "platform/base/exceptions.h"
#include "platform/image/ico_reader.h"
#include "platform/io/memory_stream.h"
#include "support/bmp_fixtures.h"

namespace {

using Grid = std::vector<std::vector<uint32_t>>;

struct TIcoEntry {
    std::vector<uint8_t> Payload;
    uint8_t DirWidth = 0;  // what the directory claims; the reader trusts the payload
    uint8_t DirHeight = 0;
    std::optional<uint32_t> Offset;  // default: where the payload is written
};

std::vector<uint8_t> WriteIco(const std::vector<TIcoEntry>& entries, uint16_t type = 1)
{
    std::vector<uint8_t> out;
    bmpfix::Put16(out, 0);
    bmpfix::Put16(out, type);
    bmpfix::Put16(out, static_cast<uint32_t>(entries.size()));
    // Payloads start after the 6-byte header and 16 bytes per entry: with two entries the first
    // lies at 38.
    size_t offset = 6 + 16 * entries.size();
    for (const TIcoEntry& e : entries) {
        out.push_back(e.DirWidth);
        out.push_back(e.DirHeight);
        out.push_back(0);
        out.push_back(0);
        bmpfix::Put16(out, 1);
        bmpfix::Put16(out, 32);
        bmpfix::Put32(out, static_cast<uint32_t>(e.Payload.size()));
        bmpfix::Put32(out, e.Offset.value_or(static_cast<uint32_t>(offset)));
        // The running offset advances even when an entry overrides its own, because its payload is
        // still written in sequence below; the offsets of later entries stay correct.
        offset += e.Payload.size();
    }
    for (const TIcoEntry& e : entries)
        out.insert(out.end(), e.Payload.begin(), e.Payload.end());
    return out;
}

// A DIB entry: colour rows (given top row first) and the AND mask rows.
std::vector<uint8_t> DibEntry(const Grid& colours, const Grid& mask, uint16_t bpp,
                              std::vector<uint32_t> palette = {})
{
    TBmpSpec s;
    s.Width = static_cast<int32_t>(colours[0].size());
    // An icon's DIB header counts colour and mask rows together, so two colour rows give a height
    // of 4.
    s.Height = static_cast<int32_t>(colours.size()) * 2;
    s.BitCount = bpp;
    s.Palette = std::move(palette);
    s.Pixels = bmpfix::PackRows(colours, bpp, true);
    const std::vector<uint8_t> maskRows = bmpfix::PackRows(mask, 1, true);
    s.Pixels.insert(s.Pixels.end(), maskRows.begin(), maskRows.end());
    return bmpfix::WriteDib(s);
}

std::vector<uint8_t> PngEntry(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

QImage Read(const std::vector<uint8_t>& bytes)
{
    TMemoryStream stream(bytes);
    return ReadIcoImage(stream);
}

Grid SolidGrid(int w, int h, uint32_t v)
{
    return Grid(static_cast<size_t>(h), std::vector<uint32_t>(static_cast<size_t>(w), v));
}

}  // namespace

TEST(IcoReader, DibEntriesOfEveryDepthApplyTheirAndMask)
{
    const Grid mask = {{0, 1, 0}, {1, 0, 0}};  // set bits are transparent
    const std::vector<uint32_t> palette = {0x000000, 0xFF0000, 0x00FF00, 0x0000FF};
    struct Case {
        uint16_t bpp;
        Grid colours;
        std::vector<uint32_t> palette;
    };
    const std::vector<Case> cases = {
        {1, {{1, 1, 0}, {0, 0, 1}}, {0x000000, 0xFF0000}},
        {4, {{1, 2, 3}, {3, 2, 1}}, palette},
        {8, {{1, 2, 3}, {3, 2, 1}}, palette},
        {24, {{0xFF0000, 0x00FF00, 0x0000FF}, {0x0000FF, 0x00FF00, 0xFF0000}}, {}},
        // 32 bits whose alpha bytes are all zero: the mask decides
        {32, {{0xFF0000, 0x00FF00, 0x0000FF}, {0x0000FF, 0x00FF00, 0xFF0000}}, {}},
    };
    for (const Case& c : cases) {
        const QImage image = Read(WriteIco({{DibEntry(c.colours, mask, c.bpp, c.palette)}}));
        ASSERT_EQ(image.size(), QSize(3, 2)) << c.bpp;
        EXPECT_EQ(image.format(), QImage::Format_ARGB32);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) {
                const uint32_t v = c.colours[y][x];
                // With a palette v is an index, without one it is the colour itself: at 4 bits v =
                // 1 gives 0xFFFF0000. Unmasked pixels must be fully opaque.
                const QRgb colour = 0xFF000000u | (c.palette.empty() ? v : c.palette[v]);
                // A masked pixel must be 0 in full, not merely have zero alpha over a leftover
                // colour.
                EXPECT_EQ(image.pixel(x, y), mask[y][x] ? 0u : colour)
                    << "bpp " << c.bpp << " at " << x << "," << y;
            }
    }
}

TEST(IcoReader, AlphaOfThirtyTwoBitAndPngEntriesWinsOverTheMask)
{
    const Grid colours = {{0x80FF0000, 0xFF00FF00}};
    // Both mask bits are set, so these pixels would read 0 if the mask were applied.
    const QImage dib = Read(WriteIco({{DibEntry(colours, {{1, 1}}, 32)}}));
    EXPECT_EQ(dib.pixel(0, 0), 0x80FF0000u);
    EXPECT_EQ(dib.pixel(1, 0), 0xFF00FF00u);

    QImage source(2, 1, QImage::Format_ARGB32);
    source.setPixel(0, 0, 0x400000FFu);
    source.setPixel(1, 0, 0xFFFFFF00u);
    const QImage png = Read(WriteIco({{PngEntry(source)}}));
    EXPECT_EQ(png.format(), QImage::Format_ARGB32);
    EXPECT_EQ(png.pixel(0, 0), 0x400000FFu);
    EXPECT_EQ(png.pixel(1, 0), 0xFFFFFF00u);
}

TEST(IcoReader, ChoosesTheStandardSizeWithTheMostColours)
{
    // At 8 bits or fewer each pixel is index 1 and the whole palette holds the one colour, 16
    // entries at 4 bits, so a pixel's value tells which entry was chosen.
    auto dib = [](int size, uint16_t bpp, uint32_t colour) {
        return DibEntry(SolidGrid(size, size, bpp <= 8 ? 1 : colour), SolidGrid(size, size, 0), bpp,
                        bpp <= 8 ? std::vector<uint32_t>(1u << bpp, colour) : std::vector<uint32_t>{});
    };
    QImage big(256, 256, QImage::Format_ARGB32);
    big.fill(0xFF0000FFu);
    // The directory lies about the sizes; the payloads decide.
    const QImage chosen = Read(WriteIco({{dib(16, 32, 0x111111), 32, 32},
                                         {dib(32, 4, 0x222222), 16, 16},
                                         {PngEntry(big), 32, 32},
                                         {dib(32, 24, 0x333333)},
                                         {dib(48, 32, 0x444444)}}));
    // Size is weighed before depth: the 32-bit entries of 16, 48 and 256 pixels lose to the two 32
    // x 32 ones, and between those 24 bits beat 4.
    EXPECT_EQ(chosen.size(), QSize(32, 32));
    EXPECT_EQ(chosen.pixel(5, 5), 0xFF333333u);

    // Equally far from 32 x 32: the larger wins.
    const QImage tie = Read(WriteIco({{dib(16, 8, 0x555555)}, {dib(48, 8, 0x666666)}}));
    EXPECT_EQ(tie.size(), QSize(48, 48));

    // An entry whose data lies outside the file is passed over.
    TIcoEntry outside{dib(32, 32, 0x777777)};
    // This entry would win on size if it could be read, so seeing the 16 x 16 colour shows that it
    // was skipped.
    outside.Offset = 100000;
    const QImage skipped = Read(WriteIco({outside, {dib(16, 8, 0x888888)}}));
    EXPECT_EQ(skipped.pixel(0, 0), 0xFF888888u);
}

TEST(IcoReader, MalformedIconsAreRefusedBeforeAllocating)
{
    const std::vector<uint8_t> good = DibEntry({{1, 2}}, {{0, 0}}, 24);
    std::vector<uint8_t> noMask = good;
    // A mask row of 2 pixels is padded to 4 bytes, so this removes the whole mask and leaves the
    // colour row intact.
    noMask.resize(noMask.size() - 4);
    std::vector<uint8_t> huge = DibEntry({{1, 2}}, {{0, 0}}, 24);
    huge[4] = 0x00, huge[5] = 0x00, huge[6] = 0x01, huge[7] = 0x00;  // width 65536
    std::vector<uint8_t> bigDib = DibEntry({{1, 2}}, {{0, 0}}, 32);
    // The payload keeps the few bytes of a 2 x 1 picture while its header asks for 8000 x 8000 x 4
    // = 256,000,000 bytes of colour.
    bigDib[4] = 0x40, bigDib[5] = 0x1F;  // width 8000
    bigDib[8] = 0x80, bigDib[9] = 0x3E;  // height 16000 (8000 colour rows + mask)
    QImage small(4, 4, QImage::Format_ARGB32);
    small.fill(0xFFFFFFFFu);
    std::vector<uint8_t> bigPng = PngEntry(small);
    bigPng[18] = 0x7F, bigPng[22] = 0x7F;  // IHDR claims 2^30-odd pixels a side
    std::vector<uint8_t> bigPngInLimits = PngEntry(small);
    // PNG stores width and height as big-endian words at bytes 16 and 20, so 0x1F, 0x40 in the low
    // two bytes makes 8000.
    bigPngInLimits[16 + 2] = 0x1F, bigPngInLimits[16 + 3] = 0x40;  // 8000 x 8000 with a wrong CRC
    bigPngInLimits[20 + 2] = 0x1F, bigPngInLimits[20 + 3] = 0x40;
    std::vector<uint8_t> brokenPng = PngEntry(small);
    // 40 bytes keep the 8-byte signature, the 25-byte IHDR chunk and 7 bytes of what follows: the
    // size is readable, the pixels are not.
    brokenPng.resize(40);

    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    // Two entries need 6 + 2 x 16 = 38 bytes before the payloads, so cutting at 30 splits the
    // second directory entry.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"a cursor", WriteIco({{good}}, 2)},
        {"bad reserved word", [&] { auto b = WriteIco({{good}}); b[0] = 1; return b; }()},
        {"no entries", WriteIco({})},
        {"directory truncated", [&] { auto b = WriteIco({{good}, {good}}); b.resize(30); return b; }()},
        {"only entry outside the data", [&] { TIcoEntry e{good}; e.Offset = 5000; return WriteIco({e}); }()},
        {"AND mask missing", WriteIco({{noMask}})},
        {"width beyond the limit", WriteIco({{huge}})},
        {"colour rows shorter than the header says", WriteIco({{bigDib}})},
        {"PNG size beyond the limit", WriteIco({{bigPng}})},
        {"PNG within limits but corrupt", WriteIco({{bigPngInLimits}})},
        {"PNG cut short", WriteIco({{brokenPng}})},
        {"unknown DIB header size", [&] { auto d = good; d[0] = 20; return WriteIco({{d}}); }()},
    };
    // The intact icon must decode under the cap first, which shows that the cap leaves room for
    // normal reading.
    ASSERT_EQ(bmpfix::RunWithAddressCap([&] { return Read(WriteIco({{good}})).width(); }), 2);
    for (const Case& c : cases) {
        // 0 means the reader raised EInvalidGraphic, 2 that it accepted the bytes. A reader that
        // tried to allocate a huge claimed size first could run into the cap and fail in some
        // other way.
        const int code = bmpfix::RunWithAddressCap([&] {
            try {
                Read(c.bytes);
            } catch (const EInvalidGraphic&) {
                return 0;
            }
            return 2;
        });
        EXPECT_EQ(code, 0) << c.name;
    }
}
