// Preview speed: a dense text page (60 lines in mixed faces, sizes and
// styles, with boxes and rules) drawn by the preview at zoom 100 and 200
// and handed to the image control, headless and as the window's label;
// and stepping through 1,000 such pages with NextPage, with the resident
// memory before and after (only the current page's bitmap is kept).
#include <QScrollArea>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/canvas/bitmap.h"
#include "platform/io/memory_stream.h"
#include "preview/file_preview.h"
#include "preview/headless_scroll_box.h"
#include "support/dense_report.h"
#include "support/resident_memory.h"
#include "viewer/qt_preview_scroll_box.h"

namespace {

// A started preview over a report held in memory.
struct TStartedPreview {
    TStartedPreview(const std::vector<uint8_t>& bytes, TPreviewScrollBox& box, double zoom)
        : Stream(bytes)
    {
        Preview.SetStreamMode(smUser);
        Preview.Stream = &Stream;
        Preview.SetScrollBox(&box);
        Preview.SetZoomFactor(zoom);
        Preview.Start();
    }
    TMemoryStream Stream;
    TFilePreview Preview;
};

void DrawDensePage(benchmark::State& state, TPreviewScrollBox& box)
{
    TStartedPreview p(DenseReport(1), box, static_cast<double>(state.range(0)));
    for (auto _ : state)
        p.Preview.RedrawPage();
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_PreviewDensePage(benchmark::State& state)
{
    THeadlessScrollBox box;
    DrawDensePage(state, box);
}
BENCHMARK(BM_PreviewDensePage)->Arg(100)->Arg(200)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same, handed to the window's label as a pixmap.
void BM_PreviewDensePageOnLabel(benchmark::State& state)
{
    QScrollArea area;
    area.resize(1000, 800);
    TQtPreviewScrollBox box(&area);
    DrawDensePage(state, box);
}
BENCHMARK(BM_PreviewDensePageOnLabel)
    ->Arg(100)
    ->Arg(200)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_PreviewStep1000Pages(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = DenseReport(1000);
    THeadlessScrollBox box;
    TStartedPreview p(bytes, box, 100);
    double before = 0, after = 0;
    for (auto _ : state) {
        p.Preview.PrintPage(1);
        before = ResidentMegabytes();
        while (p.Preview.NextPagePos > 0)
            p.Preview.NextPage();
        after = ResidentMegabytes();
    }
    if (p.Preview.CurrentPage != 1000)
        state.SkipWithError("did not reach page 1000");
    state.counters["pages/s"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * 1000, benchmark::Counter::kIsRate);
    state.counters["rss_growth_MB"] = after - before;
    state.counters["page_bitmap_MB"] =
        p.Preview.PageBitmap()->Image().sizeInBytes() / (1024.0 * 1024.0);
}
BENCHMARK(BM_PreviewStep1000Pages)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
