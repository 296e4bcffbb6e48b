// Documents and pages on the test queues: what reaches the scheduler, the
// output file, and what is left behind.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "devices/printer/name_match.h"
#include "devices/printer_canvas.h"
#include "devices/printer_device.h"
#include "platform/base/exceptions.h"
#include "print/print_fixture.h"
#include "support/report_fixtures.h"

namespace {

const std::string NotPrinting = "Invalid method call.  Device is not printing.";
const std::string Printing = "Invalid method call.  Device already printing.";

// Passes only for an EReportError with exactly this text. A call that raises nothing is recorded
// without ending the test, and an exception of another type leaves the function and fails the
// test.
void ExpectReportError(const std::function<void()>& call, const std::string& message)
{
    try {
        call();
        ADD_FAILURE() << "no error raised, expected: " << message;
    } catch (const EReportError& e) {
        EXPECT_EQ(std::string(e.what()), message);
    }
}

// A path in the scheduler's folder for an output file.
std::string OutputPath(const std::string& name)
{
    return SchedulerDir() + "/tmp/" + name;
}

void DrawSomething(TRPPrinterDevice& device)
{
    TCanvas& canvas = *device.GetDrawCanvas();
    canvas.Rectangle(0, 0, 600, 600);
    canvas.TextOut(100, 700, "Orvel");
}

} // namespace

TEST(PrinterJob, PagesToAnOutputFileMakeAValidPdfLeavingNoTemporaryFile)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("office");
    const std::string path = OutputPath("pages.pdf");
    device->PutOutputFile(path);
    device->OpenDoc();
    // OpenDoc switches the device to its output context, but the first page waits for StartSheet.
    EXPECT_EQ(device->ContextKind(), ckOutput);
    EXPECT_FALSE(device->PageOpen());
    device->StartSheet(true);
    DrawSomething(*device);
    // The second start ends page 1 and starts page 2.
    device->StartSheet(true);
    DrawSomething(*device);
    // Landscape asked for on page 2 holds from page 3.
    device->PutOrientation(orLandscape);
    // With false the page is ended and no new one begins, so the pending orientation waits for the
    // StartSheet(true) after it.
    device->StartSheet(false);
    EXPECT_FALSE(device->PageOpen());
    device->StartSheet(true);
    // The target is fixed while a document is open: the refused call must leave the earlier path
    // in place.
    ExpectReportError([&] { device->PutOutputFile(OutputPath("other.pdf")); }, Printing);
    EXPECT_EQ(device->OutputFile().value_or(""), path);
    EXPECT_FALSE(std::filesystem::exists(path)); // not before it is complete
    device->CloseDoc();
    EXPECT_FALSE(device->InJob);
    EXPECT_EQ(device->ContextKind(), ckNone);

    const std::vector<TPdfPage> pages = PdfPages(path);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NEAR(pages[0].Width, 595, 1);
    EXPECT_NEAR(pages[0].Height, 842, 1);
    EXPECT_FALSE(Landscape(pages[0]));
    EXPECT_FALSE(Landscape(pages[1]));
    EXPECT_TRUE(Landscape(pages[2]));
    // The begin iterator of an empty folder equals the end iterator. Requiring a difference makes
    // sure that the loop below has entries to look at.
    EXPECT_EQ(std::filesystem::directory_iterator(SchedulerDir() + "/tmp") ==
                  std::filesystem::directory_iterator(),
              false);
    // A leftover would carry the output name plus a dot and a suffix. The finished pages.pdf has
    // no dot after its extension and does not match.
    for (const auto& entry : std::filesystem::directory_iterator(SchedulerDir() + "/tmp"))
        EXPECT_EQ(entry.path().filename().string().find("pages.pdf."), std::string::npos) << entry.path();
    std::filesystem::remove(path);
}

TEST(PrinterJob, GuardsAndCancellingWithAPageOpenSubmitNothing)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("plain");
    ExpectReportError([&] { device->StartSheet(true); }, NotPrinting);
    ExpectReportError([&] { device->CloseDoc(); }, NotPrinting);
    ExpectReportError([&] { device->CancelDoc(); }, NotPrinting);
    const size_t jobsBefore = AllJobIds("plain").size();
    device->OpenDoc();
    ExpectReportError([&] { device->OpenDoc(); }, Printing);
    ExpectReportError([&] { device->PutCopies(2); }, Printing);
    ExpectReportError([&] { device->SelectPrinterIndex(0); }, Printing);
    device->StartSheet(true);
    DrawSomething(*device);
    device->CancelDoc();
    EXPECT_FALSE(device->InJob);
    // Cleared again by the time CancelDoc returns, and the same device is used for another
    // document below.
    EXPECT_FALSE(device->JobCancelled);
    EXPECT_EQ(AllJobIds("plain").size(), jobsBefore);
    EXPECT_TRUE(TempFiles("orvel-print-").empty());

    // An empty document sends nothing either.
    device->OpenDoc();
    device->CloseDoc();
    EXPECT_EQ(AllJobIds("plain").size(), jobsBefore);
}

