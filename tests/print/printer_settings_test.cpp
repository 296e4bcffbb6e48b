// The settings record, lists and limits of the test queues, read from
// their PPDs through the scheduler.
#include <gtest/gtest.h>

#include "devices/printer_device.h"
#include "print/print_fixture.h"

namespace {

// Flattens a device list into name and code pairs, in list order, so one comparison checks the
// names, the codes and their order together.
std::vector<std::pair<std::string, int>> Entries(const TDeviceList& list)
{
    std::vector<std::pair<std::string, int>> entries;
    for (const TDeviceList::Entry& entry : list)
        entries.emplace_back(entry.Name, entry.Code);
    return entries;
}

} // namespace

TEST(PrinterSettings, OfficeRecordListsAndMetricsComeFromItsPpd)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("office");
    const TDevMode* record = device->CurrentSettings();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dmOrientation, 1);
    EXPECT_EQ(record->dmPaperSize, 9); // A4, the PPD's default
    EXPECT_EQ(record->dmDefaultSource, 1);
    EXPECT_EQ(record->dmDuplex, 1);
    EXPECT_EQ(record->dmCollate, 0);
    EXPECT_EQ(record->dmCopies, 1);
    EXPECT_TRUE(device->CanOrient());
    EXPECT_TRUE(device->CanDuplex());
    EXPECT_TRUE(device->CanCollate());

    using E = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(Entries(*device->GetBinList()), (E{{"Upper Tray", 1}, {"Lower Tray", 2}, {"Manual Feed", 4}}));
    EXPECT_EQ(Entries(*device->GetPaperList()), (E{{"US Letter", 1}, {"A4", 9}, {"US Legal", 5}, {"Custom", 256}}));
    // These are pointers, so equality means the second call hands back the same list object and
    // not a new one with equal entries.
    EXPECT_EQ(device->GetBinList(), device->GetBinList());
    EXPECT_TRUE(device->HasBin(4));
    // The lookup goes by code, not by position: the third tray carries code 4, so 3 is absent
    // although the list has three entries.
    EXPECT_FALSE(device->HasBin(3));
    EXPECT_TRUE(device->HasPaper(256));
    EXPECT_GT(device->GetFontList()->Count(), 0);

    // A4 (595 x 842 points) at 600 dpi, printable area 18 and 36 points in
    // from the edges.
    EXPECT_EQ(device->GetDpiX(), 600);
    EXPECT_EQ(device->GetDpiY(), 600);
    // A point is 1/72 inch, so 18 points make 18 / 72 * 600 = 150 pixels and 36 points make 300.
    EXPECT_EQ(device->GetMarginsPx(), (TRect{150, 300, 150, 300}));
    // 595 / 72 * 600 is 4958.3, rounded to 4958, less the left and right margins of 150 each. The
    // height, 7016.7, rounds up to 7017 and loses 300 at either end.
    EXPECT_EQ(device->GetPageWidthPx(), 4958 - 300);
    EXPECT_EQ(device->GetPageHeightPx(), 7017 - 600);
    EXPECT_EQ(device->ContextColorCount(), -1);

    // Landscape turns the sheet and its margins a quarter.
    device->PutOrientation(orLandscape);
    EXPECT_EQ(device->GetPageWidthPx(), 7017 - 600);
    EXPECT_EQ(device->GetPageHeightPx(), 4958 - 300);
    EXPECT_EQ(device->GetMarginsPx(), (TRect{300, 150, 300, 150}));
}

// Its PPD has no Collate option, but the scheduler collates on every queue.
TEST(PrinterSettings, PlainHasNoDuplexOrColourButCollates)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("plain");
    const TDevMode* record = device->CurrentSettings();
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->dmPaperSize, 1);
    EXPECT_FALSE(device->CanDuplex());
    EXPECT_TRUE(device->CanCollate());
    EXPECT_FALSE(device->HasPaper(256));
    // A queue without duplex ignores the request and its settings stay clean. This has to come
    // before PutCollate, which marks them dirty.
    device->PutDuplex(dpVertical);
    EXPECT_EQ(device->GetDuplex(), dpSimplex);
    EXPECT_FALSE(device->SettingsDirty());
    device->PutCollate(true);
    EXPECT_TRUE(device->GetCollate());
    EXPECT_TRUE(device->SettingsDirty());
    EXPECT_EQ(device->GetDpiX(), 300);
    EXPECT_EQ(device->ContextColorCount(), 2);
    TPoint smallest, largest;
    device->GetPaperLimits(smallest, largest);
    // With no custom size on this queue, the limits are the widest a positive signed 16-bit value
    // allows, 1 to 32767.
    EXPECT_EQ(smallest, (TPoint{1, 1}));
    EXPECT_EQ(largest, (TPoint{32767, 32767}));
}

