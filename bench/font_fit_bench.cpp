// Font-height fitting (code 54): the replay shrinks the font a device pixel
// at a time until a sample text fits the width. A page of fitting commands
// is replayed at 96 pixels per inch on the render device, and at 600 on a
// printer stand-in that measures as the printer does (with the font
// selected on its canvas); the time per command is reported for a
// realistic fit (a 0.5-inch font into 3 inches: about 30 steps at 96, 250
// at 600) and a damaged one (a huge height into a tiny width: thousands of
// steps). The printer's fit is also timed with the report's font cache
// emptied after every page, so that the first command of each page
// realises a font at every step.

#include <benchmark/benchmark.h>

#include <string>

#include "devices/base_device.h"
#include "devices/render_device.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/io/memory_stream.h"
#include "platform/render/discard_sink.h"
#include "relwriter/rel_file.h"
#include "report/page_session.h"

namespace {

constexpr int kCommands = 20;

std::vector<uint8_t> FittingPage(double height, double fitWidth)
{
    TRelFile file(2018);
    TRelBuffer& page = file.AddPage().Commands;
    for (int i = 0; i < kCommands; ++i)
        page.Command("FontHeight", {{"Height", height}, {"FitWidth", fitWidth}});
    return file.Build();
}

// Replays the fitting page on the device at ppi for as long as the
// benchmark runs; with fresh, the report's font cache is emptied after
// every page.
void RunFits(benchmark::State& state, TRPBaseDevice& device, int32_t ppi, double height,
             double fitWidth, bool fresh)
{
    TMemoryStream stream(FittingPage(height, fitWidth));
    TPageSession session(stream, TRenderRequest{.PixelsPerInchX = ppi, .PixelsPerInchY = ppi}, {},
                         fresh ? TPageCarry::Fresh : TPageCarry::Carried);
    for (auto _ : state)
        session.Draw(1, device);
    // Commands per second.
    state.SetItemsProcessed(state.iterations() * kCommands);
}

void Fit(benchmark::State& state, double height, double fitWidth)
{
    TBitmap page(816, 1056);
    TRPRenderDevice device;
    page.Canvas().Font.SetPixelsPerInch(96);
    device.SetTargetCanvas(&page.Canvas());
    RunFits(state, device, 96, height, fitWidth, false);
}

// Measures as the printer device does: the text in the font selected on
// its canvas, 1 for an empty text or a width of 0.
class TPrinterStandIn : public TRPBaseDevice {
public:
    TPrinterStandIn() : FCanvas(FSink)
    {
        FCanvas.Font.SetPixelsPerInch(600);
        InJob = true;
    }
    TCanvas* GetDrawCanvas() override { return &FCanvas; }
    int32_t GetDpiX() override { return 600; }
    int32_t GetDpiY() override { return 600; }
    int32_t GetTextWidthPx(const std::string& text) override
    {
        const int32_t width = text.empty() ? 1 : FCanvas.TextWidth(text);
        return width == 0 ? 1 : width;
    }

private:
    TDiscardSink FSink;
    TCanvas FCanvas;
};

void FitOnPrinter(benchmark::State& state, double height, double fitWidth, bool fresh = false)
{
    TPrinterStandIn device;
    RunFits(state, device, 600, height, fitWidth, fresh);
}

void BM_FitRealistic(benchmark::State& state) { Fit(state, 0.5, 3.0); }
void BM_FitHugeIntoTiny(benchmark::State& state) { Fit(state, 1e5, 0.001); }
void BM_FitRealisticOnPrinter(benchmark::State& state) { FitOnPrinter(state, 0.5, 3.0); }
void BM_FitHugeIntoTinyOnPrinter(benchmark::State& state) { FitOnPrinter(state, 1e5, 0.001); }
void BM_FitFreshOnPrinter(benchmark::State& state) { FitOnPrinter(state, 0.5, 3.0, true); }
BENCHMARK(BM_FitRealistic)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_FitHugeIntoTiny)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitRealisticOnPrinter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitHugeIntoTinyOnPrinter)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FitFreshOnPrinter)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