TEST(PrinterJob, DestroyedWithADocumentOpenSubmitsNothingAndLeavesNoFile)
{
    REQUIRE_PRIVATE_SCHEDULER();
    const size_t jobsBefore = AllJobIds("plain").size();
    const std::string path = OutputPath("never.pdf");
    {
        auto printed = DeviceOn("plain");
        printed->OpenDoc();
        printed->StartSheet(true);
        DrawSomething(*printed);
        // The second device covers the output file case. Both are destroyed at the end of the
        // block with a page open, the later one first.
        auto filed = DeviceOn("plain");
        filed->PutOutputFile(path);
        filed->OpenDoc();
        filed->StartSheet(true);
        DrawSomething(*filed);
    }
    EXPECT_EQ(AllJobIds("plain").size(), jobsBefore);
    EXPECT_TRUE(TempFiles("orvel-print-").empty());
    EXPECT_FALSE(std::filesystem::exists(path));
    for (const auto& entry : std::filesystem::directory_iterator(SchedulerDir() + "/tmp"))
        EXPECT_EQ(entry.path().filename().string().find("never.pdf"), std::string::npos) << entry.path();
}

TEST(PrinterJob, RawDataKeepsItsBufferWithTheSixteenBitCount)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("plain");
    std::vector<uint8_t> bytes(4096, 0x41);
    device->SendRaw(bytes.data(), static_cast<int32_t>(bytes.size()));
    const std::vector<uint8_t>& buffer = device->LastRawBuffer();
    // Two count bytes come before the data: 4096 is 0x1000, stored low byte first as 00 10, so the
    // whole is 4098 bytes and the first 0x41 stands at index 2.
    ASSERT_EQ(buffer.size(), 4098u);
    EXPECT_EQ(buffer[0], 0x00);
    EXPECT_EQ(buffer[1], 0x10);
    EXPECT_EQ(buffer[2], 0x41);
}

TEST(PrinterJob, ThreePagesSecondLandscapeReachTheQueueWithCopiesCollationAndSource)
{
    REQUIRE_PRIVATE_SCHEDULER();
    // The queue's output file could otherwise still hold an earlier job, and the checks at the end
    // would read that.
    std::filesystem::remove(QueueOutput("office"));
    const std::vector<int> before = AllJobIds("office");
    auto device = DeviceOn("office");
    device->PutCopies(2);
    device->PutCollate(true);
    ASSERT_TRUE(device->PickBin("Lower Tray", true));
    ASSERT_TRUE(device->PutPaperSize(1, 0, 0)); // letter
    // 0xF3 is ó in the ANSI code page; the job title is expected back in UTF-8.
    device->DocTitle = "Relat\xF3rio mensal";
    device->OpenDoc();
    device->StartSheet(true);
    DrawSomething(*device);
    // Set while page 1 is open, so it takes effect with the next StartSheet. The switch back below
    // works likewise for page 3.
    device->PutOrientation(orLandscape);
    device->StartSheet(true);
    DrawSomething(*device);
    device->PutOrientation(orPortrait);
    device->StartSheet(true);
    DrawSomething(*device);
    device->CloseDoc();

    const std::vector<TJob> jobs = JobsSince("office", before);
    ASSERT_EQ(jobs.size(), 1u);
    const TJob& job = jobs.back();
    EXPECT_EQ(job.Title, "Relatório mensal");
    EXPECT_EQ(job.Attributes.at("copies"), "2");
    EXPECT_EQ(Upper(job.Attributes.at("Collate")), "TRUE");
    EXPECT_EQ(job.Attributes.at("InputSlot"), "Lower");
    EXPECT_EQ(job.Attributes.at("PageSize"), "Letter");
    EXPECT_EQ(job.Attributes.at("print-scaling"), "none");

    // The document as spooled: letter pages, the second one landscape.
    const std::vector<TPdfPage> sent = PdfPages(SpooledDocument(job.Id));
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_NEAR(sent[0].Width, 612, 1);
    EXPECT_NEAR(sent[0].Height, 792, 1);
    EXPECT_FALSE(Landscape(sent[0]));
    EXPECT_TRUE(Landscape(sent[1]));
    EXPECT_FALSE(Landscape(sent[2]));
    // What the queue printed: the three pages on letter paper.
    const std::vector<TPdfPage> printed = PdfPages(QueueOutput("office"));
    ASSERT_EQ(printed.size(), 3u);
    // The shorter side is compared, so the check holds whether or not a page lies landscape.
    // Letter is 8.5 inches, or 612 points, across.
    for (const TPdfPage& page : printed)
        EXPECT_NEAR(std::min(page.Width, page.Height), 612, 1);
}

