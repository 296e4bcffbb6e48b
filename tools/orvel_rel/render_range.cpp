// orvel-rel render FILE --pages A-B [--jobs N] -o PATTERN: a range of pages
// in one process. The pages are replayed in order on one report object and
// one page canvas, so each starts from the state the page before it left,
// as in a print job. With N jobs the range is cut into N runs of pages;
// each run's thread first replays the pages before its run onto a sink
// that draws nothing (reaching the state its first page starts from), then
// draws its own pages; a thread that is done takes over the end of another
// thread's run. Every thread has its own report, device, canvas and fonts;
// the output does not depend on N.
#include "orvel_rel/render_range.h"

#include <QImage>
#include <QImageWriter>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "engine/date_time_format.h"
#include "orvel_rel/cli_command.h"
#include "orvel_rel/cli_ui.h"
#include "orvel_rel/picture_file.h"
#include "orvel_rel/run_scheduler.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/render/raster_sink.h"
#include "platform/text/font_thread_scope.h"
#include "report/file_printer.h"
#include "report/repeated_record.h"

namespace {

constexpr int32_t MaxJobs = 256;
// Replaying a page onto nothing costs about a twentieth of drawing it.
constexpr double kSkipCost = 0.05;


// What every thread's job starts with.
struct TJobSettings {
    std::string File;
    int32_t Dpi = 96;
    int32_t Zoom = 100;
    double StartDateTime = 0; // one moment for every thread, for the date macros
};

// One thread's page session and page canvas.
class TRangeWorker {
public:
    // Opens the file and starts the job as the preview's job starts.
    explicit TRangeWorker(const TJobSettings& job)
        : FSession(OpenSession(job.File,
                               TRenderRequest{.PixelsPerInchX = job.Dpi, .PixelsPerInchY = job.Dpi,
                                              .ZoomPercent = double(job.Zoom)},
                               TPageCarry::Carried))
    {
        FSession.SetStartDateTime(job.StartDateTime);
    }