TEST(PrinterSettings, CopiesUpToOneBelowTheMaximum)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("office");
    const int32_t max = device->GetMaxCopies();
    // With a maximum of 2, max - 1 would equal the starting value of 1 and the accepted change
    // below could not be told from a refused one.
    ASSERT_GT(max, 2);
    // The maximum itself is refused, not clamped: the count stays at 1 and nothing becomes dirty.
    device->PutCopies(max);
    EXPECT_EQ(device->GetCopies(), 1);
    EXPECT_FALSE(device->SettingsDirty());
    device->PutCopies(max - 1);
    EXPECT_EQ(device->GetCopies(), max - 1);
    EXPECT_TRUE(device->CurrentSettings()->dmFields & DM_COPIES);
    EXPECT_TRUE(device->SettingsDirty());
}

TEST(PrinterSettings, PaperSourceByAFragmentInAnotherCase)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("office");
    EXPECT_TRUE(device->PickBin("lOWER", false));
    EXPECT_EQ(device->CurrentSettings()->dmDefaultSource, 2);
    // Lower Tray is selected at this point, so getting code 1 shows that the search starts at the
    // top of the list and not at the current tray.
    EXPECT_TRUE(device->PickBin("tray", false)); // the first that contains it
    EXPECT_EQ(device->CurrentSettings()->dmDefaultSource, 1);
    EXPECT_FALSE(device->PickBin("Envelope", false));
    // With true, a name that differs from Upper Tray only in case no longer matches.
    EXPECT_FALSE(device->PickBin("upper tray", true));
    EXPECT_EQ(device->CurrentSettings()->dmDefaultSource, 1);
}

TEST(PrinterSettings, CustomSizeOnlyWithinTheLimits)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("office");
    TPoint smallest, largest;
    device->GetPaperLimits(smallest, largest);
    // 216 x 360 to 864 x 1296 points, in tenths of a millimetre.
    EXPECT_EQ(smallest, (TPoint{762, 1270}));
    // An inch is 254 tenths of a millimetre, so 864 points, or 12 inches, give 3048, and 1296
    // points, or 18 inches, give 4572.
    EXPECT_EQ(largest, (TPoint{3048, 4572}));
    // A copy, because the pointer leads to the live record, which would otherwise be compared with
    // itself.
    const TDevMode before = *device->CurrentSettings();
    // Each pair breaks one limit by a single unit while its other side is within range, so each of
    // the four bounds is tested alone.
    for (auto [width, length] : {std::pair{761, 2000}, {2000, 4573}, {3049, 1270}, {762, 1269}}) {
        EXPECT_FALSE(device->PutPaperSize(256, width, length)) << width << " x " << length;
        EXPECT_EQ(device->CurrentSettings()->dmPaperSize, before.dmPaperSize);
    }
    EXPECT_FALSE(device->SettingsDirty());
    ASSERT_TRUE(device->PutPaperSize(256, 2000, 2500));
    EXPECT_EQ(device->CurrentSettings()->dmPaperSize, 256);
    EXPECT_EQ(device->CurrentSettings()->dmPaperWidth, 2000);
    EXPECT_EQ(device->CurrentSettings()->dmPaperLength, 2500);
    // 200 x 250 mm with the PPD's hardware margins of 18 and 36 points.
    EXPECT_EQ(device->GetPageWidthPx(), 4724 - 300);
    // 2500 / 254 * 600 is 5905.5, which rounds to 5906; the width, 4724.4, rounds down.
    EXPECT_EQ(device->GetPageHeightPx(), 5906 - 600);
    // For a listed paper the zeros are not taken as a size: legal, 14 inches long, gives 14 * 600
    // = 8400 pixels before margins.
    ASSERT_TRUE(device->PutPaperSize(5, 0, 0));
    EXPECT_EQ(device->GetPageHeightPx(), 8400 - 600);
}

TEST(PrinterSettings, TextWidthIsNeverZero)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("office");
    EXPECT_EQ(device->GetTextWidthPx(""), 1);
    device->GetDrawCanvas()->Font.SetHeight(-100);
    // The bound is loose, so the check does not depend on the exact metrics of the font in use.
    EXPECT_GT(device->GetTextWidthPx("Relatório"), 100);
}

TEST(PrinterSettings, AResetWithTheRecordKeepsTheCanvasDrawingObjects)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("office");
    // The reference is held across the reset below, so the checks at the end look at the same
    // canvas object that was set up here.
    TCanvas& canvas = *device->GetDrawCanvas();
    canvas.Rectangle(0, 0, 10, 10); // bound to the measuring context
    canvas.Pen.Color = clRed;
    canvas.Pen.Width = 7;
    canvas.Brush.Color = clBlue;
    canvas.Font.SetName("Liberation Serif");
    // This only changes the record and marks it dirty; the context is reset later, when the page
    // width is asked for.
    device->PutOrientation(orLandscape);
    ASSERT_TRUE(device->SettingsDirty());
    EXPECT_EQ(device->GetPageWidthPx(), 7017 - 600); // applies the record
    EXPECT_FALSE(device->SettingsDirty());
    EXPECT_EQ(canvas.Pen.Color, clRed);
    EXPECT_EQ(canvas.Pen.Width, 7);
    EXPECT_EQ(canvas.Brush.Color, clBlue);
    EXPECT_EQ(canvas.Font.Name(), "Liberation Serif");
    EXPECT_EQ(canvas.Font.PixelsPerInch(), 600);
    EXPECT_TRUE(canvas.HandleAllocated());
}
