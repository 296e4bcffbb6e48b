/*
 * Builds a tiny icon file in memory and loads it through a stream, once whole and once cut short.
 * The whole one is drawn on a raster page whose pixels are then checked; the cut one must throw
 * and leave nothing loaded.
 */
#include <gtest/gtest.h>

#include "platform/canvas/canvas.h"
#include "platform/base/exceptions.h"
#include "platform/canvas/icon.h"
#include "platform/io/memory_stream.h"
#include "support/bmp_fixtures.h"

namespace {

// A 2 x 1 icon: red on the left, masked out on the right.
std::vector<uint8_t> RedAndClearIcon()
{
    TBmpSpec s;
    s.Width = 2;
    // Twice the visible height, since an icon's DIB counts the colour rows and the mask rows
    // together: 1 + 1 = 2.
    s.Height = 2;
    s.BitCount = 24;
    s.Pixels = bmpfix::PackRows({{0xFF0000, 0x00FF00}}, 24, true);
    const std::vector<uint8_t> mask = bmpfix::PackRows({{0, 1}}, 1, true);
    s.Pixels.insert(s.Pixels.end(), mask.begin(), mask.end());
    const std::vector<uint8_t> dib = bmpfix::WriteDib(s);
    std::vector<uint8_t> out;
    bmpfix::Put16(out, 0);
    bmpfix::Put16(out, 1);
    bmpfix::Put16(out, 1);
    // The directory entry gives the visible size, 2 x 1, not the doubled height.
    out.insert(out.end(), {2, 1, 0, 0});
    bmpfix::Put16(out, 1);
    bmpfix::Put16(out, 24);
    bmpfix::Put32(out, static_cast<uint32_t>(dib.size()));
    // Image data starts after the 6-byte header and one 16-byte entry: 6 + 16 = 22.
    bmpfix::Put32(out, 22);
    out.insert(out.end(), dib.begin(), dib.end());
    return out;
}

}  // namespace

TEST(IcoIcon, DrawsStretchedAndLeavesMaskedPixelsAlone)
{
    TMemoryStream stream(RedAndClearIcon());
    TIcon icon;
    icon.LoadFromStream(stream);
    ASSERT_EQ(icon.Width(), 2);
    ASSERT_EQ(icon.Height(), 1);

    QImage page(8, 4, QImage::Format_RGB32);
    page.fill(0xFF0000FFu);  // blue below
    {
        std::unique_ptr<TCanvas> canvas = MakeRasterCanvas(page);
        canvas->StretchDraw(Rect(0, 0, 4, 2), icon);  // each icon pixel 2 x 2
        canvas->Draw(6, 3, icon);                     // at its own size
    }
    for (int y = 0; y < 2; ++y) {
        EXPECT_EQ(page.pixel(0, y), 0xFFFF0000u);
        EXPECT_EQ(page.pixel(1, y), 0xFFFF0000u);
        EXPECT_EQ(page.pixel(2, y), 0xFF0000FFu);
        EXPECT_EQ(page.pixel(3, y), 0xFF0000FFu);
    }
    // The right edge of the target is exclusive, so column 4 stays blue.
    EXPECT_EQ(page.pixel(4, 0), 0xFF0000FFu);
    EXPECT_EQ(page.pixel(6, 3), 0xFFFF0000u);
    EXPECT_EQ(page.pixel(7, 3), 0xFF0000FFu);
}

TEST(IcoIcon, FailedLoadLeavesTheIconEmpty)
{
    TMemoryStream good(RedAndClearIcon());
    TIcon icon;
    icon.LoadFromStream(good);
    std::vector<uint8_t> bytes = RedAndClearIcon();
    // Keeps the 22 directory bytes but only 8 of the DIB, so its header is incomplete.
    bytes.resize(30);
    TMemoryStream bad(bytes);
    EXPECT_THROW(icon.LoadFromStream(bad), EInvalidGraphic);
    EXPECT_TRUE(icon.Empty());
}