    int32_t PageCount() const { return FSession.PageCount(); }
    // Replays page n onto a white page, or, without draw, onto nothing:
    // only for the state it leaves. Notes the record the page was found at.
    void Replay(int32_t n, bool draw, TRepeatedRecord& records);
    QImage Picture() const { return FPage.Image().convertToFormat(QImage::Format_RGB32); }

private:
    // Declared first, so that the page outlives the session that draws on it.
    TBitmap FPage;
    TPageSession FSession;
};

void TRangeWorker::Replay(int32_t n, bool draw, TRepeatedRecord& records)
{
    FSession.Locate(n);
    records.Note(n, FSession.Report().PagePos);
    const TPagePixels size = FSession.PagePixels();
    FPage.SetSize(size.Width, size.Height);
    if (draw) {
        // The page canvas draws through the bitmap's raster sink.
        static_cast<TRasterSink*>(FPage.Canvas().Sink())->Image().fill(0xFFFFFFFF);
        FSession.Draw(n, FPage.Canvas());
    } else {
        FSession.Skip(n, FPage.Canvas());
    }
}

// The error of the earliest page that failed, over every thread.
class TFirstError {
public:
    void Note(int32_t page, const std::string& message)
    {
        std::lock_guard guard(FLock);
        if (page < FPage) {
            FPage = page;
            FMessage = message;
        }
    }
    bool Any() const { return FPage != INT32_MAX; }
    int32_t Page() const { return FPage; }
    const std::string& Message() const { return FMessage; }

private:
    std::mutex FLock;
    int32_t FPage = INT32_MAX;
    std::string FMessage;
};

// What the threads of a range share.
struct TRangeJob {
    const TJobSettings& Settings;
    int32_t First = 0;
    const std::string& Pattern;
    const char* Format = nullptr;
    bool KeepGoing = false;
    TRunScheduler& Runs;
    TFirstError& Error;
    std::atomic<int32_t>& Drawn; // pages drawn so far, for the progress line
    int32_t Total = 0;
};

// What one thread drew and what failed there.
struct TThreadResult {
    std::vector<int32_t> Written;
    std::vector<TPageFailure> Failures;
    TRepeatedRecord Records;  // of the pages the thread replayed
    int32_t At = 0;           // the page in hand
};

// Replays one page, drawn or not, and writes its picture. False when the
// job ends there: without KeepGoing the first failure ends it (and no page
// after it is handed out); with it, the failed pages drawn are noted and
// the job goes on.
bool Step(const TRangeJob& job, TRangeWorker& worker, int32_t page, bool draw,
          TThreadResult& result)
{
    result.At = page;
    try {
        worker.Replay(page, draw, result.Records);
        if (draw && job.Pattern != "-") {
            WritePicture(worker.Picture(), PictureName(job.Pattern, page), job.Format);
            result.Written.push_back(page);
        }
        if (draw)
            CliUI().Progress("page " + std::to_string(++job.Drawn) + " of " + std::to_string(job.Total));
        return true;
    } catch (const std::exception& e) {
        if (!job.KeepGoing) {
            job.Error.Note(page, "page " + std::to_string(page) + ": " + e.what());
            job.Runs.StopAt(page);
            return false;
        }
        // A page replayed without drawing is drawn by another run, which
        // notes it; here it only leaves its state.
        if (draw)
            result.Failures.push_back({page, e.what()});
        return true;
    }
}

// One thread's work over the runs it is given. Its report replays, without
// drawing, every page it does not draw.
void RunThread(const TRangeJob& job, size_t run, std::unique_ptr<TRangeWorker>& worker,
               TThreadResult& result)
{
    DriveRuns(job.Runs, run, job.First,
              {[&](int32_t page, bool draw) { return Step(job, *worker, page, draw, result); },
               [&](int32_t from) {
                   worker.reset();
                   try {
                       worker = std::make_unique<TRangeWorker>(job.Settings);
                       return true;
                   } catch (const std::exception& e) {
                       job.Error.Note(from, "page " + std::to_string(from) + ": " + e.what());
                       job.Runs.StopAt(from);
                       return false;
                   }
               }});
}

// A thread ended by an exception outside a page's own handling (no memory
// for its failure note or for its font scope): no page from the one it had
// in hand is drawn, and the range fails there.
void ThreadFailed(const TRangeJob& job, const TThreadResult& result, const std::exception& e) noexcept
{
    const int32_t page = std::max(result.At, job.First);
    job.Runs.StopAt(page);
    try {
        job.Error.Note(page, "page " + std::to_string(page) + ": " + e.what());
    } catch (const std::exception&) {
        job.Error.Note(page, std::string());
    }
}

} // namespace

const char* OutputFormat(const std::string& name)
{
    static constexpr std::pair<const char*, const char*> kFormats[] = {
        {".png", "png"}, {".ppm", "ppm"}, {".jpg", "jpeg"}, {".jpeg", "jpeg"}};
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const auto& [suffix, format] : kFormats)
        if (lower.size() > std::string_view(suffix).size() && lower.ends_with(suffix))
            return format;
    throw std::runtime_error("cannot write \"" + name +
                             "\": the name must end in .png, .ppm, .jpg or .jpeg");
}

// The pattern with every "%d" replaced by the page number. The pattern is
// never used as a format string.
std::string PictureName(const std::string& pattern, int32_t page)
{
    std::string name;
    const std::string number = std::to_string(page);
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern.compare(i, 2, "%d") == 0) {
            name += number;
            ++i;
        } else {
            name += pattern[i];
        }
    }
    return name;
}

TRenderRange RangeOf(const TCliArgs& args)
{
    TRenderRange range;
    if (const std::optional<TPageRange> pages = args.Pages("pages")) {
        range.Given = true;
        range.First = pages->First;
        range.Last = pages->Last;
    }
    range.Jobs = args.Number("jobs", 1, MaxJobs, 1);
    range.KeepGoing = args.Has("keep-going");
    if (args.Has("jobs") && !range.Given && !args.Has("output-dir"))
        throw EUsageError("--jobs needs --pages or --output-dir");
    if (range.KeepGoing && !range.Given)
        throw EUsageError("--keep-going needs --pages");
    return range;
}

