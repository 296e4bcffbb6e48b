// Replay speed: a dense text page (60 lines in mixed faces, sizes and
// styles, with boxes and rules) replayed onto a 96 pixels-per-inch raster
// page, 1,000 times in a row, reported as pages per second.

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/io/memory_stream.h"
#include "support/dense_report.h"
#include "report/page_session.h"

namespace {


// clearFonts: the preview clears the font cache after every page, a print
// job keeps it for the whole job. draw false: onto a sink that draws
// nothing, as a range on several threads reaches its first page.
void ReplayDensePage(benchmark::State& state, bool clearFonts, bool draw = true)
{
    TMemoryStream stream(DenseReport(1));
    TBitmap page(816, 1056);
    TPageSession session(stream, TRenderRequest{}, {}, clearFonts ? TPageCarry::Fresh : TPageCarry::Carried);
    for (auto _ : state) {
        if (draw)
            session.Draw(1, page.Canvas());
        else
            session.Skip(1, page.Canvas());
    }
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
void BM_ReplayDenseTextPage(benchmark::State& state) { ReplayDensePage(state, false); }
void BM_ReplayDenseTextPageFreshFonts(benchmark::State& state) { ReplayDensePage(state, true); }
void BM_ReplayDenseTextPageNoDraw(benchmark::State& state) { ReplayDensePage(state, false, false); }
BENCHMARK(BM_ReplayDenseTextPage)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReplayDenseTextPageFreshFonts)
    ->Iterations(1000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_ReplayDenseTextPageNoDraw)->Iterations(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