TEST(PrinterJob, ASourceChosenBetweenPagesSplitsTheJobAndCopiesStayCollated)
{
    REQUIRE_PRIVATE_SCHEDULER();
    const std::vector<int> before = AllJobIds("office");
    auto device = DeviceOn("office");
    device->PutCopies(2);
    device->PutCollate(true);
    device->OpenDoc();
    device->StartSheet(true);
    DrawSomething(*device);
    device->StartSheet(true);
    DrawSomething(*device);
    // Chosen after page 2 has begun, so the new source applies from page 3.
    ASSERT_TRUE(device->PickBin("manual", false));
    device->StartSheet(true);
    DrawSomething(*device);
    device->CloseDoc();

    // Pages 1-2 from the upper tray, page 3 by hand, twice in that order.
    const std::vector<TJob> jobs = JobsSince("office", before);
    // Each job has one source, so the pages fall into two runs, 1-2 and 3, and two collated copies
    // make 2 * 2 = 4 jobs. With copies=2 on each run the sheets would come out 1 2 1 2 3 3, hence
    // the copies value of 1.
    ASSERT_EQ(jobs.size(), 4u);
    const std::vector<std::string> inputSlots{"Upper", "Manual", "Upper", "Manual"};
    const std::vector<size_t> pages{2, 1, 2, 1};
    for (size_t i = 0; i < jobs.size(); ++i) {
        EXPECT_EQ(jobs[i].Attributes.at("InputSlot"), inputSlots[i]) << i;
        EXPECT_EQ(jobs[i].Attributes.at("copies"), "1") << i;
        EXPECT_EQ(PdfPages(SpooledDocument(jobs[i].Id)).size(), pages[i]) << i;
    }
}

TEST(PrinterJob, AFailedSubmissionRaisesTheSchedulersReasonAndLeavesTheDeviceIdle)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("plain");
    // Makes the queue refuse new jobs, so the failure appears only when CloseDoc submits.
    Shell("cupsreject plain 2>/dev/null");
    device->OpenDoc();
    device->StartSheet(true);
    DrawSomething(*device);
    try {
        device->CloseDoc();
        ADD_FAILURE() << "a refused job was reported as printed";
    } catch (const EReportError& e) {
        EXPECT_NE(std::string(e.what()).find("plain"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("accepting"), std::string::npos) << e.what();
    }
    // Undone before the further checks: other tests print on the same queue, and the second
    // document below needs it too.
    Shell("cupsaccept plain 2>/dev/null");
    EXPECT_FALSE(device->InJob);
    EXPECT_TRUE(TempFiles("orvel-print-").empty());
    // The device prints again afterwards.
    device->OpenDoc();
    device->StartSheet(true);
    device->CloseDoc();
}

TEST(PrinterJob, AnOutputFileThatCannotBeWrittenIsRefusedBeforeTheDocumentOpens)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("plain");
    // The path is accepted here without an error; the missing folder is noticed by OpenDoc, before
    // anything has been drawn.
    device->PutOutputFile(SchedulerDir() + "/no/such/folder/out.pdf");
    EXPECT_THROW(device->OpenDoc(), EReportError);
    EXPECT_FALSE(device->InJob);
    // The failed switch leaves the measuring kind without a context.
    EXPECT_EQ(device->ContextKind(), ckInfo);
    EXPECT_EQ(device->GetDpiX(), 100);
}

TEST(PrinterJob, RawDataGoesAheadOfThePagesAsARawDocumentOfTheSameJob)
{
    REQUIRE_PRIVATE_SCHEDULER();
    const std::vector<int> before = AllJobIds("plain");
    auto device = DeviceOn("plain");
    const std::string escape = "\x1b%-12345X@PJL COMMENT orvel\r\n";
    device->OpenDoc();
    device->StartSheet(true);
    // Sent after the page began, yet expected as document 1 of the job with the PDF as document 2.
    // The documents of a job are handled in order, so the raw data arrives before the page.
    device->SendRaw(reinterpret_cast<const uint8_t*>(escape.data()), static_cast<int32_t>(escape.size()));
    DrawSomething(*device);
    device->CloseDoc();
    const std::vector<TJob> jobs = JobsSince("plain", before);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(Shell("cat '" + SpooledDocument(jobs.back().Id, 1) + "'"), escape);
    EXPECT_EQ(PdfPages(SpooledDocument(jobs.back().Id, 2)).size(), 1u);

    // An output file is the PDF alone: it has no place for printer data.
    const std::string path = OutputPath("raw.pdf");
    device->PutOutputFile(path);
    device->OpenDoc();
    device->StartSheet(true);
    device->SendRaw(reinterpret_cast<const uint8_t*>(escape.data()), static_cast<int32_t>(escape.size()));
    device->CloseDoc();
    EXPECT_EQ(PdfPages(path).size(), 1u);
    // The raw bytes are left out of the file: it must begin with the PDF signature, not with the
    // escape text.
    EXPECT_EQ(Shell("head -c 5 '" + path + "'"), "%PDF-");
    std::filesystem::remove(path);
}