std::vector<TPageFailure> RenderRange(const std::string& file, const std::string& pattern, int32_t dpi,
                                      int32_t zoom, const TRenderRange& range, std::ostream& err)
{
    const char* format = pattern == "-" ? nullptr : OutputFormat(pattern);
    if (format && !QImageWriter::supportedImageFormats().contains(format))
        throw std::runtime_error(std::string("this system's Qt cannot write ") + format);

    const TJobSettings job{file, dpi, zoom, DateTimeNow()};
    // The first worker opens the file on this thread, so that a file that
    // cannot be read is reported once, before any thread starts.
    std::vector<std::unique_ptr<TRangeWorker>> workers;
    workers.push_back(std::make_unique<TRangeWorker>(job));
    const int32_t count = workers.front()->PageCount();
    if (count <= 0)
        throw std::runtime_error("the file has no pages");
    int32_t first = range.First, last = range.Last == 0 ? std::max(count, range.First) : range.Last;
    if (last > count) {
        last = count;
        first = std::min(first, count);
        (void)err;
        CliUI().Write("the file has " + std::to_string(count) + " pages; rendering pages " +
                      std::to_string(first) + " to " + std::to_string(last));
    }
    if (format && first != last && pattern.find("%d") == std::string::npos)
        throw std::runtime_error("-o needs %d in the name for a range of pages, not \"" + pattern +
                                 "\"");

    const std::vector<int32_t> starts =
        TRunScheduler::BalancedStarts(first, last, range.Jobs, kSkipCost);
    while (workers.size() < starts.size())
        workers.push_back(std::make_unique<TRangeWorker>(job));

    TFirstError error;
    TRunScheduler runs(first, last, starts, kSkipCost);
    std::atomic<int32_t> drawn{0};
    const TRangeJob rangeJob{job, first, pattern, format, range.KeepGoing, runs, error, drawn, last - first + 1};
    std::vector<TThreadResult> results(starts.size());
    if (starts.size() == 1) {
        RunThread(rangeJob, 0, workers[0], results[0]);
    } else {
        std::vector<std::thread> threads;
        threads.reserve(starts.size());
        // A run whose thread the system cannot give (no memory for a
        // stack, a process limit) is drawn here once the others are done:
        // what is left of it, for the others may have taken its end.
        std::vector<size_t> unstarted;
        unstarted.reserve(starts.size());  // noting one must not throw
        for (size_t k = 0; k < starts.size(); ++k) {
            try {
                threads.emplace_back([&, k] {
                    try {
                        // Fonts and faces made on the thread go with its scope.
                        const TFontThreadScope fonts;
                        RunThread(rangeJob, k, workers[k], results[k]);
                    } catch (const std::exception& e) {
                        ThreadFailed(rangeJob, results[k], e);
                    }
                    workers[k].reset();
                });
            } catch (const std::system_error&) {
                unstarted.push_back(k);
            }
        }
        for (std::thread& t : threads)
            t.join();
        for (size_t k : unstarted)
            RunThread(rangeJob, k, workers[k], results[k]);
    }
    workers.clear();
    CliUI().EndProgress();
    // Every thread walks from the first page, so each meets a repeated
    // record before the pages it draws; told once, for the earliest page.
    TRepeatedRecord repeated;
    for (const TThreadResult& result : results)
        repeated.Merge(result.Records);
    if (const std::string warning = repeated.Warning(); !warning.empty())
        CliUI().Write("warning: " + warning);
    if (!error.Any()) {
        std::vector<TPageFailure> failures;
        for (const TThreadResult& result : results)
            failures.insert(failures.end(), result.Failures.begin(), result.Failures.end());
        std::sort(failures.begin(), failures.end(),
                  [](const TPageFailure& a, const TPageFailure& b) { return a.Page < b.Page; });
        return failures;
    }
    // As one thread would have: no picture of a page after the one that
    // failed (other threads may have drawn some).
    for (const TThreadResult& result : results)
        for (int32_t page : result.Written)
            if (page > error.Page())
                std::remove(PictureName(pattern, page).c_str());
    throw std::runtime_error(error.Message());
}
