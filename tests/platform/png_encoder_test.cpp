// The page encoder's PNG decodes to the very pixels it was given, in grey
// exactly when every pixel is grey, in as many data chunks as it needs, with
// the picture's resolution; a picture with an alpha channel is refused.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <random>
#include <stdexcept>

#include "platform/image/png_encoder.h"

namespace {

// The pen sets the kind of page: (32, 32, 32) has equal red, green and blue, so over white it
// leaves only greys, while (200, 30, 40) does not. The diagonal runs from corner to corner at any
// size, so even a page too small for the words gets ink.
QImage Page(int width, int height, bool colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(colour ? QColor(200, 30, 40) : QColor(32, 32, 32));
    painter.drawText(QRect(0, 0, width, height), Qt::AlignCenter | Qt::TextWordWrap, "Total 37,370");
    painter.drawLine(0, height - 1, width - 1, 0);
    return image;
}

// Noise compresses badly: its PNG needs several data chunks.
QImage Noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    // The seed is fixed, so every run encodes the same noise and the chunk count cannot vary from
    // run to run.
    std::mt19937 random(7);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(random() & 0xFF, random() & 0xFF, random() & 0xFF));
    return image;
}

// Steps from chunk to chunk instead of searching for the type, because compressed data may happen
// to contain the same four letters.
int ChunkCount(const std::vector<uint8_t>& png, const char* type)
{
    int count = 0;
    // The first chunk follows the 8-byte signature. The bound keeps the length and type, 8 bytes
    // together, inside the vector.
    for (size_t at = 8; at + 8 <= png.size();) {
        // PNG stores the length with its highest byte first, and it counts the data alone.
        const uint32_t length = uint32_t(png[at]) << 24 | uint32_t(png[at + 1]) << 16 |
                                uint32_t(png[at + 2]) << 8 | png[at + 3];
        if (std::equal(type, type + 4, png.begin() + long(at) + 4))
            ++count;
        // Length, type and checksum take 12 bytes besides the data, so a chunk with 100 data bytes
        // is left by a step of 112.
        at += 12 + length;
    }
    return count;
}

TEST(PngEncoder, DecodesToTheSamePixels)
{
    QImage scaled = Page(817, 1057, false);
    scaled.setDotsPerMeterX(23622); // 600 pixels per inch
    // Half the horizontal value, 300 pixels per inch, so that swapped axes would be noticed.
    scaled.setDotsPerMeterY(11811);
    const struct {
        const char* name;
        QImage image;
        uint8_t colourType; // 0 grey, 2 RGB
        bool manyChunks;
    } cases[] = {
        {"grey page at an odd size and two resolutions", scaled, 0, false},
        {"colour page", Page(640, 480, true), 2, false},
        {"one pixel", Page(1, 1, false), 0, false},
        {"indexed grey picture", Page(300, 200, false).convertToFormat(QImage::Format_Indexed8), 0, false},
        {"noise", Noise(600, 600), 2, true},
    };
    for (const auto& c : cases) {
        const std::vector<uint8_t> png = EncodePng(c.image);
        // The signature (8 bytes) and the whole header chunk (25) make 33, so the read of byte 25
        // below is in range.
        ASSERT_GT(png.size(), 33u) << c.name;
        // The colour type comes after the signature (8), the chunk's length and type (8), width
        // and height (8) and the bit depth (1), which puts it at offset 25.
        EXPECT_EQ(png[25], c.colourType) << c.name;
        EXPECT_EQ(ChunkCount(png, "IDAT") > 1, c.manyChunks) << c.name;
        const QImage decoded = QImage::fromData(png.data(), int(png.size()), "PNG");
        ASSERT_FALSE(decoded.isNull()) << c.name;
        // Both sides go to one format first, since the indexed source and its decoded picture may
        // store equal colours differently.
        EXPECT_EQ(decoded.convertToFormat(QImage::Format_RGB32),
                  c.image.convertToFormat(QImage::Format_RGB32))
            << c.name;
        EXPECT_EQ(decoded.dotsPerMeterX(), c.image.dotsPerMeterX()) << c.name;
        EXPECT_EQ(decoded.dotsPerMeterY(), c.image.dotsPerMeterY()) << c.name;
    }
}

TEST(PngEncoder, RefusesPicturesWithAlpha)
{
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    EXPECT_THROW(EncodePng(image), std::invalid_argument);
    // A null picture has no pixels to encode and must end in the same exception.
    EXPECT_THROW(EncodePng(QImage()), std::invalid_argument);
}

} // namespace
