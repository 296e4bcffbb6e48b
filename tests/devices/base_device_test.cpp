/*
 * Pins down what the base device answers when a derived class overrides nothing, and how it turns
 * paper sizes into pixels. The first two tests use the plain base; the last derives a device with
 * a chosen resolution to reach sizes that fall exactly between two pixels.
 */
#include <gtest/gtest.h>

#include "devices/base_device.h"
#include "platform/base/exceptions.h"

TEST(BaseDevice, DefaultsOfEveryOperation)
{
    TRPBaseDevice device;
    EXPECT_THROW(device.GetDrawCanvas(), EAbstractError);
    EXPECT_EQ(device.GetDpiX(), 96);
    EXPECT_EQ(device.GetDpiY(), 96);
    // A letter page at the base's own resolution.
    EXPECT_EQ(device.GetPageWidthPx(), 816);
    // 11 x 96 = 1056, as the width is 8.5 x 96 = 816.
    EXPECT_EQ(device.GetPageHeightPx(), 1056);
    EXPECT_EQ(device.GetMarginsPx(), TRect{});
    EXPECT_EQ(device.GetBinList(), nullptr);
    EXPECT_EQ(device.GetPaperList(), nullptr);
    EXPECT_EQ(device.GetFontList(), nullptr);
    EXPECT_EQ(device.GetPrinterList(), nullptr);
    EXPECT_EQ(device.GetOrientation(), orLandscape);
    EXPECT_EQ(device.GetMaxCopies(), 1);
    EXPECT_EQ(device.GetCopies(), 1);
    EXPECT_EQ(device.GetDuplex(), dpSimplex);
    EXPECT_FALSE(device.GetCollate());
    EXPECT_EQ(device.GetTextWidthPx("abc"), 0);
    EXPECT_FALSE(device.InJob);
    // The base says yes to codes and abilities even though its lists are null.
    EXPECT_TRUE(device.HasBin(7));
    EXPECT_TRUE(device.HasPaper(9));
    EXPECT_TRUE(device.CanOrient());
    EXPECT_TRUE(device.CanDuplex());
    EXPECT_TRUE(device.CanCollate());

    // Distinct starting values show that the call leaves both points as they were.
    TPoint smallest{3, 4}, largest{5, 6};
    device.GetPaperLimits(smallest, largest);
    EXPECT_EQ(smallest, (TPoint{3, 4}));
    EXPECT_EQ(largest, (TPoint{5, 6}));
}

TEST(BaseDevice, SettersOnlyRecordTheirValues)
{
    TRPBaseDevice device;
    device.PutOrientation(orDefault);
    // A negative count comes back unchanged: the base does not clamp it to GetMaxCopies.
    device.PutCopies(-4);
    device.PutDuplex(dpHorizontal);
    device.PutCollate(true);
    EXPECT_EQ(device.GetOrientation(), orDefault);
    EXPECT_EQ(device.GetCopies(), -4);
    EXPECT_EQ(device.GetDuplex(), dpHorizontal);
    EXPECT_TRUE(device.GetCollate());
}

// Sizes are rounded half to even: 8.5 inches at 99 pixels per inch is
// 841.5 pixels, which becomes 842; at 97 it is 824.5, which becomes 824.
class TOddDevice : public TRPBaseDevice {
public:
    // Virtual calls made while the base is constructed do not reach these overrides, so the page
    // is sized again here, after FDpi is set.
    explicit TOddDevice(int32_t dpi) : FDpi(dpi) { ResetPageSize(); }
    int32_t GetDpiX() override { return FDpi; }
    int32_t GetDpiY() override { return FDpi; }

private:
    int32_t FDpi;
};

TEST(BaseDevice, PageSizesRoundHalfToEvenAtTheDerivedResolution)
{
    EXPECT_EQ(TOddDevice(99).GetPageWidthPx(), 842);
    EXPECT_EQ(TOddDevice(97).GetPageWidthPx(), 824);
    TOddDevice device(127);
    // 254 tenths of a millimetre to the inch: 127 ppi is half a pixel per 0.1 mm.
    EXPECT_TRUE(device.PutPaperSize(0, 5, 7));
    // 5 x 127 / 254 = 2.5 goes down to the even 2, while 7 gives 3.5 and goes up to 4.
    EXPECT_EQ(device.GetPageWidthPx(), 2);  // 2.5
    EXPECT_EQ(device.GetPageHeightPx(), 4); // 3.5
    // With a zero length the width 5 is not used either: the page is letter again, 8.5 x 127 =
    // 1079.5 by 11 x 127 = 1397.
    EXPECT_TRUE(device.PutPaperSize(0, 5, 0));
    EXPECT_EQ(device.GetPageWidthPx(), 1080);  // 1079.5
    EXPECT_EQ(device.GetPageHeightPx(), 1397);
}
