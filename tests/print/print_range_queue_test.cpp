// Report files printed by PrintRange on the test queues: which pages reach
// the scheduler, with which settings, and what a header's output file does.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "engine/base_report_fixture.h"
#include "platform/base/exceptions.h"
#include "print/print_fixture.h"
#include "report/file_printer.h"
#include "report/print_command.h"
#include "support/report_fixtures.h"

namespace {

using Texts = std::vector<std::string>;

// A report object in file mode, as the viewer's, printing on the office
// queue as the shared printer device.
class PrintRangeOnQueue : public testing::Test {
protected:
    // A skip in SetUp keeps the test body from running. The baseline is taken last, and later
    // counts of jobs are relative to it.
    void SetUp() override
    {
        REQUIRE_PRIVATE_SCHEDULER();
        EnsureGuiApplication();
        auto device = DeviceOn("office");
        // The raw pointer must be taken before the device is moved into Swap, which leaves the
        // local one null.
        Device = device.get();
        Swap = std::make_unique<TSharedDeviceSwap>(std::move(device));
        Before = AllJobIds("office");
    }

    // Replaces the file and the report but leaves the device, the scripted answers and Before as
    // they are, so the same device serves two calls and NewJobs counts the jobs of both.
    void Prepare(const TRelFile& file)
    {
        File = std::make_unique<TTempFile>(file);
        Report = std::make_unique<TFilePrinter>();
        Report->SetStreamMode(smFile);
        Report->FileName = File->Path();
    }

    // The jobs submitted since Before was taken, once they have completed.
    std::vector<TJob> NewJobs() { return JobsSince("office", Before); }
    // Counts at once without waiting for completion, which suits checks that nothing was
    // submitted. The subtraction assumes that the scheduler still lists the jobs counted in
    // Before.
    size_t Submitted() { return AllJobIds("office").size() - Before.size(); }

    TScopedScriptedUI UI;
    std::unique_ptr<TSharedDeviceSwap> Swap;
    // Not owned here; Swap was given the device.
    TRPPrinterDevice* Device = nullptr;
    std::unique_ptr<TTempFile> File;
    std::unique_ptr<TFilePrinter> Report;
    std::vector<int> Before;
};

TEST_F(PrintRangeOnQueue, TheRangeChoosesThePagesOfOneJobWithTheHeadersCopies)
{
    // Each row prints a file whose header asks for 3 copies. Copies 0 keeps the header's 3, while
    // 1 replaces it. First and last both 0 mean the whole file, a last page of 99 stops at the
    // end, and 4 to 2 selects nothing.
    struct Case {
        int32_t first, last, copies;
        int pages; // of the file
        Texts printed; // empty: nothing is submitted
        const char* jobCopies;
    } cases[] = {
        {0, 0, 0, 3, {"Page 1", "Page 2", "Page 3"}, "3"},
        {2, 2, 1, 3, {"Page 2"}, "1"},
        {4, 2, 1, 3, {}, ""},
        {1, 99, 1, 3, {"Page 1", "Page 2", "Page 3"}, "1"},
        {1, 3, 1, 3, {"Page 1", "Page 2", "Page 3"}, "1"},
        {0, 0, 0, 0, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "PrintRange(" << c.first << ", " << c.last << ", " << c.copies
                                        << ") on " << c.pages << " pages");
        TRelFile file = NumberedPages(c.pages);
        file.Header.Copies = 3;
        Prepare(file);
        // Taken again for each row, or the jobs of earlier rows would be counted with this one's.
        Before = AllJobIds("office");

        Report->PrintRange(c.first, c.last, c.copies);

        EXPECT_FALSE(Device->InJob);
        EXPECT_TRUE(UI->Messages.empty());
        if (c.printed.empty()) {
            EXPECT_EQ(Submitted(), 0u) << "an empty document submits nothing";
            continue;
        }
        const std::vector<TJob> jobs = NewJobs();
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].Title, "Orvel Report");
        EXPECT_EQ(jobs[0].Attributes.at("copies"), c.jobCopies);
        EXPECT_EQ(PdfPageTexts(SpooledDocument(jobs[0].Id)), c.printed);
    }
}

TEST_F(PrintRangeOnQueue, ADamagedPageEndsTheJobWithThePagesBeforeItSubmitted)
{
    TRelFile file = NumberedPages(3);
    // The damage comes first on page 2, so the page it opened stays blank.
    TRelBuffer damaged(file.Version());
    // The unexpected code goes in front of page 2's own commands, so the replay stops before "Page
    // 2" is drawn.
    damaged.Byte(250);
    damaged.Append(file.Pages[1].Commands);
    file.Pages[1].Commands = damaged;
    Prepare(file);
    try {
        Report->PrintRange(0, 0, 0);
        FAIL() << "the damaged page was accepted";
    } catch (const EReportError& e) {
        EXPECT_STREQ(e.what(), "Unexpected code found in report file.");
    }
    EXPECT_FALSE(Device->InJob);
    const std::vector<TJob> jobs = NewJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(PdfPageTexts(SpooledDocument(jobs[0].Id)), (Texts{"Page 1", ""})) << "page 3 is not replayed";
}

