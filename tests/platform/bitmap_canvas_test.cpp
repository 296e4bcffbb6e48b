/*
 * Checks TBitmap together with the canvas it hands out: pixels are set through the canvas and read
 * back through the canvas or the image. Resizing, monochrome reduction, stretched and transparent
 * drawing, and copying are each judged by a few single pixels.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/base/exceptions.h"
#include "platform/image/image_limits.h"
#include "platform/render/recording_sink.h"

namespace {

TEST(BitmapCanvas, ResizingKeepsPixelsAndFillsNewOnesWhite)
{
    TBitmap bitmap(4, 4);
    bitmap.Canvas().SetPixel(1, 1, clRed);
    bitmap.SetSize(8, 6);
    EXPECT_EQ(bitmap.Width(), 8);
    EXPECT_EQ(bitmap.Height(), 6);
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 1), clRed);
    EXPECT_EQ(bitmap.Canvas().Pixel(7, 5), clWhite);
    bitmap.Canvas().SetPixel(7, 5, clBlue);  // the canvas follows the new image
    EXPECT_EQ(QImage(bitmap.Image()).pixel(7, 5), 0xFF0000FFu);
    // A negative side empties the bitmap without an error, unlike a side above the limit, which
    // throws.
    bitmap.SetSize(-3, 2);
    EXPECT_TRUE(bitmap.Empty());
    EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), TColor(-1)) << "an empty bitmap has no pixels";
    bitmap.Canvas().Rectangle(0, 0, 10, 10);  // and drawing on it is harmless
}

TEST(BitmapCanvas, SizesBeyondTheLimitsAreRefused)
{
    TBitmap bitmap(2, 2);
    EXPECT_THROW(bitmap.SetSize(int32_t(kMaxImageSide) + 1, 1), EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 2) << "the old picture stays";
}

TEST(BitmapCanvas, MonochromeReducesExistingAndLaterPixels)
{
    TBitmap bitmap(4, 1);
    bitmap.Canvas().SetPixel(0, 0, TColor(0x202020));
    bitmap.Canvas().SetPixel(1, 0, TColor(0xE0E0E0));
    // Switching the mode converts the pixels already there: the dark grey turns black and the
    // light one white.
    bitmap.SetMonochrome(true);
    EXPECT_EQ(bitmap.Canvas().Pixel(0, 0), clBlack);
    EXPECT_EQ(bitmap.Canvas().Pixel(1, 0), clWhite);
    // One channel at half strength with the others at zero is still dark, so it is stored as
    // black.
    bitmap.Canvas().SetPixel(2, 0, TColor(0x800000));
    EXPECT_EQ(bitmap.Canvas().Pixel(2, 0), clBlack);
}

TEST(BitmapCanvas, DrawStretchesAndTransparentLeavesTheKeyColourOut)
{
    TBitmap picture(2, 2);
    TCanvas& p = picture.Canvas();
    p.SetPixel(0, 0, clRed);
    p.SetPixel(1, 0, clGreen);
    p.SetPixel(0, 1, clBlue);  // bottom-left: the transparent colour
    p.SetPixel(1, 1, clBlue);
    TBitmap page(20, 20);
    TCanvas& c = page.Canvas();
    c.Brush.Color = clSilver;
    c.FillRect(Rect(0, 0, 20, 20));
    // Each source pixel becomes a 5 x 5 block, so the probes at 2 and 7 fall well inside the
    // blocks. Blue is drawn here because Transparent is not yet set.
    c.StretchDraw(Rect(0, 0, 10, 10), picture);
    EXPECT_EQ(c.Pixel(2, 2), clRed);
    EXPECT_EQ(c.Pixel(7, 2), clGreen);
    EXPECT_EQ(c.Pixel(2, 7), clBlue);
    picture.Transparent = true;
    c.Draw(12, 12, picture);
    EXPECT_EQ(c.Pixel(12, 12), clRed);
    // This is the picture's pixel (0, 1), which has the key colour, so the page's silver remains.
    EXPECT_EQ(c.Pixel(12, 13), clSilver);
}

TEST(BitmapCanvas, AssignCopiesThePicture)
{
    TBitmap a(3, 3), b;
    a.Canvas().SetPixel(2, 2, clRed);
    b.Assign(a);
    // Changing the source after the copy shows that b does not follow a's pixels.
    a.Canvas().SetPixel(2, 2, clBlue);
    EXPECT_EQ(b.Canvas().Pixel(2, 2), clRed);
}

}  // namespace
