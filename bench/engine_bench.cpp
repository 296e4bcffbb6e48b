// Engine-state hot paths: the width of a plain text with the font cache
// warm, and macro expansion of a text without markers (which must not
// allocate); and the worst a report can ask: a page of ever new fonts, and
// the longest text full of values that hold their own marker.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "devices/render_device.h"
#include "engine/base_report_fixture.h"

namespace {

std::atomic<long> GAllocations{0};

} // namespace

void* operator new(std::size_t size)
{
    GAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void operator delete(void* p) noexcept
{
    std::free(p);
}

void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

const std::string Plain80 =
    "The quick brown fox jumps over the lazy dog while the report engine measures it.";

// A preview-like job: the render device drawing on a recording canvas at
// the screen's resolution.
struct TPreviewJob {
    TPreviewJob()
    {
        EnsureGuiApplication();
        Device.SetTargetCanvas(&Canvas);
        Report.StartRenderJob(Device, 96);
        Report.SetFontName("Arial");
        Report.SetFontHeight(10.0 / 72);
    }
    ~TPreviewJob() { Report.EndRenderJob(); }

    TCanvas Canvas{std::make_unique<TRecordingSink>()};
    TRPRenderDevice Device;
    TTestReport Report;
};

void BM_TextWidthWarm(benchmark::State& state)
{
    TPreviewJob job;
    benchmark::DoNotOptimize(job.Report.TextWidth(Plain80)); // fills the caches
    const long before = GAllocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(job.Report.TextWidth(Plain80));
    state.counters["allocs/iter"] = benchmark::Counter(
        static_cast<double>(GAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_TextWidthWarm);

void BM_ExpandMacrosWithoutMarkers(benchmark::State& state)
{
    TTestReport report;
    std::string text = Plain80;
    const long before = GAllocations.load();
    for (auto _ : state) {
        report.ExpandMacros(text);
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["allocs/iter"] = benchmark::Counter(
        static_cast<double>(GAllocations.load() - before), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ExpandMacrosWithoutMarkers);

void BM_ExpandMacrosPageNumber(benchmark::State& state)
{
    TTestReport report;
    report.CurrentPage = 12;
    const std::string source = "Page \xFD$RPCM11 of \xFD$RPCM10";
    for (auto _ : state) {
        std::string text = source;
        report.ExpandMacros(text);
        benchmark::DoNotOptimize(text.data());
    }
}
BENCHMARK(BM_ExpandMacrosPageNumber);

} // namespace

namespace {

// A page that changes the font before every text: each distinct height is
// a new cache entry, and each selection searches the cache first.
void BM_SelectManyDistinctFonts(benchmark::State& state)
{
    TPreviewJob job;
    const int fonts = static_cast<int>(state.range(0));
    for (auto _ : state) {
        job.Report.ClearFontCache();
        for (int i = 0; i < fonts; ++i) {
            job.Report.SetRotation(i % 720 - 359);
            job.Report.SetBold(i / 720 % 2 != 0);
            job.Report.SetItalic(i / 1440 % 2 != 0);
            job.Report.SetFontHeight((8 + i / 2880) / 72.0);
            job.Report.SelectFont();
            job.Report.DeselectFont();
        }
    }
    state.counters["fonts/s"] =
        benchmark::Counter(static_cast<double>(fonts), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SelectManyDistinctFonts)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

// The worst a report text can ask of the expansion: the longest text the
// reader takes, full of markers of a value that holds its own marker 28
// times in the 255 bytes a value may have.
void BM_ExpandMacrosSelfHoldingValues(benchmark::State& state)
{
    TTestReport report;
    const std::string marker = "\xFD$RPCV\xFCL\xFB";
    std::string value = "xyz";
    for (int i = 0; i < 28; ++i)
        value += marker;
    report.NamedValues["L"] = value;
    std::string source;
    while (source.size() + marker.size() <= 16383)
        source += marker;
    std::size_t length = 0;
    for (auto _ : state) {
        std::string text = source;
        report.ExpandMacros(text);
        length = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes out"] = static_cast<double>(length);
}
BENCHMARK(BM_ExpandMacrosSelfHoldingValues)->Unit(benchmark::kMillisecond);

} // namespace
