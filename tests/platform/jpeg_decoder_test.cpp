/*
 * Encodes small pictures with EncodeJpeg, decodes them through DecodeJpeg and checks colours,
 * sizes and failures. RgbJpeg supplies the plain picture that the damage tests alter, and
 * FrameHeader finds the place in it where dimensions, precision and component count can be
 * patched. Colours are compared with a tolerance, while sizes and alpha must match exactly.
 * Damaged input must end in EInvalidGraphic, without leaving memory behind or allocating for a
 * size that the data cannot fill.
 */
#include <gtest/gtest.h>

#include <malloc.h>
#include <string>

#include "platform/base/exceptions.h"
#include "platform/io/memory_stream.h"
#include "support/bmp_fixtures.h"
#include "support/jpeg_fixtures.h"
#include "platform/image/jpeg_decoder.h"

namespace {

QImage Decode(const std::vector<uint8_t>& bytes)
{
    TMemoryStream stream(bytes);
    return DecodeJpeg(stream);
}

// A baseline 32 x 16 RGB picture: red on the left, a blue-grey on the right.
std::vector<uint8_t> RgbJpeg(bool progressive = false)
{
    TJpegSpec s;
    s.Width = 32;
    s.Height = 16;
    s.Progressive = progressive;
    s.Samples = jpegfix::TwoBlocks({255, 0, 0}, {40, 80, 200});
    return jpegfix::EncodeJpeg(s);
}

// JPEG is lossy, so each colour channel may be off by up to 4; alpha is not stored in the file and
// must be exactly 255.
void ExpectNear(QRgb actual, QRgb expected, const std::string& what)
{
    EXPECT_NEAR(qRed(actual), qRed(expected), 4) << what;
    EXPECT_NEAR(qGreen(actual), qGreen(expected), 4) << what;
    EXPECT_NEAR(qBlue(actual), qBlue(expected), 4) << what;
    EXPECT_EQ(qAlpha(actual), 255) << what;
}

// The 32-bit value of a little-endian field in a JPEG's frame header.
size_t FrameHeader(const std::vector<uint8_t>& jpeg)
{
    // Finds the first baseline (0xC0) or progressive (0xC2) frame marker and returns the index of
    // its 0xFF byte. A JPEG begins with 0xFF 0xD8, so 0 cannot be a real hit and stands for not
    // found; callers assert on it before patching.
    for (size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && (jpeg[i + 1] == 0xC0 || jpeg[i + 1] == 0xC2))
            return i;
    return 0;
}

}  // namespace

TEST(JpegDecoder, DecodesEveryKindToRgbPixels)
{
    auto invert = [](std::vector<uint8_t> v) {
        for (auto& b : v)
            b = static_cast<uint8_t>(255 - b);
        return v;
    };
    // Inks: cyan alone gives (0, 255, 255); half black alone gives grey 127.
    const std::vector<uint8_t> cyan = {255, 0, 0, 0}, halfBlack = {0, 0, 0, 128};
    struct Case {
        std::string name;
        TJpegSpec spec;
        QRgb left, right;
    };
    auto spec = [](J_COLOR_SPACE in, J_COLOR_SPACE stored, bool progressive, bool adobe,
                   std::vector<uint8_t> samples) {
        TJpegSpec s;
        s.Width = 32;
        s.Height = 16;
        s.Input = in;
        s.Stored = stored;
        s.Progressive = progressive;
        s.AdobeMarker = adobe;
        s.Samples = std::move(samples);
        return s;
    };
    // The inverted cases feed 255 - ink, so half black goes in as 127, yet they must give the same
    // colours as plain CMYK. For the two CMYK cases the Adobe marker is what tells the decoder
    // which way the inks run.
    const std::vector<Case> cases = {
        {"baseline", spec(JCS_RGB, JCS_YCbCr, false, false, jpegfix::TwoBlocks({255, 0, 0}, {40, 80, 200})),
         qRgb(255, 0, 0), qRgb(40, 80, 200)},
        {"progressive", spec(JCS_RGB, JCS_YCbCr, true, false, jpegfix::TwoBlocks({255, 0, 0}, {40, 80, 200})),
         qRgb(255, 0, 0), qRgb(40, 80, 200)},
        {"stored as RGB", spec(JCS_RGB, JCS_RGB, false, false, jpegfix::TwoBlocks({0, 255, 0}, {10, 20, 30})),
         qRgb(0, 255, 0), qRgb(10, 20, 30)},
        {"greyscale", spec(JCS_GRAYSCALE, JCS_GRAYSCALE, false, false, jpegfix::TwoBlocks({0x40}, {0xC0})),
         qRgb(0x40, 0x40, 0x40), qRgb(0xC0, 0xC0, 0xC0)},
        {"progressive greyscale", spec(JCS_GRAYSCALE, JCS_GRAYSCALE, true, false, jpegfix::TwoBlocks({0}, {255})),
         qRgb(0, 0, 0), qRgb(255, 255, 255)},
        {"CMYK without an Adobe marker", spec(JCS_CMYK, JCS_CMYK, false, false, jpegfix::TwoBlocks(cyan, halfBlack)),
         qRgb(0, 255, 255), qRgb(127, 127, 127)},
        {"Adobe CMYK, inks stored inverted",
         spec(JCS_CMYK, JCS_CMYK, false, true, jpegfix::TwoBlocks(invert(cyan), invert(halfBlack))),
         qRgb(0, 255, 255), qRgb(127, 127, 127)},
        {"Adobe YCCK, inks stored inverted",
         spec(JCS_CMYK, JCS_YCCK, true, true, jpegfix::TwoBlocks(invert(cyan), invert(halfBlack))),
         qRgb(0, 255, 255), qRgb(127, 127, 127)},
    };
    for (const Case& c : cases) {
        const QImage image = Decode(jpegfix::EncodeJpeg(c.spec));
        ASSERT_EQ(image.size(), QSize(32, 16)) << c.name;
        EXPECT_EQ(image.format(), QImage::Format_RGB32) << c.name;
        // Both probes lie well inside their half, away from the edge at x = 16 where compression
        // can blur the two colours.
        ExpectNear(image.pixel(4, 4), c.left, c.name + " left");
        ExpectNear(image.pixel(27, 11), c.right, c.name + " right");
    }
}

