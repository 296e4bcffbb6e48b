// Replay speed: a dense text page (60 lines in mixed faces, sizes and
// styles, with boxes and rules) replayed onto a 96 pixels-per-inch raster
// page, 1,000 times in a row, reported as pages per second.
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "devices/render_device.h"
#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/io/memory_stream.h"
#include "platform/render/discard_sink.h"
#include "relwriter/rel_file.h"
#include "report/file_printer.h"

namespace {


TRelOperand I(int64_t v) { return v; }

TRelOperands Font(const char* name, double height, int bold, int italic)
{
    return {{"Name", std::string(name)}, {"Color", I(0x202020)}, {"Pitch", I(0)},
            {"Charset", I(1)},           {"Height", height},     {"Bold", I(bold)},
            {"Italic", I(italic)},       {"Underline", I(0)},    {"StrikeOut", I(0)},
            {"Rotation", I(0)}};
}

std::vector<uint8_t> DensePage()
{
    TRelFile file(2018);
    TRelBuffer& page = file.AddPage().Commands;
    const char* faces[] = {"Arial", "Times New Roman", "Courier New"};
    page.Command("Pen", {{"Color", I(0)}, {"Mode", I(4)}, {"Style", I(0)}, {"Width", 0.01}});
    page.Command("Brush", {{"Color", I(0xF0F0F0)}, {"Style", I(0)}});
    for (int box = 0; box < 6; ++box)
        page.Command("Rectangle", {{"X1", 0.5}, {"Y1", 0.6 + box * 1.6}, {"X2", 8.0},
                                   {"Y2", 0.6 + box * 1.6 + 1.5}});
    for (int line = 0; line < 60; ++line) {
        const double y = 0.8 + line * 0.165;
        page.Command("Font", Font(faces[line % 3], 0.11 + (line % 4) * 0.01, line % 5 == 0,
                                  line % 7 == 0));
        page.Command("DrawTextLeft", {{"Y", y},
                                      {"Text", "Line " + std::to_string(line + 1) +
                                                   ": the quick brown fox jumps over the lazy dog"},
                                      {"X", 0.6}});
        page.Command("DrawTextRight", {{"Y", y}, {"Text", std::to_string(1234 * line) + ".00"},
                                       {"X", 7.9}});
        if (line % 10 == 9) {
            page.Command("MoveTo", {{"X", 0.5}, {"Y", y + 0.06}});
            page.Command("LineTo", {{"X", 8.0}, {"Y", y + 0.06}});
        }
    }
    return file.Build();
}

// clearFonts: the preview clears the font cache after every page, a print
// job keeps it for the whole job. draw false: onto a sink that draws
// nothing, as a range on several threads reaches its first page.
void ReplayDensePage(benchmark::State& state, bool clearFonts, bool draw = true)
{
    TMemoryStream stream(DensePage());
    TBitmap page(816, 1056);
    TRPRenderDevice device;
    TFilePrinter report;
    report.RenderDevice = &device;
    report.SetStreamMode(smUser);
    report.Stream = &stream;
    report.StartNavigation();
    report.PixelsPerInchX = report.PixelsPerInchY = 96;
    report.Printing = 1;
    page.Canvas().Font.SetPixelsPerInch(96);
    device.SetTargetCanvas(&page.Canvas());
    TDiscardSink nothing;
    if (!draw)
        page.Canvas().SetSink(&nothing);

    for (auto _ : state) {
        report.PrintPage(1);
        if (clearFonts)
            report.ClearFontCache();
    }

    report.Printing = 0;
    report.ClearFontCache();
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

// Fonts need a GUI application (offscreen without a display), one per
// process, and it must be gone before the exit handlers run: it lives in
// main, around the benchmarks.
int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    int guiArgc = 1;
    QGuiApplication app(guiArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