TEST_F(PrintRangeOnQueue, HeaderAndPageOrientationReachThePagesThatFollow)
{
    TRelFile file = NumberedPages(3);
    file.Header.Orientation = orLandscape;
    Prepare(file);
    Report->PrintRange(0, 0, 0);
    file.Header.Orientation = orPortrait;
    // A page's orientation command comes when its sheet has already begun, so set on page 2 it
    // shows first on page 3. The header's orientation is in force before page 1.
    file.Pages[1].Commands.Command("PageOrientation", {{"Orientation", int(orLandscape)}});
    Prepare(file);
    Report->PrintRange(0, 0, 0);

    const std::vector<TJob> jobs = NewJobs();
    // Both runs are counted against the one baseline from SetUp. JobsSince sorts by id, so jobs[0]
    // is the run with the landscape header.
    ASSERT_EQ(jobs.size(), 2u);
    const std::vector<TPdfPage> wholly = PdfPages(SpooledDocument(jobs[0].Id));
    const std::vector<TPdfPage> fromThree = PdfPages(SpooledDocument(jobs[1].Id));
    ASSERT_EQ(wholly.size(), 3u);
    ASSERT_EQ(fromThree.size(), 3u);
    for (const TPdfPage& p : wholly)
        EXPECT_TRUE(Landscape(p));
    EXPECT_FALSE(Landscape(fromThree[0]));
    EXPECT_FALSE(Landscape(fromThree[1]));
    EXPECT_TRUE(Landscape(fromThree[2]));
}

TEST_F(PrintRangeOnQueue, SourceDuplexAndCopiesOfTheHeaderReachTheJob)
{
    TRelFile file = NumberedPages(2);
    file.Header.PaperSource = 2; // lower tray
    file.Header.Duplex = dpVertical;
    file.Header.Copies = 2;
    file.Header.PaperSize = 1; // letter
    Prepare(file);
    // The header writes source, copies and paper straight into the record:
    // no presence bit is set for them, and they reach the job all the same.
    ASSERT_NE(Device->CurrentSettings(), nullptr);
    // A reference into the device's own settings, so the checks after Execute read what the header
    // left there.
    TDevMode& record = *Device->CurrentSettings();
    const uint32_t direct = DM_DEFAULTSOURCE | DM_COPIES | DM_PAPERSIZE | DM_PAPERWIDTH | DM_PAPERLENGTH;
    // Clearing these bits beforehand shows whether printing sets them: a bit found set later could
    // otherwise date from selecting the queue.
    record.dmFields &= ~direct;
    Report->Execute();
    EXPECT_EQ(record.dmFields & direct, 0u);
    EXPECT_EQ(record.dmDefaultSource, 2);
    EXPECT_EQ(record.dmCopies, 2);
    const std::vector<TJob> jobs = NewJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Attributes.at("InputSlot"), "Lower");
    EXPECT_EQ(jobs[0].Attributes.at("Duplex"), "DuplexNoTumble");
    EXPECT_EQ(jobs[0].Attributes.at("copies"), "2");
    EXPECT_EQ(jobs[0].Attributes.at("PageSize"), "Letter");
}

TEST_F(PrintRangeOnQueue, HeaderValuesTheQueueDoesNotOfferFallBackToItsDefaults)
{
    TRelFile file = NumberedPages(1);
    file.Header.PaperSource = 99;  // no such tray
    file.Header.PaperSize = 70;    // A6, not offered
    // A negative count ends as 1 copy in the first job; the 30000 of the second is cut to 9999.
    file.Header.Copies = -5;
    Prepare(file);
    Report->Execute();
    file.Header.PaperSize = DMPAPER_USER; // 10 x 10 mm: below the custom limits
    // In tenths of a millimetre, so 100 is 10 mm.
    file.Header.PaperWidth = 100;
    file.Header.PaperLength = 100;
    file.Header.PaperSource = 4;
    file.Header.Copies = 30000;
    Prepare(file);
    Report->Execute();

    const std::vector<TJob> jobs = NewJobs();
    ASSERT_EQ(jobs.size(), 2u);
    for (const TJob& job : jobs) {
        EXPECT_EQ(job.Attributes.at("PageSize"), "A4") << "the queue's default paper";
        const std::vector<TPdfPage> pages = PdfPages(SpooledDocument(job.Id));
        ASSERT_EQ(pages.size(), 1u);
        // A4 is 210 mm wide, and 210 / 25.4 * 72 is about 595 points. This checks the spooled page
        // itself, not just the paper the job names.
        EXPECT_NEAR(pages[0].Width, 595, 1);
    }
    EXPECT_EQ(jobs[0].Attributes.at("InputSlot"), "Upper") << "the queue's default source";
    EXPECT_EQ(jobs[0].Attributes.at("copies"), "1");
    EXPECT_EQ(jobs[1].Attributes.at("InputSlot"), "Manual");
    EXPECT_EQ(jobs[1].Attributes.at("copies"), "9999") << "the scheduler's maximum";
}