TEST(PrinterJob, TheCanvasOriginIsTheCornerOfThePrintableArea)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("office");
    const std::string path = OutputPath("origin.pdf");
    device->PutOutputFile(path);
    device->OpenDoc();
    device->StartSheet(true);
    TCanvas& canvas = *device->GetDrawCanvas();
    canvas.Brush.Color = clBlack;
    // The square starts at canvas position 0,0, so its left and top edges in the file tell where
    // that origin lies on the paper.
    canvas.FillRect(TRect{0, 0, 600, 600});
    device->CloseDoc();
    // A4's printable area starts 18 points from the left, 36 from the top.
    const TInkBox ink = InkBox(path, 1);
    // InkBox draws at 72 dpi, so one pixel is one point. An origin at the paper's corner would
    // give 0 and 0.
    EXPECT_EQ(ink.Left, 18);
    EXPECT_EQ(ink.Top, 36);
    std::filesystem::remove(path);
}

TEST(PrinterJob, ALongTitleBecomesAJobNameOfAtMost255Bytes)
{
    REQUIRE_PRIVATE_SCHEDULER();
    const std::vector<int> before = AllJobIds("plain");
    auto device = DeviceOn("plain");
    // 'é' (0xE9 in the ANSI code page) takes two bytes in UTF-8: the cut
    // must not split one, and a tab becomes a blank.
    device->DocTitle = "Mapa\t" + std::string(300, '\xE9');
    device->OpenDoc();
    device->StartSheet(true);
    device->CloseDoc();
    const std::vector<TJob> jobs = JobsSince("plain", before);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Title, "Mapa " + [] {
        std::string s;
        for (int i = 0; i < 125; ++i)
            s += "\xC3\xA9";
        return s;
    }());
}

TEST(PrinterJob, EventsRunBetweenJobsAndAbandoningTheDocumentThenStopsTheRest)
{
    REQUIRE_PRIVATE_SCHEDULER();
    TScopedScriptedUI ui;
    const std::vector<int> before = AllJobIds("office");
    auto device = DeviceOn("office");
    device->PutCopies(2);
    device->PutCollate(true);
    device->OpenDoc();
    device->StartSheet(true);
    // Picked between the two sheets, so each page has its own source and becomes its own job; two
    // collated copies make four jobs.
    ASSERT_TRUE(device->PickBin("Manual Feed", true));
    device->StartSheet(true);
    // The window closes while the second of four jobs is due.
    ui->OnProcessMessages = [&] {
        if (ui->ProcessCount == 2)
            device->CancelDoc();
    };
    device->CloseDoc();
    EXPECT_FALSE(device->InJob);
    EXPECT_FALSE(device->JobCancelled);
    // The count stays at 2, which shows that CloseDoc stopped there instead of running events for
    // the remaining jobs.
    EXPECT_EQ(ui->ProcessCount, 2);
    // The job already handed over stays with the scheduler; abandoning the document affects what
    // has not been sent.
    EXPECT_EQ(JobsSince("office", before).size(), 1u);
    EXPECT_TRUE(TempFiles("orvel-print-").empty());
}

TEST(PrinterJob, OpenDocAndPageAndNextSheetMakeOnePageEach)
{
    REQUIRE_PRIVATE_SCHEDULER();
    auto device = DeviceOn("plain");
    const std::string path = OutputPath("next.pdf");
    device->PutOutputFile(path);
    device->OpenDocAndPage();
    EXPECT_TRUE(device->PageOpen());
    DrawSomething(*device);
    // Affects page 2 only, as page 1 has already begun.
    device->PutOrientation(orLandscape);
    device->NextSheet();
    DrawSomething(*device);
    device->CloseDoc();
    const std::vector<TPdfPage> pages = PdfPages(path);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_FALSE(Landscape(pages[0]));
    EXPECT_TRUE(Landscape(pages[1]));
    std::filesystem::remove(path);
}
