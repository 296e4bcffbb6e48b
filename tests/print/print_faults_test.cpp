// Print jobs under faults: each ends with the device idle, one clear error
// and nothing half-written where a file was asked for.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "engine/base_report_fixture.h"
#include "platform/base/exceptions.h"
#include "print/print_fixture.h"
#include "report/file_printer.h"
#include "report/print_command.h"
#include "support/report_fixtures.h"

namespace fs = std::filesystem;

namespace {

// Asks for the jobs of all users and in all states, as a list of active jobs would leave out the
// completed and cancelled ones the tests look for. Returns 0 when the id is not listed or the
// request fails; cupsGetJobs2 then gives -1 and the loop is skipped.
ipp_jstate_t JobState(const std::string& queue, int id)
{
    cups_job_t* list = nullptr;
    const int n = cupsGetJobs2(CUPS_HTTP_DEFAULT, &list, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    // Stands for "not found": the states of ipp_jstate_t begin at 3, so 0 equals none of them.
    ipp_jstate_t state = static_cast<ipp_jstate_t>(0);
    for (int i = 0; i < n; ++i)
        if (list[i].id == id)
            state = list[i].state;
    cupsFreeJobs(n, list);
    return state;
}

// A report printing on a queue of the private scheduler, which can act
// between the job's pages.
class PrintFaults : public testing::Test {
protected:
    void SetUp() override
    {
        REQUIRE_PRIVATE_SCHEDULER();
        EnsureGuiApplication();
        auto device = DeviceOn(Queue());
        // The plain pointer is taken before the device is moved into Swap, which owns it from then
        // on; Device is valid only while Swap lives.
        Device = device.get();
        Swap = std::make_unique<TSharedDeviceSwap>(std::move(device));
    }
    // SetUp asks for the queue after construction, so a derived class's override is already in
    // force.
    virtual std::string Queue() const { return "plain"; }

    void Prepare(const TRelFile& file)
    {
        // Kept as a member because the report is given only the file's name and the file has to be
        // there for every print in the test.
        File = std::make_unique<TTempFile>(file);
        Report = std::make_unique<TFilePrinter>();
        Report->SetStreamMode(smFile);
        Report->FileName = File->Path();
    }

    // Runs the action once, between the pages of the job, after page 1.
    void BetweenPages(std::function<void()> action)
    {
        // The hook runs whenever messages are processed, which can be many times on one page, so
        // done limits the action to once. What the action captures by reference must outlive the
        // print.
        UI->OnProcessMessages = [this, action, done = false]() mutable {
            if (!done && Report->Printing && Report->CurrentPage == 1) {
                // Set before the action runs, so that messages processed during the action cannot
                // start it again.
                done = true;
                action();
            }
        };
    }

    // The error the job ends with; fails the test when it ends without.
    std::string JobError()
    {
        try {
            Report->PrintRange(0, 0, 0);
        } catch (const EReportError& e) {
            return e.what();
        }
        ADD_FAILURE() << "the job ended without an error";
        return "";
    }

    // Holds after a job that succeeded as well as after one that failed: no open job, context or
    // output file, the busy count back at 0 and no temporary document.
    void ExpectIdle()
    {
        EXPECT_FALSE(Device->InJob);
        EXPECT_EQ(Device->ContextKind(), ckNone);
        EXPECT_FALSE(Device->OutputFile());
        EXPECT_EQ(Report->Printing, 0);
        EXPECT_EQ(UI->BusyDepth, 0);
        EXPECT_TRUE(TempFiles("orvel-print").empty()) << "no print document is left behind";
    }

    // Declared first and so destroyed last: the report and the device go while the scripted UI is
    // still there.
    TScopedScriptedUI UI;
    std::unique_ptr<TSharedDeviceSwap> Swap;
    TRPPrinterDevice* Device = nullptr;
    std::unique_ptr<TTempFile> File;
    std::unique_ptr<TFilePrinter> Report;
};

TEST_F(PrintFaults, TheOutputFilesFolderRemovedDuringTheJobEndsItWithAnErrorAndNoFile)
{
    const fs::path folder = fs::path(SchedulerDir()) / "tmp" / "removed";
    // Both rounds lose the folder after page 1. Only the second has it back when the file is put
    // in place, and so only that one succeeds, with all three pages.
    for (bool recreated : {false, true}) {
        SCOPED_TRACE(recreated ? "folder removed and made again" : "folder removed");
        fs::create_directories(folder);
        const std::string path = (folder / "out.pdf").string();
        TRelFile file = NumberedPages(3);
        file.Header.OutputFile = path;
        Prepare(file);
        // Agrees to printing into the file named in the header.
        UI->Answers = {TMsgResult::Yes};
        BetweenPages([&] {
            fs::remove_all(folder);
            if (recreated)
                fs::create_directory(folder);
        });

        if (recreated) {
            // The file is put in place whole, where the user asked for it.
            Report->PrintRange(0, 0, 0);
            EXPECT_EQ(PdfPages(path).size(), 3u);
        } else {
            const std::string error = JobError();
            // rfind from position 0 tests for a prefix; the system's own reason follows the colon
            // and is not compared.
            EXPECT_EQ(error.rfind("Cannot write the file " + path + ": ", 0), 0u) << error;
            EXPECT_FALSE(fs::exists(folder));
        }
        ExpectIdle();
        fs::remove_all(folder);
    }
}

TEST_F(PrintFaults, ADamagedPageIntoAnOutputFileLeavesThePagesBeforeIt)
{
    const std::string path = SchedulerDir() + "/tmp/damaged.pdf";
    fs::remove(path);
    TRelFile file = NumberedPages(3);
    TRelBuffer damaged(file.Version());
    // A code the report reader does not know. It replaces all of page 2's commands, since Pages
    // counts from 0, and page 3 stays sound but is never reached.
    damaged.Byte(250);
    file.Pages[1].Commands = damaged;
    file.Header.OutputFile = path;
    Prepare(file);
    UI->Answers = {TMsgResult::Yes};
    EXPECT_EQ(JobError(), "Unexpected code found in report file.");
    ExpectIdle();
    EXPECT_EQ(PdfPages(path).size(), 2u) << "page 1, and page 2 as far as it came";
}

TEST_F(PrintFaults, AJobCancelledInTheSchedulerLeavesTheDeviceReadyForTheNext)
{
    // A disabled queue still accepts jobs but does not print them, which leaves time to cancel
    // this one.
    Shell("cupsdisable " + Queue());
    Prepare(NumberedPages(2));
    Report->PrintRange(0, 0, 0); // submitted, held by the stopped queue
    const std::vector<int> ids = AllJobIds(Queue());
    ASSERT_FALSE(ids.empty());
    // Takes the last id as the newest job, so the list has to be in ascending order.
    const int id = ids.back();
    EXPECT_EQ(JobState(Queue(), id), IPP_JSTATE_PENDING);
    Shell("cancel " + std::to_string(id));
    // The new state may take a moment to show, so it is asked for up to 50 times at 100 ms, about
    // five seconds; the check after the loop decides.
    for (int i = 0; i < 50 && JobState(Queue(), id) != IPP_JSTATE_CANCELED; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(JobState(Queue(), id), IPP_JSTATE_CANCELED);
    // Enabled only after the cancelling, or the held job could print; left disabled, the queue
    // would hold the next job too.
    Shell("cupsenable " + Queue());
    ExpectIdle();

    const std::vector<int> before = AllJobIds(Queue());
    // The same report and device are used again, which is what shows that the cancelled job left
    // nothing behind in them.
    Report->PrintRange(0, 0, 0);
    const std::vector<TJob> next = JobsSince(Queue(), before);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(JobState(Queue(), next[0].Id), IPP_JSTATE_COMPLETED);
    EXPECT_TRUE(UI->Messages.empty());
}

TEST_F(PrintFaults, AQueueThatStopsTakingJobsPartWayNamesItselfAndTheJobsBefore)
{
    Prepare(NumberedPages(2));
    // The device's count is not assumed to start at 0, so the hook works with the difference.
    const int32_t jobsBefore = Device->JobsSubmitted();
    UI->OnProcessMessages = [&, done = false]() mutable {
        // A difference of 1 means the first job is out and the second not yet made, so the queue
        // starts rejecting between the two.
        if (!done && Device->JobsSubmitted() - jobsBefore == 1) {
            done = true;
            Shell("cupsreject " + Queue());
        }
    };
    std::string error;
    TPrintResult result;
    {
        // The command lives in this block only: its result is copied out before it ends, and the
        // device is checked for idleness after that.
        TPrintCommand command(*Report);
        Report->SetCopies(2);
        try {
            command.Run(2);
        } catch (const EReportError& e) {
            error = e.what();
        }
        result = command.Result();
    }
    // Comes before the checks, so that the queue takes jobs again for later tests whatever they
    // find.
    Shell("cupsaccept " + Queue());
    EXPECT_EQ(error.rfind("Printing on plain stopped after job 1 of 4: Cannot create the print job on plain: ", 0), 0u)
        << error;
    EXPECT_EQ(result.JobsSent, 1);
    // 2 pages times 2 copies are 4 jobs of one page; with 1 sent, 3 pages failed.
    EXPECT_EQ(result.PagesFailed, 3);
    ExpectIdle();
}

} // namespace

// Run under a scheduler of its own, which the test stops.
class SchedulerStops : public PrintFaults {
protected:
    std::string Queue() const override { return "office"; }
};

TEST_F(SchedulerStops, InTheMiddleOfAJobTheJobEndsWithTheSchedulersReason)
{
    // Only where the scheduler is this test's alone (ctest's
    // print.scheduler_stops): the tests after it would find none.
    const char* pid = std::getenv("PRIVATE_CUPS_PID");
    // Both variables are required: the first says which process to stop, the second that it may be
    // stopped.
    if (pid == nullptr || std::getenv("ORVEL_SCHEDULER_MAY_STOP") == nullptr)
        GTEST_SKIP() << "needs a scheduler of its own (ctest print.scheduler_stops)";
    Prepare(NumberedPages(3));
    BetweenPages([&] {
        // An ASSERT in a lambda leaves only the lambda; the print goes on and the checks after it
        // still run.
        ASSERT_EQ(::kill(static_cast<pid_t>(std::atol(pid)), SIGTERM), 0);
        const std::string socket = std::getenv("CUPS_SERVER");
        // The signal returns before the scheduler is gone. Its socket disappearing is taken as the
        // sign, awaited for up to 100 times 50 ms, or five seconds; otherwise the job might still
        // get through.
        for (int i = 0; i < 100 && fs::exists(socket); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
    });

    const std::string error = JobError();

    // The scheduler goes after page 1, yet the error is about creating the job: that is where the
    // loss is noticed.
    EXPECT_EQ(error.rfind("Cannot create the print job on office: the print system is not answering (", 0), 0u)
        << error;
    ExpectIdle();
    // The next job fails the same way instead of hanging.
    UI->OnProcessMessages = nullptr;
    // Only the beginning is compared, as the reason may be worded differently once the scheduler
    // has been gone for a while.
    EXPECT_EQ(JobError().rfind("Cannot create the print job on office: ", 0), 0u);
    ExpectIdle();
}

// The same, for a print command of several jobs: the message says how far
// the command got, and so does its result.
class SchedulerStopsMidCommand : public SchedulerStops {
};

TEST_F(SchedulerStopsMidCommand, TheErrorSaysAfterWhichJobOfHowMany)
{
    const char* pid = std::getenv("PRIVATE_CUPS_PID");
    if (pid == nullptr || std::getenv("ORVEL_SCHEDULER_MAY_STOP") == nullptr)
        GTEST_SKIP() << "needs a scheduler of its own (ctest print.scheduler_stops_mid_command)";
    Prepare(NumberedPages(3));
    const int32_t jobsBefore = Device->JobsSubmitted();
    UI->OnProcessMessages = [&, done = false]() mutable {
        // At a difference of 2 both copies of page 1 are sent, so the third of the six jobs is the
        // one that fails.
        if (!done && Device->JobsSubmitted() - jobsBefore == 2) {
            done = true;
            ASSERT_EQ(::kill(static_cast<pid_t>(std::atol(pid)), SIGTERM), 0);
            const std::string socket = std::getenv("CUPS_SERVER");
            for (int i = 0; i < 100 && fs::exists(socket); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    };
    std::string error;
    TPrintResult result;
    {
        TPrintCommand command(*Report);
        Report->SetCopies(2);
        // Uncollated, the jobs run 1, 1, 2, 2, 3, 3; collated there would be 2 jobs and the "2 of
        // 6" in the message could not come about.
        Report->SetCollate(false);
        try {
            command.Run(3);
        } catch (const EReportError& e) {
            error = e.what();
        }
        result = command.Result();
    }
    // Page 1 twice went out; page 2's first copy found no scheduler.
    EXPECT_EQ(error.rfind("The print system stopped answering after job 2 of 6 on office: ", 0), 0u) << error;
    EXPECT_EQ(result.JobsSent, 2);
    // The job that failed and the three never tried, one page each: 6 - 2 = 4.
    EXPECT_EQ(result.PagesFailed, 4);
    // Losing the scheduler counts as a failure, not as the user's cancelling.
    EXPECT_FALSE(result.Cancelled);
    ExpectIdle();
}
