// A scheduler without queues: the no-printer answers.
#include <gtest/gtest.h>

#include "devices/printer_device.h"
#include "print/print_fixture.h"

TEST(NoQueues, TheDeviceReportsNoPrinterAndItsFallbacks)
{
    REQUIRE_PRIVATE_SCHEDULER();
    TRPPrinterDevice device;
    EXPECT_EQ(device.GetPrinterList()->Count(), 0);
    EXPECT_TRUE(device.NoPrinters());
    // Without a queue there is no settings record, so the getters answer with fixed values: 100
    // dpi, empty margins, zero page width and one copy.
    EXPECT_EQ(device.CurrentSettings(), nullptr);
    EXPECT_EQ(device.GetDpiX(), 100);
    EXPECT_EQ(device.GetMarginsPx(), TRect{});
    EXPECT_EQ(device.GetPageWidthPx(), 0);
    EXPECT_EQ(device.GetMaxCopies(), 1);
    EXPECT_EQ(device.ContextColorCount(), 0);
}
