/*
 * Checks the device that renders pages to a bitmap of its own or to a canvas handed in by the
 * caller. Page size follows from paper size and a fixed 600 pixels per inch, while text width
 * follows the font of the current canvas. Recording sinks show which canvas received a drawing
 * call, which is how ownership and redirection are proved. Document, page and raw-data calls are
 * accepted but leave the state as it was.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "devices/font_manager.h"
#include "devices/render_device.h"
#include "platform/canvas/canvas.h"
#include "platform/render/recording_sink.h"

TEST(RenderDevice, StartsAt600PpiWithALetterPageOnItsOwnBitmap)
{
    // The default page is 8.5 by 11 inches: 8.5 x 600 = 5100 and 11 x 600 = 6600 pixels.
    TRPRenderDevice device;
    EXPECT_EQ(device.GetDpiX(), 600);
    EXPECT_EQ(device.GetDpiY(), 600);
    EXPECT_EQ(device.GetPageWidthPx(), 5100);
    EXPECT_EQ(device.GetPageHeightPx(), 6600);
    EXPECT_EQ(device.GetMarginsPx(), TRect{});
    EXPECT_TRUE(device.InJob);
    EXPECT_EQ(device.GetCopies(), 1);
    EXPECT_FALSE(device.GetCollate());
    EXPECT_TRUE(device.HasOwnBitmap());
    EXPECT_NE(device.GetDrawCanvas(), nullptr);
}

// A tenth of a millimetre is 1/254 inch, so 2100 gives 2100 / 254 x 600 = 4960.6, rounded to 4961,
// and 2970 gives 7015.7, rounded to 7016. If either side is 0, both fall back to Letter; the other
// side is not kept.
TEST(RenderDevice, PaperSizeInTenthsOfAMillimetreOrBackToLetter)
{
    struct Case {
        int32_t code, width, length;
        int32_t widthPx, heightPx;
    };
    const Case cases[] = {
        {9, 2100, 2970, 4961, 7016},   // A4
        {12345, 2100, 2970, 4961, 7016}, // the code is not looked at
        {9, 0, 2970, 5100, 6600},
        {9, 2100, 0, 5100, 6600},
        {0, 0, 0, 5100, 6600},
    };
    for (const Case& c : cases) {
        TRPRenderDevice device;
        // Starting from a size that no case expects makes sure that the fallback really sets
        // Letter and doesn't merely leave the initial page alone.
        device.PutPaperSize(9, 1000, 1000); // start from another size
        EXPECT_TRUE(device.PutPaperSize(c.code, c.width, c.length));
        EXPECT_EQ(device.GetPageWidthPx(), c.widthPx) << c.width << " x " << c.length;
        EXPECT_EQ(device.GetPageHeightPx(), c.heightPx) << c.width << " x " << c.length;
    }
}

TEST(RenderDevice, AHandedInCanvasIsUsedButNeverFreed)
{
    TRecordingSink sink;
    TCanvas canvas(sink);
    // Held by pointer so that the device can be destroyed while the canvas it was given is still
    // in scope.
    auto device = std::make_unique<TRPRenderDevice>();
    // After the target changes, this pointer is only compared and never followed, since the bitmap
    // behind it need not exist any more.
    TCanvas* own = device->GetDrawCanvas();
    device->SetTargetCanvas(&canvas);
    EXPECT_EQ(device->GetDrawCanvas(), &canvas);
    EXPECT_FALSE(device->HasOwnBitmap());
    EXPECT_NE(own, &canvas);
    device->GetDrawCanvas()->Rectangle(101, 51, 200, 150);

    device.reset();
    // The canvas outlives the device and still draws (and a sanitizer
    // build catches any use of freed memory here).
    canvas.Rectangle(1, 2, 3, 4);
    // Fatal on a wrong count, because the next lines index into the list.
    ASSERT_EQ(sink.Calls.size(), 2u);
    EXPECT_EQ(sink.Calls[0], "Rectangle(101, 51, 200, 150)");
    EXPECT_EQ(sink.Calls[1], "Rectangle(1, 2, 3, 4)");
}

TEST(RenderDevice, NilTargetMakesAFreshOwnBitmapOnlyWhenNeeded)
{
    TRecordingSink sink;
    TCanvas canvas(sink);
    TRPRenderDevice device;
    TCanvas* first = device.GetDrawCanvas();
    device.SetTargetCanvas(nullptr); // own bitmap kept
    EXPECT_EQ(device.GetDrawCanvas(), first);

    // Going to a foreign canvas and back to null must produce a new bitmap, as the device may not
    // go on drawing on a canvas it was told to leave.
    device.SetTargetCanvas(&canvas);
    device.SetTargetCanvas(nullptr);
    EXPECT_TRUE(device.HasOwnBitmap());
    EXPECT_NE(device.GetDrawCanvas(), &canvas);
    ASSERT_NE(device.GetDrawCanvas(), nullptr);
    device.GetDrawCanvas()->Rectangle(0, 0, 10, 10);
    // An empty sink shows that the rectangle went to the device's own bitmap.
    EXPECT_TRUE(sink.Calls.empty());
}

TEST(RenderDevice, TextWidthFollowsTheCanvasFontNotTheDeviceResolution)
{
    TRecordingSink sink;
    TCanvas canvas(sink);
    canvas.Font.SetName("Courier New");
    canvas.Font.SetPixelsPerInch(96);
    // A height of -13 at 96 pixels per inch is 13 x 72 / 96 = 9.75 points, the size used in the
    // sum below.
    canvas.Font.SetHeight(-13);
    TRPRenderDevice device;
    device.SetTargetCanvas(&canvas);
    // Here an empty text measures 0, unlike on the printer device, which answers 1.
    EXPECT_EQ(device.GetTextWidthPx(""), 0);
    // 10 x 360 x 9.75 x 96 / 43200 = 78: the 600 of the device does not enter.
    EXPECT_EQ(device.GetTextWidthPx("0123456789"), 78);
    EXPECT_EQ(device.GetTextWidthPx("0123456789"), GFontManager.MeasureWidth(canvas.Font, "0123456789"));
}

namespace {
// Shows the name the base keeps from PickBin.
class TInspectedRenderDevice : public TRPRenderDevice {
public:
    const std::string& BinName() const { return FBinName; }
};
} // namespace

TEST(RenderDevice, DocumentsAndBinsChangeNothing)
{
    TInspectedRenderDevice device;
    TCanvas* canvas = device.GetDrawCanvas();
    device.OpenDoc();
    device.StartSheet(true);
    device.NextSheet();
    device.OpenDocAndPage();
    device.CloseDoc();
    device.CancelDoc();
    const uint8_t raw[] = {1, 2, 3};
    device.SendRaw(raw, 3);
    // The device counts as in a job from construction, and neither CloseDoc nor CancelDoc ends
    // that.
    EXPECT_TRUE(device.InJob);
    EXPECT_FALSE(device.JobCancelled);
    EXPECT_EQ(device.GetDrawCanvas(), canvas);
    EXPECT_TRUE(device.PickBin("Any tray at all", false));
    EXPECT_EQ(device.BinName(), "Any tray at all");
    // An empty name is accepted even with exact matching, and it replaces the stored one.
    EXPECT_TRUE(device.PickBin("", true));
    EXPECT_EQ(device.BinName(), "");
    EXPECT_EQ(device.GetPageWidthPx(), 5100);
    EXPECT_EQ(device.GetCopies(), 1);
}
