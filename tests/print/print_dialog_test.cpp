// The print dialog as the device shows it through the UI services, played
// by the scripted UI, and the engine's use of it.
#include <gtest/gtest.h>

#include "devices/printer_device.h"
#include "engine/base_report_fixture.h"
#include "platform/base/exceptions.h"
#include "print/print_fixture.h"
#include "support/report_fixtures.h"

namespace {

// Options for a report of lastPage pages: the range offered and the limits are both 1 to lastPage.
// Choosing pages and warnings are switched on, and no flag for printing to a file is given, which
// is why the first test expects AllowFile to be false.
TRPPrintDialogOptions EngineOptions(int32_t lastPage)
{
    TRPPrintDialogOptions options;
    options.CopyCount = 1;
    options.FromPage = 1;
    options.ToPage = lastPage;
    options.MinPage = 1;
    options.MaxPage = lastPage;
    options.DialogFlags = PrintDialogFlag(pdAllowPages) | PrintDialogFlag(pdWarn);
    return options;
}

} // namespace

TEST(PrintDialog, ShowsThePrinterAndItsRecordAndCancelledKeepsThemButMarksThemDirty)
{
    REQUIRE_PRIVATE_SCHEDULER();
    TScopedScriptedUI ui;
    auto device = DeviceOn("office");
    // The record gets 4 copies while the options say 1, so the dialog's count shows which of the
    // two it was filled from.
    device->PutCopies(4);
    device->ApplySettings(false);
    // A copy, because CurrentSettings points at the device's own record, and comparing that with
    // itself after the dialog would prove nothing.
    const TDevMode before = *device->CurrentSettings();
    TRPPrintDialogOptions options = EngineOptions(9);
    // No OnPrintDialog handler is set here, and the scripted UI then plays a cancelled dialog.
    EXPECT_FALSE(device->RunPrintDialog(options));

    ASSERT_EQ(ui->PrintDialogs.size(), 1u);
    const TPrintDialogRequest& shown = ui->PrintDialogs[0];
    EXPECT_EQ(shown.Printers, (std::vector<std::string>{"office", "plain"}));
    EXPECT_EQ(shown.Printer, "office");
    EXPECT_FALSE(shown.AllowFile);
    EXPECT_TRUE(shown.AllowPages);
    EXPECT_TRUE(shown.Warn);
    EXPECT_EQ(shown.MaxPage, 9);
    EXPECT_EQ(shown.Copies, 4);
    ASSERT_TRUE(shown.Setup.has_value());
    // The width comes from whole points: 595 * 25.4 / 72 = 209.9 mm, a little under the nominal
    // 210 of A4.
    EXPECT_NEAR(shown.Setup->PaperWidthMm, 209.9, 0.1);
    EXPECT_NEAR(shown.Setup->PaperLengthMm, 297.0, 0.1);
    EXPECT_TRUE(shown.Setup->CanDuplex);

    EXPECT_EQ(device->SelDeviceName(), "office");
    EXPECT_EQ(device->CurrentSettings()->dmCopies, before.dmCopies);
    // Cancelling leaves the caller's options alone too: the count is still 1, not the 4 the dialog
    // showed.
    EXPECT_EQ(options.CopyCount, 1);
    EXPECT_TRUE(device->SettingsDirty());
}

TEST(PrintDialog, ConfirmedReadsBackRangeAndTakesCopiesAndCollationFromTheRecord)
{
    REQUIRE_PRIVATE_SCHEDULER();
    TScopedScriptedUI ui;
    auto device = DeviceOn("office");
    ui->OnPrintDialog = [](TPrintDialogRequest& request) {
        request.Pages = TPrintPages::Range;
        request.FromPage = 2;
        request.ToPage = 7;
        request.Copies = 1;      // the dialog's own count
        request.Collate = false; // unticked
        // The printer setup inside the request disagrees with the dialog's own fields on purpose:
        // 3 collated copies against 1 uncollated. The options must come back with 3 and collated,
        // the setup's values.
        request.Setup->Copies = 3;
        request.Setup->Collate = true;
        request.Setup->Landscape = true;
        request.Setup->PaperWidthMm = 215.9; // letter
        request.Setup->PaperLengthMm = 279.4;
        return true;
    };
    TRPPrintDialogOptions options = EngineOptions(9);
    ASSERT_TRUE(device->RunPrintDialog(options));
    EXPECT_EQ(options.Range, rgPages);
    EXPECT_EQ(options.FromPage, 2);
    EXPECT_EQ(options.ToPage, 7);
    EXPECT_EQ(options.CopyCount, 3);
    EXPECT_TRUE(options.CollateCopies);
    const TDevMode& record = *device->CurrentSettings();
    EXPECT_EQ(record.dmOrientation, 2);
    // The setup gave only a size, 215.9 by 279.4 mm; the device has to find the matching paper
    // code, 1 for letter.
    EXPECT_EQ(record.dmPaperSize, 1);
    EXPECT_EQ(record.dmCopies, 3);
    EXPECT_TRUE(device->SettingsDirty());
}

