// Thumbnails of 1,000 dense pages (60 text lines in mixed faces, boxes and
// rules) drawn by the page picture pool at the panel's size, with 1, 2 and
// 4 threads: the way the panel asks while it is scrolled (the pages in
// sight, then the next screenful), and all pages asked for at once, with
// the resident memory at the end and the process's peak so far.
#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "preview/page_picture_pool.h"
#include "support/dense_report.h"
#include "support/resident_memory.h"

namespace {

constexpr int32_t Pages = 1000;
constexpr int32_t Side = 112; // the panel's picture side
constexpr int32_t InSight = 6; // thumbnails in sight in a panel of ordinary height

// The dense report in a file of its own, since each pool thread opens the file.
class TReportFile {
public:
    TReportFile()
    {
        char name[] = "/tmp/orvel-thumbnails-bench-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            throw std::runtime_error("cannot make a temporary file");
        close(fd);
        FPath = name;
        const std::vector<uint8_t> bytes = DenseReport(Pages);
        std::ofstream out(FPath, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush())
            throw std::runtime_error("cannot write " + FPath);
    }
    ~TReportFile() { std::remove(FPath.c_str()); }
    const std::string& Path() const { return FPath; }

private:
    std::string FPath;
};

const TReportFile& Report()
{
    static const TReportFile file;
    return file;
}

TPagePoolSettings Settings(int32_t threads)
{
    TPagePoolSettings settings;
    settings.FileName = Report().Path();
    settings.Threads = threads;
    settings.SpareBytes = std::size_t(8) << 20; // as the panel keeps
    return settings;
}

// Asks the pool for pages first..last and lets its ready events run until
// they have all come.
void DrawPages(TPagePicturePool& pool, int64_t& ready, int32_t first, int32_t last)
{
    std::vector<TPagePictureRequest> wanted;
    for (int32_t page = first; page <= last; ++page)
        wanted.push_back({.Page = page, .FitSide = Side});
    const int64_t until = ready + (last - first + 1);
    pool.Want(wanted);
    while (ready < until)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// Read while the last pool is still there, after the timed loop.
void Count(benchmark::State& state, const TPagePicturePool& pool)
{
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * Pages, benchmark::Counter::kIsRate);
    state.counters["pages_drawn"] = static_cast<double>(pool.PagesDrawn());
    const auto last = pool.Picture({.Page = Pages, .FitSide = Side});
    if (last == nullptr || last->Failed())
        state.SkipWithError("the last page has no picture");
    state.counters["cached_MB"] = pool.CachedBytes() / (1024.0 * 1024.0);
    state.counters["rss_MB"] = ResidentMegabytes();
    state.counters["peak_rss_MB"] = PeakResidentMegabytes();
}

// Draws all the pages on a fresh pool per iteration, `step` pages asked
// for at a time, then reads the counters from the last pool.
void MeasurePages(benchmark::State& state, int32_t step)
{
    std::unique_ptr<TPagePicturePool> pool;
    int64_t ready = 0;
    for (auto _ : state) {
        pool.reset();
        ready = 0;
        pool = std::make_unique<TPagePicturePool>(
            Settings(int32_t(state.range(0))),
            [&ready](const TPagePictureRequest&) { ++ready; });
        for (int32_t first = 1; first <= Pages; first += step)
            DrawPages(*pool, ready, first, std::min(Pages, first + step - 1));
    }
    Count(state, *pool);
}

// A screenful at a time, as the panel asks while it is scrolled down: the
// pictures that left the screen are spare, so memory stays flat.
void BM_Thumbnails1000PagesScrolled(benchmark::State& state)
{
    MeasurePages(state, InSight);
}
BENCHMARK(BM_Thumbnails1000PagesScrolled)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Thumbnails1000PagesAtOnce(benchmark::State& state)
{
    MeasurePages(state, Pages);
}
BENCHMARK(BM_Thumbnails1000PagesAtOnce)->Arg(1)->Arg(2)->Arg(4)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
