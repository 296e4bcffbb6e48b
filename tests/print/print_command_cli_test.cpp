// orvel-rel print on the test queues: the header's settings reach the job,
// ranges and copies make the print command's jobs, and files are written
// only where asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "print/print_fixture.h"
#include "support/report_fixtures.h"
#include "tools/cli_runner.h"

namespace {

// The tests run the built tool as a process of its own and then look at the spooled jobs or the
// files written.
class PrintCommandCli : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PRIVATE_SCHEDULER();
        if (!CliBuilt())
            GTEST_SKIP() << "orvel-rel is not built at " << CliPath();
        Before = AllJobIds("office");
    }
    // Counts from Before, which the call does not move: jobs add up over several runs until a test
    // sets Before again.
    std::vector<TJob> NewJobs() { return JobsSince("office", Before); }
    std::vector<int> Before;
};

TEST_F(PrintCommandCli, TheHeadersSourceDuplexAndCopiesReachTheSpooledJob)
{
    TRelFile file = NumberedPages(2);
    file.Header.PaperSource = 2; // lower tray
    // Must reach the queue as DuplexTumble, the PPD's choice for turning on the short edge.
    file.Header.Duplex = dpHorizontal;
    file.Header.Copies = 2;
    TTempFile rel(file);
    const TCliResult r = RunCli("print " + rel.Path() + " --printer office");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    const std::vector<TJob> jobs = NewJobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].Attributes.at("InputSlot"), "Lower");
    EXPECT_EQ(jobs[0].Attributes.at("Duplex"), "DuplexTumble");
    EXPECT_EQ(jobs[0].Attributes.at("copies"), "2");
    // Two pages and not four: the copies are left to the job's copies attribute and are not
    // repeated in the document.
    EXPECT_EQ(PdfPageTexts(SpooledDocument(jobs[0].Id)), (std::vector<std::string>{"Page 1", "Page 2"}));
}

TEST_F(PrintCommandCli, PagesAndCopiesMakeTheJobsOfThePrintCommand)
{
    TTempFile rel(NumberedPages(3));
    TCliResult r = RunCli("print " + rel.Path() + " --printer office --pages 2-3 --copies 2");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    std::vector<TJob> jobs = NewJobs();
    // Without --collate each copy of each page is a job: 2 pages times 2 copies make 4, with a
    // page's copies next to each other.
    ASSERT_EQ(jobs.size(), 4u);
    const char* expected[] = {"Page 2", "Page 2", "Page 3", "Page 3"};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(PdfPageTexts(SpooledDocument(jobs[i].Id)), std::vector<std::string>{expected[i]}) << i;
        // The copies are already made by the number of jobs; a 2 here would print each page four
        // times.
        EXPECT_EQ(jobs[i].Attributes.at("copies"), "1") << i;
    }

    // Without a new start the second run would find 4 + 2 = 6 jobs instead of its own 2.
    Before = AllJobIds("office");
    r = RunCli("print " + rel.Path() + " --printer office --pages 2-3 --copies 2 --collate");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    jobs = NewJobs();
    // Collated, a job is one copy of the whole range, so there are as many jobs as copies.
    ASSERT_EQ(jobs.size(), 2u);
    for (const TJob& job : jobs)
        EXPECT_EQ(PdfPageTexts(SpooledDocument(job.Id)), (std::vector<std::string>{"Page 2", "Page 3"}));
}

TEST_F(PrintCommandCli, ToWritesTheFileAndWinsOverTheHeadersFileWhichNeedsYes)
{
    const std::string folder = SchedulerDir() + "/tmp";
    const std::string to = folder + "/cli-to.pdf";
    const std::string named = folder + "/cli-named.pdf";
    // Files left by an earlier run would upset the checks that nothing was written.
    std::filesystem::remove(to);
    std::filesystem::remove(named);
    TRelFile file = NumberedPages(2);
    file.Header.OutputFile = named;
    TTempFile rel(file);

    TCliResult r = RunCli("print " + rel.Path() + " --printer office --to " + to);
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_EQ(PdfPageTexts(to), (std::vector<std::string>{"Page 1", "Page 2"}));
    EXPECT_FALSE(std::filesystem::exists(named)) << "--to wins";
    EXPECT_EQ(AllJobIds("office"), Before) << "a file, not a job";

    r = RunCli("print " + rel.Path() + " --printer office");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    EXPECT_FALSE(std::filesystem::exists(named)) << "without --yes the answer is No";
    // Declining the file does not end the command: the report goes to the queue instead, as the
    // one job since Before.
    EXPECT_EQ(NewJobs().size(), 1u);

    r = RunCli("print " + rel.Path() + " --printer office --yes");
    ASSERT_EQ(r.ExitCode, 0) << r.Err;
    // With --yes the question is answered but still shown on standard error, with the name of the
    // file that is written.
    EXPECT_NE(r.Err.find("The report is to be printed into the file \"" + named + "\""), std::string::npos) << r.Err;
    EXPECT_EQ(PdfPageTexts(named), (std::vector<std::string>{"Page 1", "Page 2"}));
}

TEST_F(PrintCommandCli, InATerminalAPageCounterRunsOnStandardError)
{
    TTempFile rel(NumberedPages(3));
    // The command line is put together here because script has to start the whole of it inside its
    // terminal.
    const std::string command = CliPath() + " print " + rel.Path() + " --printer office";
    // script gives the command a terminal; what it shows comes out here.
    const std::string shown = Shell("script -qec '" + command + "' /dev/null");
    EXPECT_NE(shown.find("orvel-rel print: page 1 of 3"), std::string::npos) << shown;
    EXPECT_NE(shown.find("orvel-rel print: page 3 of 3"), std::string::npos) << shown;
    // Counted before the piped run, which sends a job of its own.
    EXPECT_EQ(NewJobs().size(), 1u);
    // Not in a pipe.
    const TCliResult piped = RunCli("print " + rel.Path() + " --printer office");
    EXPECT_EQ(piped.ExitCode, 0);
    EXPECT_EQ(piped.Err.find("page 1 of 3"), std::string::npos) << piped.Err;
}

TEST_F(PrintCommandCli, AnUnknownPrinterIsRefused)
{
    TTempFile rel(NumberedPages(1));
    const TCliResult r = RunCli("print " + rel.Path() + " --printer nosuch");
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_NE(r.Err.find("there is no printer named \"nosuch\""), std::string::npos) << r.Err;
    // The job is not sent to the known queue in place of the missing one.
    EXPECT_EQ(AllJobIds("office"), Before);
}

} // namespace

// Needs a scheduler without any queue, unlike the tests above, which need office; with printers
// defined the expected message would not come.
TEST(NoQueues, OrvelRelPrintWithoutPrintersPrintsNothingAndFails)
{
    REQUIRE_PRIVATE_SCHEDULER();
    if (!CliBuilt())
        GTEST_SKIP() << "orvel-rel is not built";
    TTempFile rel(NumberedPages(1));
    const std::string to = SchedulerDir() + "/tmp/none.pdf";
    const TCliResult r = RunCli("print " + rel.Path() + " --to " + to);
    EXPECT_EQ(r.ExitCode, 1) << r.Err;
    // The whole of standard error is compared, so any further line would fail the test.
    EXPECT_EQ(r.Err, "orvel-rel print: " + rel.Path() + ": No printers are defined, aborting print job.\n");
    // Naming a file with --to does not get round the lack of printers: nothing is written.
    EXPECT_FALSE(std::filesystem::exists(to));
}