TEST_F(PrintRangeOnQueue, AHeadersOutputFileIsAskedOnceNoPrintsOnTheQueueYesWritesTheFile)
{
    const std::string path = SchedulerDir() + "/tmp/header-out.pdf";
    std::filesystem::remove(path);
    TRelFile file = NumberedPages(2);
    file.Header.OutputFile = path;

    Prepare(file);
    UI->Answers = {TMsgResult::No};
    Report->PrintRange(0, 0, 0);
    // Messages accumulate across the prints of this test, so the expected counts run 1, 2, 3.
    ASSERT_EQ(UI->Messages.size(), 1u);
    EXPECT_EQ(UI->Messages[0].text, "The report is to be printed into the file \"" + path + "\". Print into this file?");
    EXPECT_EQ(NewJobs().size(), 1u) << "No: on the queue";
    EXPECT_FALSE(std::filesystem::exists(path));

    // A new baseline leaves the job printed after No out of the next counts. It also serves the
    // third print, as the second one submits nothing.
    Before = AllJobIds("office");
    UI->Answers = {TMsgResult::Yes};
    Report->PrintRange(0, 0, 0);
    EXPECT_EQ(UI->Messages.size(), 2u);
    EXPECT_EQ(Submitted(), 0u) << "Yes: into the file only";
    EXPECT_EQ(PdfPageTexts(path), (Texts{"Page 1", "Page 2"}));
    EXPECT_FALSE(Device->OutputFile()) << "the file lasts for that job";

    // The next job asks again; No prints on the queue, not into the file.
    std::filesystem::remove(path);
    UI->Answers = {TMsgResult::No};
    Report->PrintRange(0, 0, 0);
    EXPECT_EQ(UI->Messages.size(), 3u);
    EXPECT_EQ(NewJobs().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(PrintRangeOnQueue, TheJobsOfOneUncollatedCommandFillOneFileInTheirOrder)
{
    const std::string path = SchedulerDir() + "/tmp/command-out.pdf";
    std::filesystem::remove(path);
    TRelFile file = NumberedPages(3);
    file.Header.OutputFile = path;
    Prepare(file);
    UI->Answers = {TMsgResult::Yes};
    // Uncollated output repeats each page before the next: pages 2 to 3 with two copies make the
    // four jobs 2, 2, 3, 3, which share one file and one question.
    Device->PutCollate(false);
    Report->SetCopies(2);
    Report->FirstPage = 2;
    Report->LastPage = 3;
    {
        // The inner block destroys the command before the checks that follow, so they see the file
        // and the device after it has finished.
        TPrintCommand command(*Report);
        command.Run(3);
    }
    EXPECT_EQ(UI->Messages.size(), 1u) << "asked once for four jobs";
    EXPECT_EQ(Submitted(), 0u);
    EXPECT_EQ(PdfPageTexts(path), (Texts{"Page 2", "Page 2", "Page 3", "Page 3"}));
    EXPECT_FALSE(Device->OutputFile());
    EXPECT_TRUE(TempFiles("orvel-print").empty());
}

} // namespace

// Without any queue, printing shows only its message, whatever the file.
TEST(NoQueues, PrintRangeShowsOnlyTheNoPrinterMessageEvenForAMissingFile)
{
    REQUIRE_PRIVATE_SCHEDULER();
    // This device has had no printer selected, unlike the one from DeviceOn.
    TSharedDeviceSwap none(std::make_unique<TRPPrinterDevice>());
    TScopedScriptedUI ui;
    TFilePrinter report;
    report.SetStreamMode(smFile);
    // The path does not exist; exactly one message shows that the missing printer is noticed first
    // and the file is not complained about.
    report.FileName = "/nonexistent/report.rel";
    report.PrintRange(0, 0, 0);
    ASSERT_EQ(ui->Messages.size(), 1u);
    EXPECT_EQ(ui->Messages[0].text, "No printers are defined, aborting print job.");
    EXPECT_EQ(ui->Messages[0].icon, TMsgIcon::Error);
    EXPECT_EQ(report.Printing, 0);
}
