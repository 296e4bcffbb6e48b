/*
 * Checks how FilePrinterDecodeImage turns a JPEG stream into a bitmap, using a small blue picture
 * encoded in memory. The type JPG resizes and fills the bitmap, while the other spellings and
 * types tried leave its size and the stream position alone. A truncated stream raises
 * EInvalidGraphic and the bitmap keeps its width.
 */
#include <gtest/gtest.h>

#include "engine/decode_image_event.h"
#include "platform/canvas/bitmap.h"
#include "platform/base/exceptions.h"
#include "platform/io/memory_stream.h"
#include "support/jpeg_fixtures.h"
#include "report/file_printer_decode_image.h"

namespace {

std::vector<uint8_t> BlueJpeg()
{
    TJpegSpec s;
    s.Width = 32;
    s.Height = 16;
    s.Samples = jpegfix::TwoBlocks({0, 0, 255}, {0, 0, 255});
    return jpegfix::EncodeJpeg(s);
}

}  // namespace

TEST(JpegDecodeImage, TypeJpgFillsTheBitmap)
{
    TDecodeImageEvent handler = FilePrinterDecodeImage;
    TMemoryStream stream(BlueJpeg());
    TBitmap bitmap;
    handler(nullptr, stream, "JPG", bitmap);
    ASSERT_EQ(bitmap.Width(), 32);
    ASSERT_EQ(bitmap.Height(), 16);
    const QRgb p = bitmap.Image().pixel(20, 8);
    // JPEG is lossy, so each channel may be off by up to 4.
    EXPECT_NEAR(qBlue(p), 255, 4);
    EXPECT_NEAR(qRed(p), 0, 4);
}

TEST(JpegDecodeImage, OtherTypesLeaveBitmapAndStreamUntouched)
{
    for (const char* type : {"jpg", "Jpg", "JPEG", "BMP", "", "JPG "}) {
        TMemoryStream stream(BlueJpeg());
        // A size of 3 x 2 cannot be mistaken for the picture's 32 x 16.
        TBitmap bitmap(3, 2);
        FilePrinterDecodeImage(nullptr, stream, type, bitmap);
        EXPECT_EQ(bitmap.Width(), 3) << type;
        EXPECT_EQ(bitmap.Height(), 2) << type;
        EXPECT_EQ(stream.Position(), 0) << type;
    }
}

TEST(JpegDecodeImage, DamagedJpegRaisesAndKeepsTheBitmap)
{
    std::vector<uint8_t> bytes = BlueJpeg();
    bytes.resize(bytes.size() / 2);
    TMemoryStream stream(bytes);
    TBitmap bitmap(3, 2);
    EXPECT_THROW(FilePrinterDecodeImage(nullptr, stream, "JPG", bitmap), EInvalidGraphic);
    EXPECT_EQ(bitmap.Width(), 3);
}
