// Choosing among the private scheduler's queues: office and plain.
#include <gtest/gtest.h>

#include "devices/printer_device.h"
#include "platform/base/exceptions.h"
#include "print/print_fixture.h"

// Covers the ways a device comes to a queue: the default or the last one when nothing was chosen,
// an index, or a name matched exactly or loosely. The tests rely on office being at index 0 and
// plain at 1. Moving to another queue reads a new settings record, while selecting the current one
// again keeps the record and its changes.
TEST(PrinterSelection, QueuesInOrderAndTheLastWhenNoneIsDefaultThenTheDefault)
{
    REQUIRE_PRIVATE_SCHEDULER();
    {
        TRPPrinterDevice device;
        const TDeviceList& list = *device.GetPrinterList();
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list[0].Name, "office");
        EXPECT_EQ(list[1].Name, "plain");
        EXPECT_FALSE(list[0].Item->DriverName.has_value());
        EXPECT_FALSE(list[0].Item->PortName.has_value());
        EXPECT_FALSE(device.NoPrinters());
        EXPECT_EQ(device.EnsurePrinterChosen(), 1);
        EXPECT_EQ(device.SelDeviceName(), "plain");
        EXPECT_EQ(device.SelDriverName(), "");
        EXPECT_EQ(device.SelPortName(), "");
    }
    // The block above expects no default to be set, so it has to run before this command.
    Shell("lpadmin -d office 2>/dev/null");
    TRPPrinterDevice device;
    EXPECT_EQ(device.EnsurePrinterChosen(), 0);
    EXPECT_EQ(device.SelDeviceName(), "office");
    Shell("lpadmin -d plain 2>/dev/null");
}

TEST(PrinterSelection, TheSelectedIndexOrOneBeyondTheListChangesNothing)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("office");
    device->PutCopies(3);
    TDevMode* record = device->CurrentSettings();
    // 0 is the queue already selected, 2 is the first index past the two queues, and 7 lies well
    // beyond.
    for (int32_t n : {0, 2, 7}) {
        device->SelectPrinterIndex(n);
        EXPECT_EQ(device->SelDeviceName(), "office") << n;
        // The record was not read again: the change is still there.
        EXPECT_EQ(device->CurrentSettings(), record) << n;
        EXPECT_EQ(device->GetCopies(), 3) << n;
    }
    device->SelectPrinterIndex(1);
    EXPECT_EQ(device->SelDeviceName(), "plain");
    // The three copies belonged to the record of office; plain starts from its own.
    EXPECT_EQ(device->GetCopies(), 1);
}

TEST(PrinterSelection, ByNameExactIsCaseSensitiveAndLooseFindsAFragment)
{
    REQUIRE_PRIVATE_SCHEDULER();
    TRPPrinterDevice device;
    EXPECT_TRUE(device.SelectPrinterByName("office", true));
    EXPECT_EQ(device.SelDeviceName(), "office");
    EXPECT_FALSE(device.SelectPrinterByName("Plain", true));
    EXPECT_FALSE(device.SelectPrinterByName("pla", true));
    EXPECT_EQ(device.SelDeviceName(), "office");
    // The loose match ignores case and finds the letters inside "plain".
    EXPECT_TRUE(device.SelectPrinterByName("LAI", false));
    EXPECT_EQ(device.SelDeviceName(), "plain");
    // This lookup ignores case, unlike the exact selection, and only returns an index or -1.
    EXPECT_EQ(device.FindPrinterItem("OFFICE", "", ""), 0);
    EXPECT_EQ(device.FindPrinterItem("nowhere", "", ""), -1);
}

TEST(PrinterSelection, AQueueGoneSinceTheListStaysSelectedWithoutSettingsOrContext)
{
    REQUIRE_PRIVATE_SCHEDULER();
    Shell("lpadmin -p zgone -E -v file:///dev/null -P " ORVEL_SOURCE_DIR "/tests/print/ppd/plain.ppd 2>/dev/null");
    TRPPrinterDevice device;
    // Reading the list while the queue still exists is what lets the selection by name succeed
    // after its removal.
    ASSERT_EQ(device.GetPrinterList()->Count(), 3);
    Shell("lpadmin -x zgone 2>/dev/null");
    ASSERT_TRUE(device.SelectPrinterByName("zgone", true));
    EXPECT_EQ(device.SelDeviceName(), "zgone");
    EXPECT_FALSE(device.NoPrinters());
    EXPECT_EQ(device.CurrentSettings(), nullptr);
    EXPECT_EQ(device.GetCopies(), 1);
    try {
        device.GetDpiX();
        ADD_FAILURE() << "a context on a vanished queue";
    } catch (const EReportError& e) {
        // Driver and port are empty, which leaves the two blanks and the empty brackets.
        EXPECT_STREQ(e.what(), "Invalid Printer - zgone on  ()");
    }
}
