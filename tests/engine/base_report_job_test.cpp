// Job guards, aborting, page selection, print-job settings, device names,
// status display, creation defaults and teardown.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "devices/printer_device.h"
#include "engine/base_report_fixture.h"
#include "engine/status_control.h"
#include "platform/base/exceptions.h"
#include "platform/base/message_hook.h"

namespace {

// Runs the report base class through TTestReport and compares its fields, error texts and device
// counters after each step. A job is started on a device, or only imitated by setting Printing,
// which is then put back to 0 before the report is destroyed. Devices meant as the shared printer
// are handed to TSharedDeviceSwap, which takes ownership, so a reference is kept before the move.
// ReportErrorOf turns an EReportError into its message, so guards can be compared as strings,
// while other exceptions escape to the test. The message hook and the UI are global and are
// restored at the end.
template <typename F>
std::string ReportErrorOf(F&& operation)
{
    try {
        operation();
    } catch (const EReportError& e) {
        return e.what();
    }
    // A call that completes normally yields this text, so a guard that fails to fire shows up as a
    // readable mismatch.
    return "no EReportError";
}

TEST(CreationTest, Defaults)
{
    TTestReport report;
    EXPECT_EQ(report.Title, "Orvel Report");
    EXPECT_EQ(report.StatusFormat, "Printing page %p");
    EXPECT_EQ(report.PageCount, 99999);
    EXPECT_EQ(report.FirstPage, 1);
    EXPECT_EQ(report.LastPage, 99999);
    EXPECT_EQ(report.Copies, 1);
    EXPECT_EQ(report.CurrentPage, 0);
    EXPECT_EQ(report.PixelsPerInchX, report.CurrentDevice().GetDpiX()); // read from the device
    EXPECT_EQ(report.ScaleX, 100);
    EXPECT_EQ(report.ZoomPercent, 100);
    EXPECT_EQ(report.OutputKinds, 31);
    EXPECT_EQ(report.LineRate, 6);
    EXPECT_EQ(report.TabInterval, 0.5);
    EXPECT_EQ(report.CurrentFont.Name, "Arial");
    EXPECT_EQ(report.CurrentFont.SizePoints, 10);
    EXPECT_EQ(report.CurrentFont.Charset, 1);
    EXPECT_EQ(report.FontDirty, 1);
    EXPECT_EQ(report.Version(), "1.0");
    EXPECT_FALSE(report.Printing);
}

// Every operation that needs a running job, with the guard it meets.
const std::pair<const char*, std::function<void(TTestReport&)>> GuardedOperations[] = {
    {"TextWidth", [](TTestReport& r) { r.TextWidth("abc"); }},
    {"TextWidth of nothing", [](TTestReport& r) { r.TextWidth(""); }},
    {"SetTextBackColor", [](TTestReport& r) { r.SetTextBackColor(clRed); }},
    {"CheckPrinting", [](TTestReport& r) { r.CheckPrinting(); }},
};

TEST(GuardTest, OperationsOutsideAJobAreRefused)
{
    TTestReport report;
    // The table also measures an empty text, so the guard must come before any shortcut for empty
    // input.
    for (const auto& [name, operation] : GuardedOperations)
        EXPECT_EQ(ReportErrorOf([&] { operation(report); }),
                  "Invalid method call.  Report is not printing.")
            << name;
}

TEST(GuardTest, AfterAbortEveryGuardedOperationEndsTheJobSilently)
{
    EnsureGuiApplication();
    // Declared before the report so that it outlives it, since locals are destroyed in reverse
    // order.
    TTestDevice device(600);
    TTestReport report;
    report.StartRenderJob(device);
    // AbortJob itself returns normally and only leaves its marks; the exception comes from the
    // next guarded call.
    report.AbortJob();
    EXPECT_EQ(report.Aborted, 1);
    EXPECT_EQ(report.PageSkipped, 1);
    EXPECT_TRUE(report.OutputSuppressed());
    // The same calls that raise EReportError without a job must raise EAbort here, which
    // ReportErrorOf would not catch.
    for (const auto& [name, operation] : GuardedOperations)
        EXPECT_THROW(operation(report), EAbort) << name;
}

TEST(GuardTest, SettingsThatMustWaitForTheEndOfAJob)
{
    TSharedDeviceSwap swap(std::make_unique<TTestDevice>(600));
    TTestReport report;
    // The flag alone is enough for these guards; no job is started on the device.
    report.Printing = 1;
    const std::string busy = "Invalid method call.  Report already printing.";
    EXPECT_EQ(ReportErrorOf([&] { report.SetCopies(2); }), busy);
    EXPECT_EQ(ReportErrorOf([&] { report.SetOutputFile("out.prn"); }), busy);
    EXPECT_EQ(ReportErrorOf([&] { report.InitPageMetrics(); }), busy);
    EXPECT_EQ(ReportErrorOf([&] { report.CheckNotPrinting(); }), busy);
    // A refused setter must leave its field untouched, so the check has to come before the
    // assignment.
    EXPECT_EQ(report.Copies, 1);
    EXPECT_TRUE(report.OutputFile.empty());
    report.Printing = 0;
}

TEST(GuardTest, TheMessagesPassThroughTheMessageHook)
{
    const TMessageHook saved = GMessageHook;
    GMessageHook = [](const std::string& text) { return "<" + text + ">"; };
    // Created after the hook is installed, because the default StatusFormat passes through the
    // hook during construction.
    TTestReport report;
    EXPECT_EQ(ReportErrorOf([&] { report.CheckPrinting(); }),
              "<Invalid method call.  Report is not printing.>");
    EXPECT_EQ(report.StatusFormat, "<Printing page %p>");
    // EXPECT continues after a failure, so this restore is still reached; a failing ASSERT above
    // would return early and leave the hook in place for later tests.
    GMessageHook = saved;
}

TEST(PageSelectionTest, TheRangeWhenThereIsNoSelectionText)
{
    TTestReport report;
    report.FirstPage = 3;
    report.LastPage = 5;
    // Pages 1 to 7 reach past both ends of the range 3 to 5, whose bounds are inclusive.
    for (int n = 1; n <= 7; ++n)
        EXPECT_EQ(report.PageSelected(n), n >= 3 && n <= 5) << n;
}

TEST(PageSelectionTest, SelectionTexts)
{
    struct Case {
        const char* text;
        const char* selected; // pages 1..10, 'x' = selected
    };
    // The parts of a text add up: "1,3-4,ODD" takes 1, then 3 and 4, then 1, 3, 5, 7 and 9, so
    // page 4 is the only even one. A range open at one end runs to the first or last page, and
    // letter case and a space after a comma do not matter.
    const Case cases[] = {
        {"1,3-4,ODD", "x.xxx.x.x."},
        {"-2", "xx........"},
        {"5-", "....xxxxxx"},
        {"e", ".x.x.x.x.x"},
        {"o", "x.x.x.x.x."},
        {"all", "xxxxxxxxxx"},
        {"R", "xxxxxxxxxx"},
        // Beside pages, R orders them and selects none itself.
        {"2,4,R", ".x.x......"},
        {"r, 3-4", "..xx......"},
        {"7, 9", "......x.x."},
        {"2-3,8-9", ".xx....xx."},
    };
    TTestReport report;
    for (const Case& c : cases) {
        report.PageSelection = c.text;
        std::string got;
        for (int n = 1; n <= 10; ++n)
            got += report.PageSelected(n) ? 'x' : '.';
        EXPECT_EQ(got, c.selected) << c.text;
    }
}

TEST(PageSelectionTest, AWordThatIsNotANumberRaisesTheConversionError)
{
    TTestReport report;
    report.PageSelection = "2,FOO";
    // Page 1 does not match "2", so the search goes on to "FOO" and fails to convert it.
    EXPECT_THROW(report.PageSelected(1), EConvertError);
    EXPECT_TRUE(report.PageSelected(2)); // decided before the bad token
    report.PageSelection = "1-x";
    EXPECT_THROW(report.PageSelected(5), EConvertError);
}

TEST(SettingsTest, CopiesCollationDuplexAndPaperSourceGoToThePrinter)
{
    auto owned = std::make_unique<TTestDevice>(600);
    TTestDevice& device = *owned;
    TSharedDeviceSwap swap(std::move(owned));
    TTestReport report;
    // Counting starts here, so calls made while the report was constructed do not matter.
    device.CopiesCalls = 0;
    report.SetCopies(3);
    EXPECT_EQ(device.GetCopies(), 3);
    report.SetCopies(0); // stored, the device keeps its count
    EXPECT_EQ(report.Copies, 0);
    EXPECT_EQ(device.GetCopies(), 3);
    EXPECT_EQ(device.CopiesCalls, 1);
    report.SetCollate(true);
    EXPECT_TRUE(report.Collate());
    report.SetDuplexMode(dpHorizontal);
    EXPECT_EQ(device.GetDuplex(), dpHorizontal);
    EXPECT_TRUE(report.ChoosePaperSource("tray 2"));
    EXPECT_EQ(device.BinName(), "tray 2");
    EXPECT_FALSE(device.LastBinExact);
    report.SetOutputFile("out.prn");
    EXPECT_EQ(report.OutputFile, "out.prn");
    EXPECT_EQ(report.GetPrinterDevMode(), nullptr); // not the printer device
    EXPECT_EQ(report.GetDeviceName(), "Render");
    EXPECT_EQ(report.GetDriverName(), "Render");
    EXPECT_EQ(report.GetOutputName(), "Render");
}

TEST(SettingsTest, RenderOutputKeepsPrinterSettingsAlone)
{
    TTestDevice device(600);
    TTestReport report;
    // With a render device set, SetCopies updates the report's field but makes no call to the
    // device.
    report.RenderDevice = &device;
    report.SetCopies(4);
    EXPECT_EQ(report.Copies, 4);
    EXPECT_EQ(device.CopiesCalls, 0);
    report.Printing = 1;
    report.SetOutputFile("x.prn"); // ignored, even during a job
    EXPECT_TRUE(report.OutputFile.empty());
    report.Printing = 0;
}

TEST(SettingsTest, ThePreviewNamesItsOutputWhateverPrinterThereIs)
{
    TTestReport report;
    report.Kind = okPreview;
    EXPECT_EQ(report.GetDeviceName(), "Preview");
    EXPECT_EQ(report.GetDriverName(), "Preview");
    EXPECT_EQ(report.GetOutputName(), "Screen");
}

TEST(SettingsTest, WithoutPrintersThereIsNoSettingsRecordAndTheDialogIsNotConfirmed)
{
    TTestReport report;
    // The shared device exists even here, so the null record below does not come from a missing
    // device.
    ASSERT_NE(SharedPrinterDevice(), nullptr);
    EXPECT_EQ(report.GetPrinterDevMode(), nullptr);
    // These values differ from what the dialog leaves behind, so the reset is visible. An
    // unconfirmed dialog still overwrites the selection and range.
    report.PageSelection = "2";
    report.FirstPage = 4;
    report.LastPage = 6;
    EXPECT_FALSE(report.ShowPrintDialog());
    EXPECT_TRUE(report.PageSelection.empty());
    // The dialog handed back "all pages".
    EXPECT_EQ(report.FirstPage, 1);
    EXPECT_EQ(report.LastPage, 99999);
}

class TRecordingStatus : public TStatusControl {
public:
    void SetText(const std::string& text) override { Text = text; }
    std::string Text;
};

TEST(StatusTest, TheControlShowsTheExpandedPatternAndEventsRun)
{
    auto scripted = std::make_unique<TScriptedUI>();
    TScriptedUI& ui = *scripted;
    auto previous = InstallUI(std::move(scripted));
    TTestReport report;
    report.UpdateStatusText(); // no control: nothing, not even a yield
    EXPECT_EQ(ui.ProcessCount, 0);
    {
        // The inner scope destroys the control while the report is still alive.
        TRecordingStatus control;
        report.SetStatusControl(&control);
        report.CurrentPage = 4;
        report.UpdateStatusText();
        // %p is replaced by CurrentPage, here 4.
        EXPECT_EQ(control.Text, "Printing page 4");
        EXPECT_EQ(ui.ProcessCount, 1);
    }
    // The destroyed control told the report to forget it.
    EXPECT_EQ(report.StatusControl, nullptr);
    report.UpdateStatusText();
    EXPECT_EQ(ui.ProcessCount, 1);
    // This gives up the scripted UI, so ui must not be used afterwards.
    InstallUI(std::move(previous));
}

TEST(TeardownTest, AnOpenDocumentIsAbandonedWhenTheReportGoesAway)
{
    auto owned = std::make_unique<TTestDevice>(600);
    TTestDevice& device = *owned;
    TSharedDeviceSwap swap(std::move(owned));
    {
        TTestReport report;
        // Only the device is marked as busy; the report's own Printing stays off, so teardown must
        // go by the device's state.
        device.InJob = true;
    }
    EXPECT_EQ(device.CancelCalls, 1);
    // With no open document, a second report must go away without another cancel, leaving the
    // count at 1.
    device.InJob = false;
    { TTestReport report; }
    EXPECT_EQ(device.CancelCalls, 1);
}

} // namespace
