// The window's print command on a queue of the private scheduler, with the
// print dialog played by the scripted UI.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QTest>
#include <QToolButton>
#include <sstream>

#include "engine/base_report_fixture.h"
#include "platform/base/exceptions.h"
#include "print/print_fixture.h"
#include "support/report_fixtures.h"
#include "test_application.h"
#include "viewer/application_help.h"
#include "viewer/fview_rel.h"

namespace {

// The dialog as a user leaves it: pages from..to, copies, collation.
std::function<bool(TPrintDialogRequest&)> Choose(int32_t from, int32_t to, int32_t copies, bool collate)
{
    // Captures by value, because the function runs later, when the dialog is asked for and these
    // arguments are gone. Returning true accepts the dialog; the tests return false to cancel it.
    return [=](TPrintDialogRequest& r) {
        r.Pages = TPrintPages::Range;
        r.FromPage = from;
        r.ToPage = to;
        r.Copies = copies;
        r.Collate = collate;
        // Setup may be null; when present it gets the same copies and collation, so that the two
        // places agree.
        if (r.Setup) {
            r.Setup->Copies = copies;
            r.Setup->Collate = collate;
        }
        return true;
    };
}

// The dialog left at a set of pages typed into its page field, in the
// order chosen, one copy.
std::function<bool(TPrintDialogRequest&)> ChooseSet(const std::string& set, int32_t from, int32_t to, bool reverse,
                                                    int32_t copies = 1)
{
    // Fills in the plain range through Choose first, then adds the set and the order. Collation is
    // off, so more than one copy gives one-page jobs.
    return [=](TPrintDialogRequest& r) {
        Choose(from, to, copies, false)(r);
        r.PageSet = set;
        r.Reverse = reverse;
        return true;
    };
}

// Prints through the window to the "office" queue and judges the result by the documents spooled
// there. Jobs are recognised by comparing ids with those in Before, so earlier tests' jobs do not
// count.
class WindowPrint : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PRIVATE_SCHEDULER();
        TestApplication();
        auto device = DeviceOn("office");
        // The pointer is taken before the device is moved into the swap. Device owns nothing and
        // may be used only while Swap lives.
        Device = device.get();
        Swap = std::make_unique<TSharedDeviceSwap>(std::move(device));
        Before = AllJobIds("office");
    }
    // The window goes first, while the device, the help object and the report file it was given
    // still exist.
    void TearDown() override { Window.reset(); }

    TfViewRel& Open(const TRelFile& file)
    {
        // The file must exist before the window is made, as its path is one of the window's
        // arguments.
        File = std::make_unique<TTempFile>(file);
        Window = std::make_unique<TfViewRel>(
            Help, QStringList{QStringLiteral("orvel-rel-viewer"), QString::fromStdString(File->Path())});
        Window->show();
        return *Window;
    }
    void ClickPrint() { Window->findChild<QToolButton*>(QStringLiteral("sbtnPrint"))->click(); }
    // The texts of the pages of each job since SetUp.
    std::vector<std::vector<std::string>> JobPages()
    {
        // One inner list per job, one text per page: {{"Page 2", "Page 4"}} is a single job of two
        // pages, {{"Page 2"}, {"Page 4"}} two jobs.
        std::vector<std::vector<std::string>> jobs;
        for (const TJob& job : JobsSince("office", Before))
            jobs.push_back(PdfPageTexts(SpooledDocument(job.Id)));
        return jobs;
    }

    TScopedScriptedUI UI;
    std::unique_ptr<TSharedDeviceSwap> Swap;
    TRPPrinterDevice* Device = nullptr;
    std::vector<int> Before;
    TApplicationHelp Help;
    std::unique_ptr<TTempFile> File;
    std::unique_ptr<TfViewRel> Window;
};

using Jobs = std::vector<std::vector<std::string>>;

