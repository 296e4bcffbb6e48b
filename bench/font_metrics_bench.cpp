/*
 * Times how long the width of a 100-character text takes to measure at 600 pixels per inch, for
 * three faces, and how many heap allocations each measurement makes. The three benchmarks share
 * one routine: it measures once untimed to fill the cache, reads the allocation counter, runs the
 * timed loop and reports the counter's growth per iteration.
 */
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "devices/font_manager.h"
#include "platform/text/font.h"

// Counts heap allocations so the benchmark can show that a cached
// measurement allocates nothing.
namespace {
std::atomic<long> GAllocations{0};
}

void* operator new(std::size_t size)
{
    // Relaxed order is enough: only the total matters, and no other data is published through it.
    GAllocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so a request for 0 bytes
    // asks for 1.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

TFont BenchFont(const std::string& name)
{
    TFont font;
    font.SetName(name);
    font.SetPixelsPerInch(600);
    font.SetHeight(-100);
    return font;
}

void MeasureCached(benchmark::State& state, const std::string& face)
{
    const TFont font = BenchFont(face);
    const std::string text(100, 'x');
    GFontManager.MeasureWidth(font, text); // measure the face once
    // Read after the warm-up call, so that the allocations of the first measurement are left out.
    const long before = GAllocations.load();
    for (auto _ : state)
        benchmark::DoNotOptimize(GFontManager.MeasureWidth(font, text));
    state.counters["allocs/iter"] =
        benchmark::Counter(static_cast<double>(GAllocations.load() - before), benchmark::Counter::kAvgIterations);
}

void BM_MeasureWidth100Proportional(benchmark::State& state) { MeasureCached(state, "Arial"); }
void BM_MeasureWidth100FixedPitch(benchmark::State& state) { MeasureCached(state, "Courier New"); }
// A face name whose key is too long for the string's inline storage.
void BM_MeasureWidth100LongKey(benchmark::State& state) { MeasureCached(state, "Times New Roman"); }

BENCHMARK(BM_MeasureWidth100Proportional);
BENCHMARK(BM_MeasureWidth100FixedPitch);
BENCHMARK(BM_MeasureWidth100LongKey);

} // namespace
