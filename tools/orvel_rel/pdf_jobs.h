#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "devices/pdf_device.h"
#include "orvel_rel/run_scheduler.h"
#include "report/pdf_export.h"
#include "report/pdf_page_source.h"

// The pages of one export drawn on N threads: each thread has its own
// report, its own recording PDF device and its own fonts, goes through its
// run of pages as render --jobs does (replaying the pages before it
// without drawing them), and records each page it draws. The thread that
// writes the document plays the recorded pages onto it in page order, so
// the document is the one a single thread writes, byte for byte. Threads
// wait while the pages recorded ahead of the writer hold too much memory.
class TPdfJobs : public TPdfPageSource {
public:
    // The system gave not one thread (no memory for a stack, a process
    // limit); thrown by the first Put, before any page is written.
    class ENoThreads : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Opens the file on the calling thread, so that a file that cannot be
    // read is reported once; the threads start with the first page asked for.
    TPdfJobs(const TPdfExportRequest& request, int32_t jobs);
    ~TPdfJobs() override;
    TPdfJobs(const TPdfJobs&) = delete;
    TPdfJobs& operator=(const TPdfJobs&) = delete;

    int32_t PageCount() const override { return FPageCount; }
    std::string Title() const override { return FTitle; }
    TPdfPageOutcome Put(TRPPdfDevice& pdf, int32_t page) override;

private:
    class TWorker;
    struct TDone {
        TPdfPageOutcome Outcome;
        TPdfRecording Recording;
        std::size_t Bytes = 0;
    };

    void Start();
    // Waits until the runs are cut; whether thread `run` has one to draw
    // (false too when the export is stopping).
    bool AwaitRun(size_t run);
    void RunThread(size_t run, std::unique_ptr<TWorker>& worker);
    bool Step(TWorker& worker, int32_t page, bool draw);
    // Waits while the pages kept hold too much, unless the page is the
    // writer's next; false when the export is stopping.
    bool WaitForRoom(int32_t page);
    void Fail(int32_t page, const std::string& message) noexcept;

    TPdfExportRequest FRequest;
    int32_t FJobs;
    int32_t FPageCount = 0;
    std::string FTitle;
    double FStartDateTime = 0;
    int32_t FFirst = 0;
    std::vector<std::unique_ptr<TWorker>> FWorkers;
    std::optional<TRunScheduler> FRuns;
    std::vector<std::thread> FThreads;

    std::mutex FLock;
    std::condition_variable FChanged;
    std::map<int32_t, TDone> FDone; // pages recorded, not yet written
    std::size_t FKeptBytes = 0;
    int32_t FNext = 0; // the page the writer waits for
    int32_t FRunning = 0; // threads still working
    size_t FRunCount = 0; // runs cut, one per thread that draws; 0 until then
    bool FStopping = false;
    // A thread that could not go on: no page from this one on comes.
    std::optional<std::pair<int32_t, std::string>> FBroken;
};