TEST_F(WindowPrint, UncollatedCopiesAreOnePageJobsAndTheRangeIsResetAfterwards)
{
    TfViewRel& w = Open(NumberedPages(3));
    UI->OnPrintDialog = Choose(2, 3, 2, false);
    ClickPrint();
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(UI->Errors.empty()) << UI->Errors.front();
    // Two pages times two copies make four jobs, with the copies of a page next to each other.
    EXPECT_EQ(JobPages(), (Jobs{{"Page 2"}, {"Page 2"}, {"Page 3"}, {"Page 3"}}));
    EXPECT_EQ(w.Printer().FirstPage, 1);
    EXPECT_EQ(w.Printer().LastPage, 9999);
    EXPECT_GT(UI->BusyCount, 0) << "the hourglass";
    // Busy calls must balance: a depth above 0 would leave the wait cursor on after printing.
    EXPECT_EQ(UI->BusyDepth, 0);
    // The next dialog offers every page again.
    UI->OnPrintDialog = [](TPrintDialogRequest&) { return false; };
    ClickPrint();
    // The cancelled dialog is recorded as well, so the second request is at index 1.
    ASSERT_EQ(UI->PrintDialogs.size(), 2u);
    EXPECT_EQ(UI->PrintDialogs[1].FromPage, 1);
    EXPECT_EQ(UI->PrintDialogs[1].MaxPage, 9999);
}

// Pages typed as "2,4" print pages 2 and 4, not the run 2 to 4; the
// reverse box prints last page first; with uncollated copies each chosen
// page is its own jobs, in the chosen order.
TEST_F(WindowPrint, PageSetsAndTheReverseOrderOfTheDialogAreHonoured)
{
    // Single copies go out as one job even when the set has gaps: "1,3-4" in reverse prints 4, 3,
    // 1. The last case has two uncollated copies, so "2,4" in reverse becomes four jobs: 4, 4, 2,
    // 2.
    const struct {
        std::function<bool(TPrintDialogRequest&)> choice;
        Jobs jobs;
    } cases[] = {
        {ChooseSet("2,4", 2, 4, false), {{"Page 2", "Page 4"}}},
        {ChooseSet("", 1, 4, true), {{"Page 4", "Page 3", "Page 2", "Page 1"}}},
        {[](TPrintDialogRequest& r) { r.Pages = TPrintPages::All; r.Reverse = true; return true; },
         {{"Page 4", "Page 3", "Page 2", "Page 1"}}},
        {ChooseSet("1,3-4", 1, 4, true), {{"Page 4", "Page 3", "Page 1"}}},
        {ChooseSet("2,4", 2, 4, true, 2), {{"Page 4"}, {"Page 4"}, {"Page 2"}, {"Page 2"}}},
    };
    TfViewRel& w = Open(NumberedPages(4));
    for (const auto& c : cases) {
        // Taken anew for each case, or JobPages would also return the jobs of the cases before.
        Before = AllJobIds("office");
        UI->OnPrintDialog = c.choice;
        ClickPrint();
        EXPECT_TRUE(UI->Errors.empty()) << UI->Errors.front();
        EXPECT_EQ(JobPages(), c.jobs);
        EXPECT_EQ(w.Printer().LastPage, 9999);
    }
    // The next dialog starts from every page in their order again.
    UI->OnPrintDialog = [](TPrintDialogRequest&) { return false; };
    ClickPrint();
    // Even after a cancelled dialog, nothing of the last case's "2,4" may remain on the printer.
    EXPECT_TRUE(w.Printer().PageSelection.empty());
}

TEST_F(WindowPrint, CollatedCopiesAreWholeFileJobsWithTheHeadersCopies)
{
    TfViewRel& w = Open(NumberedPages(3));
    UI->OnPrintDialog = Choose(2, 3, 2, true);
    ClickPrint();
    EXPECT_TRUE(UI->Errors.empty());
    const std::vector<TJob> jobs = JobsSince("office", Before);
    ASSERT_EQ(jobs.size(), 2u);
    for (const TJob& job : jobs) {
        EXPECT_EQ(PdfPageTexts(SpooledDocument(job.Id)), (std::vector<std::string>{"Page 2", "Page 3"}));
        // The second copy comes from the second job. A higher count here would multiply the two:
        // two jobs of two copies would print four.
        EXPECT_EQ(job.Attributes.at("copies"), "1") << "the header's copies";
    }
    EXPECT_EQ(w.Printer().FirstPage, 1);
    EXPECT_EQ(w.Printer().LastPage, 9999);
}