TEST(JpegDecoder, DamagedDataRaisesAndFreesTheDecoder)
{
    const std::vector<uint8_t> good = RgbJpeg(true);
    const size_t sof = FrameHeader(good);
    ASSERT_GT(sof, 0u);
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    // Counting from the marker, the precision is byte 4 and the component count byte 9. With three
    // components the frame header takes 19 bytes, so a cut at sof + 20 keeps it whole but loses
    // the scans.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"not a JPEG", {'B', 'M', 1, 2, 3, 4, 5, 6}},
        {"cut in the middle of the scans", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}},
        {"cut after the headers", {good.begin(), good.begin() + static_cast<long>(sof + 20)}},
        {"frame header with zero components", [&] { auto b = good; b[sof + 9] = 0; return b; }()},
        {"frame header with 12-bit samples", [&] { auto b = good; b[sof + 4] = 12; return b; }()},
    };
    for (const Case& c : cases)
        EXPECT_THROW(Decode(c.bytes), EInvalidGraphic) << c.name;

#if !defined(__SANITIZE_ADDRESS__)
    // A decoder left behind by a failure would hold tens of kilobytes each
    // time (the sanitizer build checks this precisely).
    const size_t before = mallinfo2().uordblks;
    for (int i = 0; i < 300; ++i)
        for (const Case& c : cases)
            try {
                Decode(c.bytes);
            } catch (const EInvalidGraphic&) {
            }
    // 300 rounds of six cases make 1800 failures, and 1 MiB allows under 600 bytes for each. Even
    // a decoder leaked by a single case, 300 times over, would go past it.
    EXPECT_LT(mallinfo2().uordblks, before + (size_t(1) << 20));
#endif
}

TEST(JpegDecoder, HugeDimensionsAreRefusedBeforeAllocating)
{
    std::vector<uint8_t> wide = RgbJpeg();
    const size_t sof = FrameHeader(wide);
    ASSERT_GT(sof, 0u);
    // Height and width are big-endian words after the marker, length and precision.
    auto patched = [&](uint16_t height, uint16_t width) {
        auto b = wide;
        // Only the header changes: 20000 is 0x4E20, written as 0x4E then 0x20, while the
        // compressed data still describes 32 x 16 pixels.
        b[sof + 5] = static_cast<uint8_t>(height >> 8), b[sof + 6] = height & 0xFF;
        b[sof + 7] = static_cast<uint8_t>(width >> 8), b[sof + 8] = width & 0xFF;
        return b;
    };
    // The last is within the fixed limit but far beyond what 300 bytes hold.
    for (auto [height, width] : {std::pair<uint16_t, uint16_t>{16, 65000}, {65000, 16}, {20000, 20000},
                                 {8000, 32000}}) {
        const std::vector<uint8_t> bytes = patched(height, width);
        // 8000 x 32000 at 4 bytes a pixel would take 1,024,000,000 bytes. 0 means the picture was
        // refused, 2 that the decoder returned an image.
        const int code = bmpfix::RunWithAddressCap([&] {
            try {
                Decode(bytes);
            } catch (const EInvalidGraphic&) {
                return 0;
            }
            return 2;
        });
        EXPECT_EQ(code, 0) << width << " x " << height;
    }
}

TEST(JpegDecoder, AnHonestHighlyCompressedPictureIsNotRefused)
{
    // One flat colour compresses better than any real photograph.
    TJpegSpec s;
    s.Width = 3000;
    s.Height = 3000;
    // 27,000,000 sample bytes shrink to very little here, so a check of picture size against data
    // length must not be so strict that it refuses this file.
    s.Samples.assign(size_t{3000} * 3000 * 3, 200);
    const std::vector<uint8_t> bytes = jpegfix::EncodeJpeg(s);
    const QImage image = Decode(bytes);
    EXPECT_EQ(image.width(), 3000);
    EXPECT_EQ(image.height(), 3000);
}

TEST(JpegDecoder, ReadsFromTheStreamPosition)
{
    std::vector<uint8_t> bytes = {1, 2, 3};
    const std::vector<uint8_t> jpeg = RgbJpeg();
    bytes.insert(bytes.end(), jpeg.begin(), jpeg.end());
    TMemoryStream stream(bytes);
    // The three leading bytes are not JPEG data, so a decoder that rewinds or reads from offset 0
    // fails here.
    stream.Seek(3);
    EXPECT_EQ(DecodeJpeg(stream).size(), QSize(32, 16));
}
