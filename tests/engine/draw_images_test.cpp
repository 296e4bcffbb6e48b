// Bitmaps, typed image data and raw device data of the canvas report.
#include <gtest/gtest.h>

#include <QImage>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/canvas_report_fixture.h"
#include "platform/canvas/bitmap.h"
#include "platform/base/exceptions.h"
#include "platform/io/memory_stream.h"

namespace {

using DrawImagesTest = CanvasReportTest;

// The factors multiply the bitmap's own pixels, so 10 pixels at factor 2 cover 20 device pixels
// whatever the zoom. Only the position follows the zoom: the box runs from 50 to 70 at 50 percent
// and from 200 to 220 at 200 percent.
TEST_F(DrawImagesTest, ScaledBitmapFactorsAreDevicePixelsAtAnyZoom)
{
    TBitmap bitmap(10, 10);
    for (double zoom : {50.0, 100.0, 200.0}) {
        Calls().clear();
        StartJob(100, zoom);
        Report.DrawBitmapScaled(1, 1, 2, 2, bitmap);
        // Holds only because the job has 100 pixels per inch, where one inch is as many pixels as
        // the zoom has percent.
        const int32_t at = static_cast<int32_t>(zoom); // 1 inch at this zoom
        EXPECT_EQ(Calls(), std::vector<std::string>{
                               "StretchDib(" + std::to_string(at) + ", " + std::to_string(at) +
                               ", " + std::to_string(at + 20) + ", " + std::to_string(at + 20) +
                               ", 10, 10, 0, 0, 10, 10, SRCCOPY)"})
            << zoom;
    }
}

// The recorded calls show only the numbers passed on; this test draws on real pixels to show that
// the far edges are exclusive. 10 pixels at factor 2 must give 20 by 20, columns and rows 10 to
// 29.
TEST_F(DrawImagesTest, ScaledBitmapFillsItsPixelsOnARasterPage)
{
    QImage page(60, 60, QImage::Format_RGB32);
    page.fill(Qt::white);
    auto canvas = MakeRasterCanvas(page);
    TBitmap bitmap(10, 10);
    bitmap.Canvas().Brush.Color = clRed;
    bitmap.Canvas().FillRect(TRect{0, 0, 10, 10});

    // Only the canvas is replaced. The resolution stays at the base class's default of 100, which
    // matches the pixels per inch that SetUp gave the report.
    class TRasterDevice : public TCanvasTestDevice {
    public:
        explicit TRasterDevice(TCanvas& c) : Target(c) {}
        TCanvas* GetDrawCanvas() override { return &Target; }
        TCanvas& Target;
    } raster(*canvas);
    Report.RenderDevice = &raster;
    Report.DrawBitmapScaled(0.1, 0.1, 2, 2, bitmap); // 10 pixels in at 100 ppi

    int red = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (page.pixel(x, y) == qRgb(255, 0, 0)) {
                ++red;
                EXPECT_TRUE(x >= 10 && x < 30 && y >= 10 && y < 30) << x << "," << y;
            }
    // The check in the loop catches red outside the square; the count catches gaps or blended
    // edges inside it, as 20 * 20 = 400 pure red pixels are needed.
    EXPECT_EQ(red, 400);
}

// TransparentImages chooses the raster operation, SRCAND when set and SRCCOPY otherwise.
// DrawBitmapRect takes a second corner in inches instead of factors, so 2.5 and 0.75 become 250
// and 75. A bitmap without a size is skipped without a call, which is why only two are expected.
TEST_F(DrawImagesTest, TransparentImagesAreAndedAndRectsStretchBetweenCorners)
{
    TBitmap bitmap(4, 3);
    Report.TransparentImages = 1;
    Report.DrawBitmapScaled(0, 0, 1.5, 0.5, bitmap); // 6 x 1.5 -> 6 x 2 (half to even)
    Report.TransparentImages = 0;
    Report.DrawBitmapRect(1, 0.5, 2.5, 0.75, bitmap);
    TBitmap empty;
    Report.DrawBitmapRect(1, 0.5, 2.5, 0.75, empty);
    EXPECT_EQ(Calls(), (std::vector<std::string>{
                           "StretchDib(0, 0, 6, 2, 4, 3, 0, 0, 4, 3, SRCAND)",
                           "StretchDib(100, 50, 250, 75, 4, 3, 0, 0, 4, 3, SRCCOPY)",
                       }));
}

// An exact multiple of 4096 must not end in an empty piece, and a remainder goes out as a shorter
// last one. Size 0 starts at position 4000 of 9000 bytes, leaving 5000 = 4096 + 904.
TEST_F(DrawImagesTest, DeviceDataGoesOutInPiecesOf4096Bytes)
{
    struct Case {
        int64_t size;
        std::vector<size_t> pieces;
    };
    const Case cases[] = {
        {8192, {4096, 4096}},
        {8193, {4096, 4096, 1}},
        {5, {5}},
        {0, {4096, 904}}, // 0: everything from the position on
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes(9000);
        // Neighbouring bytes differ, so data shifted by a byte would not compare equal.
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(i * 7);
        TMemoryStream stream(bytes);
        stream.Seek(c.size == 0 ? 4000 : 0);
        Device.Pieces.clear();
        Report.SendDeviceData(stream, c.size);
        std::vector<size_t> sizes;
        std::vector<uint8_t> sent;
        for (const auto& piece : Device.Pieces) {
            sizes.push_back(piece.size());
            sent.insert(sent.end(), piece.begin(), piece.end());
        }
        EXPECT_EQ(sizes, c.pieces) << c.size;
        const auto from = bytes.begin() + (c.size == 0 ? 4000 : 0);
        // The comparison runs over the bytes that were sent, so missing ones are noticed only by
        // the check of the piece sizes above.
        EXPECT_TRUE(std::equal(sent.begin(), sent.end(), from)) << c.size;
    }
    EXPECT_TRUE(Calls().empty());
}

// A suppressed call must leave the stream where it was, not read and discard. A size other than 0
// is a demand: 200 bytes from a stream of 100 raise EReadError instead of sending what there is.
TEST_F(DrawImagesTest, SuppressedDeviceDataReadsNothingAndShortStreamsRaise)
{
    TMemoryStream stream(std::vector<uint8_t>(100, 1));
    Report.PageSkipped = 1;
    Report.SendDeviceData(stream, 50);
    EXPECT_EQ(stream.Position(), 0);
    Report.PageSkipped = 0;
    EXPECT_THROW(Report.SendDeviceData(stream, 200), EReadError);
}

TEST_F(DrawImagesTest, DeviceTextSendsItsBytesUnlessEmpty)
{
    Report.SendDeviceText("");
    // The literal is split because E is a hex digit and would otherwise be taken into the escape.
    // The explicit length of 4 keeps the zero byte and the x after it, which a plain C string
    // would lose.
    Report.SendDeviceText(std::string("\x1b" "E\0x", 4));
    // Fatal on purpose, since the next line reads the first piece. A size of 1 also shows that the
    // empty text sent no piece at all.
    ASSERT_EQ(Device.Pieces.size(), 1u);
    EXPECT_EQ(Device.Pieces[0], (std::vector<uint8_t>{0x1b, 'E', 0, 'x'}));
}

// Without OnDecodeImage the call returns before the check for a running job, so even with Printing
// at 0 nothing is thrown.
TEST_F(DrawImagesTest, ImageDataWithoutADecoderIsNotDrawnEvenOutsideAJob)
{
    TMemoryStream data(std::vector<uint8_t>{1, 2, 3});
    Report.Printing = 0;
    EXPECT_NO_THROW(Report.DrawImageRect(0, 0, 1, 1, data, "JPG"));
    Report.Printing = 1;
    Report.DrawImageRect(0, 0, 1, 1, data, "JPG");
    EXPECT_TRUE(Calls().empty());
}

// The decoder gets an empty-handed start: the report supplies the stream and the bitmap, and the
// size set in the callback becomes the source size of the drawing, 8 by 4. The target comes from
// the corners alone, (1, 1) and (2, 1.5) giving 100, 100, 200, 150.
TEST_F(DrawImagesTest, DecoderFillsTheBitmapThatIsThenDrawnIntoTheRect)
{
    std::string seenType;
    // No valid position, so a decoder that is never called cannot pass for one called at the start
    // of the stream.
    int64_t seenPosition = -1;
    TBaseReport* seenSender = nullptr;
    Report.OnDecodeImage = [&](TBaseReport* sender, TStream& stream, const std::string& type,
                               TBitmap& bitmap) {
        seenSender = sender;
        seenType = type;
        seenPosition = stream.Position();
        bitmap.SetSize(8, 4);
    };
    TMemoryStream data(std::vector<uint8_t>{1, 2, 3});
    Report.DrawImageRect(1, 1, 2, 1.5, data, "JPG");
    EXPECT_EQ(seenSender, &Report);
    EXPECT_EQ(seenType, "JPG");
    EXPECT_EQ(seenPosition, 0);
    EXPECT_EQ(Calls(),
              std::vector<std::string>{"StretchDib(100, 100, 200, 150, 8, 4, 0, 0, 8, 4, SRCCOPY)"});

    // The decoder's error passes on and nothing is drawn.
    Calls().clear();
    Report.OnDecodeImage = [](TBaseReport*, TStream&, const std::string&, TBitmap&) {
        throw EInvalidGraphic("bad image");
    };
    EXPECT_THROW(Report.DrawImageRect(1, 1, 2, 1.5, data, "JPG"), EInvalidGraphic);
    EXPECT_TRUE(Calls().empty());
}

} // namespace