TEST_F(WindowPrint, WithoutAReportTheButtonDoesNothing)
{
    Window = std::make_unique<TfViewRel>(Help, QStringList{QStringLiteral("orvel-rel-viewer")});
    // The scripted dialog would accept, so if the button did ask, a dialog and a job would show up
    // in the checks below.
    UI->OnPrintDialog = Choose(1, 1, 1, false);
    ClickPrint();
    EXPECT_TRUE(UI->PrintDialogs.empty());
    EXPECT_EQ(AllJobIds("office"), Before);
}

TEST_F(WindowPrint, ASecondClickDuringAJobIsRefusedAndTheJobGoesOn)
{
    TfViewRel& w = Open(NumberedPages(3));
    UI->OnPrintDialog = Choose(1, 3, 1, false);
    std::string engineRefusal;
    // Runs from within the print job whenever it lets messages through. The flag is set before the
    // click, so that the hook acts once even if the second command processes messages itself.
    UI->OnProcessMessages = [&, done = false]() mutable {
        if (done || !w.Printer().Printing || w.Printer().CurrentPage != 1)
            return;
        done = true;
        ClickPrint();
        try {
            // Goes past the window straight to the printer, which refuses with its own exception;
            // the click above ends in an error shown to the user. Hence the two different texts
            // checked below.
            w.Printer().PrintRange(1, 1, 1);
        } catch (const EReportError& e) {
            engineRefusal = e.what();
        }
    };
    ClickPrint();
    EXPECT_EQ(UI->Errors, std::vector<std::string>{"Invalid method call.  Device already printing."});
    EXPECT_EQ(engineRefusal, "Invalid method call.  Report already printing.");
    EXPECT_EQ(JobPages(), (Jobs{{"Page 1", "Page 2", "Page 3"}})) << "the running job is unharmed";
    // The refused attempts must not keep the running command from resetting its range.
    EXPECT_EQ(w.Printer().LastPage, 9999);
}

TEST_F(WindowPrint, ClosingDuringAJobCancelsItAndTheWindowClosesAfterwards)
{
    TfViewRel& w = Open(NumberedPages(3));
    UI->OnPrintDialog = Choose(1, 3, 2, false); // six one-page jobs
    UI->OnProcessMessages = [&, done = false]() mutable {
        if (!done && w.Printer().Printing && w.Printer().CurrentPage == 1) {
            done = true;
            // During a job close() only asks for the cancel, and the window remains until printing
            // has unwound.
            w.close();
            EXPECT_TRUE(w.isVisible()) << "not while the job runs";
        }
    };
    ClickPrint();
    EXPECT_TRUE(UI->Errors.empty()) << "a cancel is no error";
    EXPECT_FALSE(Device->InJob);
    EXPECT_EQ(w.Printer().Printing, 0);
    // The postponed close may need the event loop, so events run for up to five seconds.
    QDeadlineTimer deadline(5000);
    while (w.isVisible() && !deadline.hasExpired())
        QTest::qWait(10);
    EXPECT_FALSE(w.isVisible());
    // The running job was cancelled before it reached the scheduler, and
    // none of the command's other jobs followed.
    EXPECT_TRUE(JobPages().empty());
}

TEST_F(WindowPrint, AFailedJobShowsOneErrorEndsTheCommandAndResetsTheRange)
{
    TRelFile file = NumberedPages(3);
    // Puts a byte that is no known code into page 2, so page 1 still prints and the failure comes
    // in mid-command.
    file.Pages[1].Commands.Byte(250);
    TfViewRel& w = Open(file);
    UI->OnPrintDialog = Choose(1, 3, 2, false);
    ClickPrint();
    // Exactly one message: the second copy of page 2 and both of page 3 are not tried, or the list
    // would be longer.
    EXPECT_EQ(UI->Errors, std::vector<std::string>{"Unexpected code found in report file."});
    EXPECT_FALSE(Device->InJob);
    EXPECT_EQ(w.Printer().FirstPage, 1);
    // Undamaged, the command would make 3 × 2 = 6 jobs.
    EXPECT_EQ(w.Printer().LastPage, 9999);
    // Pages 1, 1, then the job of page 2 ended at its damage.
    EXPECT_EQ(JobPages().size(), 3u);
}

} // namespace
