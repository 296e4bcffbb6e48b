/*
 * Checks how the printer device answers when no printers exist: fallback metrics, refused choices,
 * guarded document states, the shared instance and the canvas it hands out. Most tests build their
 * own device on the stack, so its state ends with the test. Those that reach the process-wide
 * instance must leave it as they found it. A document runs from OpenDoc through StartSheet to
 * CloseDoc or CancelDoc, and the context kind follows it. Guard errors are compared by their whole
 * text, so a change of wording fails here.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "devices/printer_device.h"
#include "platform/canvas/canvas.h"
#include "platform/base/invalid_operation.h"
#include "devices/shared_device.h"
#include "platform/base/exceptions.h"

// With no printer system connected the printer device must behave as on a
// machine without printers: that is what the engine relies on to fall back
// to render output.

TEST(PrinterDevice, WithoutPrintersReportsTheFallbacks)
{
    TRPPrinterDevice device;
    EXPECT_TRUE(device.NoPrinters());
    EXPECT_EQ(device.CurrentSettings(), nullptr);
    EXPECT_EQ(device.GetDpiX(), 100);
    EXPECT_EQ(device.GetDpiY(), 100);
    EXPECT_EQ(device.GetPageWidthPx(), 0);
    EXPECT_EQ(device.GetPageHeightPx(), 0);
    EXPECT_EQ(device.GetMarginsPx(), TRect{});
    EXPECT_EQ(device.GetMaxCopies(), 1);
    // Only the sign matters here: a negative result means that no printer could be chosen.
    EXPECT_LT(device.EnsurePrinterChosen(), 0);
    EXPECT_EQ(device.SelDeviceName(), "");
    EXPECT_EQ(device.SelDriverName(), "");
    EXPECT_EQ(device.SelPortName(), "");
    ASSERT_NE(device.GetPrinterList(), nullptr);
    EXPECT_EQ(device.GetPrinterList()->Count(), 0);
    // Asked twice, the device must hand out the same list object, not a new one per call.
    EXPECT_EQ(device.GetPrinterList(), device.GetPrinterList());
    EXPECT_EQ(device.GetBinList()->Count(), 0);
    EXPECT_EQ(device.FindPrinterItem("any", "", ""), -1);
    EXPECT_FALSE(device.SelectPrinterByName("any", false));
    // Measuring on the printer never gives 0, even for an empty text.
    EXPECT_EQ(device.GetTextWidthPx(""), 1);
}

TEST(PrinterDevice, WithoutSettingsSettersChangeNothingAndGettersGiveDefaults)
{
    TRPPrinterDevice device;
    // Every value passed here differs from the default expected below, so a setter that stored
    // anything would show up in its getter.
    device.PutOrientation(orLandscape);
    device.PutCopies(3);
    device.PutDuplex(dpVertical);
    device.PutCollate(true);
    EXPECT_EQ(device.GetOrientation(), orPortrait);
    EXPECT_EQ(device.GetCopies(), 1);
    EXPECT_EQ(device.GetDuplex(), dpSimplex);
    EXPECT_FALSE(device.GetCollate());
    EXPECT_FALSE(device.CanOrient());
    EXPECT_FALSE(device.CanDuplex());
    EXPECT_FALSE(device.CanCollate());
    EXPECT_FALSE(device.HasBin(1));
    EXPECT_FALSE(device.HasPaper(9));
    EXPECT_FALSE(device.PickBin("Tray", false));
    EXPECT_FALSE(device.PickPaper("A4", true));
    EXPECT_FALSE(device.PutPaperSize(9, 0, 0));
    EXPECT_FALSE(device.PutPaperSize(256, 2100, 2970));

    // Both points start at 7 so that the test notices if GetPaperLimits leaves either output
    // unwritten.
    TPoint smallest{7, 7}, largest{7, 7};
    device.GetPaperLimits(smallest, largest);
    EXPECT_EQ(smallest, (TPoint{1, 1}));
    EXPECT_EQ(largest, (TPoint{32767, 32767}));
}

TEST(PrinterDevice, PrintDialogWithoutPrintersIsRefusedButMarksTheSettings)
{
    TRPPrinterDevice device;
    TRPPrintDialogOptions options;
    options.CopyCount = 2;
    options.DialogFlags = PrintDialogFlag(pdAllowPages) | PrintDialogFlag(pdWarn);
    EXPECT_FALSE(device.RunPrintDialog(options));
    EXPECT_EQ(options.CopyCount, 2);
    EXPECT_TRUE(options.HasFlag(pdWarn));
    EXPECT_FALSE(options.HasFlag(pdAllowFile));
    // The refused dialog still leaves the settings marked as changed, so a caller can't take false
    // to mean that nothing happened.
    EXPECT_TRUE(device.SettingsDirty());
    // The next application in information mode takes the change.
    device.ApplySettings(false);
    EXPECT_FALSE(device.SettingsDirty());
}

TEST(PrinterDevice, OutputFileIsStoredAndClearedByAnEmptyName)
{
    TRPPrinterDevice device;
    EXPECT_FALSE(device.OutputFile().has_value());
    device.PutOutputFile("/tmp/out.prn");
    EXPECT_EQ(device.OutputFile().value_or(""), "/tmp/out.prn");
    device.PutOutputFile("");
    EXPECT_FALSE(device.OutputFile().has_value());
}

// Runs the call and compares the whole message of the EReportError it raises. A call that returns
// normally is recorded as a failure without ending the test, and an exception of another type
// leaves the helper and fails the test.
void ExpectReportError(const std::function<void()>& call, const std::string& message)
{
    try {
        call();
        ADD_FAILURE() << "no error raised, expected: " << message;
    } catch (const EReportError& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

TEST(PrinterDevice, DocumentStatesAndGuards)
{
    const std::string notPrinting = "Invalid method call.  Device is not printing.";
    const std::string printing = "Invalid method call.  Device already printing.";
    TRPPrinterDevice device;
    ExpectReportError([&] { device.StartSheet(true); }, notPrinting);
    ExpectReportError([&] { device.NextSheet(); }, notPrinting);
    ExpectReportError([&] { device.CloseDoc(); }, notPrinting);
    ExpectReportError([&] { device.CancelDoc(); }, notPrinting);

    // The name has to be set before OpenDoc, because the same setter is refused once the document
    // is open.
    device.PutOutputFile("first.prn");
    device.OpenDoc();
    EXPECT_TRUE(device.InJob);
    EXPECT_FALSE(device.PageOpen());
    EXPECT_EQ(device.ContextKind(), ckOutput);
    ExpectReportError([&] { device.OpenDoc(); }, printing);
    ExpectReportError([&] { device.PutOutputFile("second.prn"); }, printing);
    ExpectReportError([&] { device.PutCopies(2); }, printing);
    ExpectReportError([&] { device.SelectPrinterIndex(0); }, printing);
    // The refused second name must not have replaced the first: the guard acts before anything is
    // stored.
    EXPECT_EQ(device.OutputFile().value_or(""), "first.prn");
    // Orientation and paper source stay allowed during a document.
    device.PutOrientation(orLandscape);
    EXPECT_FALSE(device.PickBin("Tray", false));

    device.StartSheet(true);
    EXPECT_TRUE(device.PageOpen());
    // StartSheet(false) ends the open page without beginning another, while StartSheet(true)
    // leaves one open.
    device.StartSheet(false);
    EXPECT_FALSE(device.PageOpen());
    // A page is left open on purpose, so that CloseDoc is tried in the middle of a page.
    device.StartSheet(true);
    device.CloseDoc();
    EXPECT_FALSE(device.InJob);
    EXPECT_EQ(device.ContextKind(), ckNone);
    // The next query opens the information kind again.
    EXPECT_EQ(device.GetDpiY(), 100);
    EXPECT_EQ(device.ContextKind(), ckInfo);
}

TEST(PrinterDevice, CancelDocClearsBothFlagsAndAbortCallbackSeesTheSharedDevice)
{
    TRPPrinterDevice* shared = SharedPrinterDevice();
    ASSERT_NE(shared, nullptr);
    // The callback is static and gets no device, so it reads JobCancelled from the shared one.
    // True means carry on, false means stop.
    EXPECT_TRUE(TRPPrinterDevice::JobAbortProc());
    shared->JobCancelled = true;
    EXPECT_FALSE(TRPPrinterDevice::JobAbortProc());
    // The shared device outlives this test, and a flag left set would make the callback report a
    // cancelled job to later tests.
    shared->JobCancelled = false;

    TRPPrinterDevice device;
    device.OpenDocAndPage();
    EXPECT_TRUE(device.PageOpen());
    device.CancelDoc();
    EXPECT_FALSE(device.InJob);
    EXPECT_FALSE(device.JobCancelled);
}

TEST(SharedDevice, IsOnePrinterDeviceWithoutPrinters)
{
    TRPPrinterDevice* first = SharedPrinterDevice();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SharedPrinterDevice(), first);
    // The base-class accessor, the typed accessor and the owning global must all lead to one
    // object.
    EXPECT_EQ(SharedDevice(), first);
    EXPECT_EQ(GSharedDevice.get(), first);
    EXPECT_TRUE(first->NoPrinters());
}

TEST(PrinterDevice, CanvasIsKeptAndRefusesToDrawWithoutAPrinter)
{
    TRPPrinterDevice device;
    TCanvas* canvas = device.GetDrawCanvas();
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(device.GetDrawCanvas(), canvas);
    // The canvas font measures at the printer's resolution.
    EXPECT_EQ(canvas->Font.PixelsPerInch(), 100);
    // Fetching the canvas succeeds without a printer, and the refusal comes only with the first
    // drawing call.
    EXPECT_THROW(canvas->Rectangle(0, 0, 10, 10), EInvalidOperation);
}