TEST(PrintDialog, AnotherPrinterChosenIsLoadedWithTheDialogsRecord)
{
    REQUIRE_PRIVATE_SCHEDULER();
    TScopedScriptedUI ui;
    auto device = DeviceOn("office");
    ui->OnPrintDialog = [](TPrintDialogRequest& request) {
        // Only the name is changed; the setup in the request was still filled for office. Its
        // landscape setting has to end up in the record of plain.
        request.Printer = "plain";
        request.Setup->Landscape = true;
        return true;
    };
    TRPPrintDialogOptions options = EngineOptions(3);
    ASSERT_TRUE(device->RunPrintDialog(options));
    EXPECT_EQ(device->SelDeviceName(), "plain");
    EXPECT_EQ(device->CurrentSettings()->dmOrientation, 2);
    // The resolution shows that the new printer's own capabilities were loaded: plain has 300 dpi,
    // office 600.
    EXPECT_EQ(device->GetDpiX(), 300);
}

TEST(PrintDialog, IsRefusedBeforeItShowsWhileADocumentIsOpen)
{
    REQUIRE_PRIVATE_SCHEDULER();
    TScopedScriptedUI ui;
    auto device = DeviceOn("office");
    // This handler would switch to plain if it were ever called. An empty list of dialogs and
    // office still selected show that the refusal came first.
    ui->OnPrintDialog = [](TPrintDialogRequest& request) {
        request.Printer = "plain";
        return true;
    };
    device->OpenDoc();
    TRPPrintDialogOptions options = EngineOptions(3);
    EXPECT_THROW(device->RunPrintDialog(options), EReportError);
    EXPECT_TRUE(ui->PrintDialogs.empty());
    EXPECT_EQ(device->SelDeviceName(), "office");
    // The refused dialog leaves the document open, so the test ends it itself.
    device->CancelDoc();
}

TEST(PrintDialog, ShowPrintDialogConfirmedWithAllPagesOrPagesTwoToSeven)
{
    REQUIRE_PRIVATE_SCHEDULER();
    TScopedScriptedUI ui;
    // The report prints through the shared device, so the office device takes that place for the
    // length of the test.
    TSharedDeviceSwap swap(DeviceOn("office"));
    TTestReport report;
    // Starting from 3 to 5 makes sure that choosing all pages really overwrites both ends, with 1
    // and 99999.
    report.FirstPage = 3;
    report.LastPage = 5;
    ui->OnPrintDialog = [](TPrintDialogRequest& request) {
        request.Pages = TPrintPages::All;
        return true;
    };
    EXPECT_TRUE(report.ShowPrintDialog());
    EXPECT_EQ(report.FirstPage, 1);
    EXPECT_EQ(report.LastPage, 99999);

    ui->OnPrintDialog = [](TPrintDialogRequest& request) {
        request.Pages = TPrintPages::Range;
        request.FromPage = 2;
        request.ToPage = 7;
        request.Copies = 2;
        return true;
    };
    EXPECT_TRUE(report.ShowPrintDialog());
    EXPECT_EQ(report.FirstPage, 2);
    EXPECT_EQ(report.LastPage, 7);
    // The setup's count is left alone this time, and the dialog's own count of 2 reaches the
    // device.
    EXPECT_EQ(SharedPrinterDevice()->GetCopies(), 2);
    // Page numbers in the dialog are 16-bit: the engine's "up to the end"
    // is offered as the largest, not cut to its low bits.
    EXPECT_EQ(ui->PrintDialogs.back().MaxPage, 65535);
    // The first dialog left LastPage at 99999, whose low 16 bits are 34463. Both the limit and the
    // preselected end must be 65535 instead.
    EXPECT_EQ(ui->PrintDialogs.back().ToPage, 65535);
}

TEST(PrintDialog, ColouredTextPrintsBlackOnTheTwoColourPrinterOnly)
{
    REQUIRE_PRIVATE_SCHEDULER();
    EnsureGuiApplication();
    for (const char* queue : {"plain", "office"}) {
        TSharedDeviceSwap swap(DeviceOn(queue));
        TRPPrinterDevice& device = *SharedPrinterDevice();
        TTestReport report;
        // With an output file set, the document belongs to a file and not to the queue; CancelDoc
        // below drops it at the end of each round.
        device.PutOutputFile(SchedulerDir() + "/tmp/colour.pdf");
        device.OpenDoc();
        device.StartSheet(true);
        // The plain queue prints no colour. Red text has to turn black there, or it would come out
        // as a grey.
        const bool twoColours = std::string(queue) == "plain";
        report.SetFontColor(clRed);
        report.SelectFont();
        EXPECT_EQ(device.GetDrawCanvas()->TextColor(), twoColours ? clBlack : clRed) << queue;
        // White is the exception on both queues: turned black, text meant to be invisible or set
        // on a dark ground would show.
        report.SetFontColor(clWhite);
        report.SelectFont();
        EXPECT_EQ(device.GetDrawCanvas()->TextColor(), clWhite) << queue;
        device.CancelDoc();
    }
}
