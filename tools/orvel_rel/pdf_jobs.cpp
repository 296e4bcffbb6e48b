#include "orvel_rel/pdf_jobs.h"

#include <exception>
#include <system_error>

#include "platform/base/exceptions.h"
#include "platform/text/font_thread_scope.h"
#include "report/pdf_page_run.h"

namespace {

// Replaying a page onto nothing costs about a tenth of recording it.
constexpr double kSkipCost = 0.1;
// Pages recorded ahead of the writer hold at most about this much before
// the threads wait for it.
constexpr std::size_t kMaxKeptBytes = std::size_t(256) << 20;

std::string PageMessage(int32_t page, const std::string& message)
{
    return "page " + std::to_string(page) + ": " + message;
}

} // namespace

// One thread's report and the device it records pages on. The device is
// declared first, so that it outlives the report drawing on it.
class TPdfJobs::TWorker {
public:
    TWorker(const TPdfExportRequest& request, std::optional<double> startDateTime)
        : Device(TRPPdfDevice::TRecordOnly{}, request.Dpi), Run(request)
    {
        if (startDateTime)
            Run.SetStartDateTime(*startDateTime);
        Device.OpenDoc();
    }

    TRPPdfDevice Device;
    TPdfPageRun Run;
};

TPdfJobs::TPdfJobs(const TPdfExportRequest& request, int32_t jobs) : FRequest(request), FJobs(jobs)
{
    // Progress is the writer's: the threads only draw.
    FRequest.Progress = nullptr;
    FWorkers.push_back(std::make_unique<TWorker>(FRequest, std::nullopt));
    FPageCount = FWorkers.front()->Run.PageCount();
    FTitle = FWorkers.front()->Run.Title();
    FStartDateTime = FWorkers.front()->Run.StartDateTime();
}

TPdfJobs::~TPdfJobs()
{
    {
        std::lock_guard guard(FLock);
        FStopping = true;
    }
    if (FRuns)
        FRuns->StopAt(FFirst);
    FChanged.notify_all();
    for (std::thread& thread : FThreads)
        thread.join();
}

void TPdfJobs::Start()
{
    const auto [first, last] = ExportedPages(FRequest, FPageCount);
    FFirst = first;
    // The threads are made first and wait until the runs are cut: when the
    // system gives fewer threads than asked for (no memory for a stack, a
    // process limit), the pages are shared among those it gave.
    const size_t wanted = TRunScheduler::BalancedStarts(first, last, FJobs, kSkipCost).size();
    FThreads.reserve(wanted);
    for (size_t k = 0; k < wanted; ++k) {
        try {
            FThreads.emplace_back([this, k] {
                if (AwaitRun(k))
                    RunThread(k, FWorkers[k]);
            });
        } catch (const std::system_error& e) {
            if (k == 0)
                throw ENoThreads(e.what());
            break;
        }
    }
    const std::vector<int32_t> starts =
        TRunScheduler::BalancedStarts(first, last, int32_t(FThreads.size()), kSkipCost);
    FRuns.emplace(first, last, starts, kSkipCost);
    while (FWorkers.size() < starts.size())
        FWorkers.push_back(std::make_unique<TWorker>(FRequest, FStartDateTime));
    std::lock_guard guard(FLock);
    FRunning = int32_t(starts.size());
    FRunCount = starts.size();
    FChanged.notify_all();
}

bool TPdfJobs::AwaitRun(size_t run)
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return FStopping || FRunCount > 0; });
    return !FStopping && run < FRunCount;
}

void TPdfJobs::RunThread(size_t run, std::unique_ptr<TWorker>& worker)
{
    int32_t at = FFirst; // the page in hand
    try {
        // Fonts and faces made on the thread go with its scope.
        const TFontThreadScope fonts;
        DriveRuns(*FRuns, run, FFirst,
                  {[&](int32_t page, bool draw) {
                       at = page;
                       return Step(*worker, page, draw);
                   },
                   [&](int32_t from) {
                       worker.reset();
                       try {
                           worker = std::make_unique<TWorker>(FRequest, FStartDateTime);
                           return true;
                       } catch (const std::exception& e) {
                           Fail(from, PageMessage(from, e.what()));
                           return false;
                       }
                   }});
        worker.reset();
    } catch (const std::exception& e) {
        // An exception outside a page's own handling (no memory for its
        // failure note or for the thread's font scope): no page from the
        // one in hand comes, and the writer is told.
        worker.reset();
        try {
            Fail(at, PageMessage(at, e.what()));
        } catch (const std::exception&) {
            Fail(at, std::string());
        }
    }
    std::lock_guard guard(FLock);
    --FRunning;
    FChanged.notify_all();
}

bool TPdfJobs::Step(TWorker& worker, int32_t page, bool draw)
{
    if (draw && !WaitForRoom(page))
        return false;
    TDone done;
    try {
        done.Outcome = worker.Run.Step(worker.Device, page, draw);
        done.Recording = worker.Device.TakeRecording();
    } catch (const std::exception& e) {
        Fail(page, PageMessage(page, e.what()));
        return false;
    }
    // A page replayed without drawing is drawn by another run, which
    // answers for it; here it only leaves its state.
    if (!draw)
        return true;
    const bool last = done.Outcome.Failure && !FRequest.KeepGoing;
    {
        std::lock_guard guard(FLock);
        done.Bytes = done.Recording.Bytes();
        FKeptBytes += done.Bytes;
        FDone.emplace(page, std::move(done));
    }
    FChanged.notify_all();
    // Without KeepGoing the export ends at the first page that fails: no
    // page after it is handed out.
    if (last)
        FRuns->StopAt(page);
    return !last;
}

bool TPdfJobs::WaitForRoom(int32_t page)
{
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] { return FStopping || FKeptBytes <= kMaxKeptBytes || page == FNext; });
    return !FStopping;
}

void TPdfJobs::Fail(int32_t page, const std::string& message) noexcept
{
    {
        std::lock_guard guard(FLock);
        if (!FBroken || page < FBroken->first) {
            // Without memory for the message the page still fails.
            try {
                FBroken = {page, message};
            } catch (const std::exception&) {
                FBroken.emplace(page, std::string());
            }
        }
    }
    FRuns->StopAt(page);
    FChanged.notify_all();
}

TPdfPageOutcome TPdfJobs::Put(TRPPdfDevice& pdf, int32_t page)
{
    {
        std::lock_guard guard(FLock);
        FNext = page;
    }
    if (!FRuns)
        Start();
    FChanged.notify_all();
    std::unique_lock lock(FLock);
    FChanged.wait(lock, [&] {
        return FDone.count(page) != 0 || (FBroken && FBroken->first <= page) || FRunning == 0;
    });
    const auto it = FDone.find(page);
    if (it == FDone.end()) {
        if (FBroken && FBroken->first <= page)
            throw EReportError(FBroken->second);
        throw EReportError("page " + std::to_string(page) + " was not drawn");
    }
    TDone done = std::move(it->second);
    FDone.erase(it);
    FKeptBytes -= done.Bytes;
    FNext = page + 1;
    lock.unlock();
    FChanged.notify_all();
    pdf.Play(done.Recording);
    return done.Outcome;
}
