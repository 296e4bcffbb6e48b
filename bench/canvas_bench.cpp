#include <benchmark/benchmark.h>

#include <string>

#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/text/realized_font.h"

namespace {

const std::string kLine =
    "Relatorio mensal de vendas por regiao - Sao Paulo, Rio de Janeiro, BH 2026 ok!!!";

// One 80-character line of 10-point text on a page bitmap at 96 pixels per
// inch, the preview's most common drawing call.
void BM_RasterTextLine(benchmark::State& state)
{
    TBitmap page(816, 1056);
    TCanvas& canvas = page.Canvas();
    canvas.Font.SetName("Arial");
    canvas.Font.SetHeight(-13);
    canvas.SetBkMode(bkTransparent);
    canvas.SetTextAlign(TA_LEFT | TA_BASELINE);
    canvas.TextOut(20, 100, kLine);  // realise the font outside the loop
    int y = 20;
    for (auto _ : state) {
        canvas.TextOut(20, y, kLine);
        y = y >= 1000 ? 20 : y + 16;
    }
    state.SetLabel(std::to_string(kLine.size()) + " characters");
}
BENCHMARK(BM_RasterTextLine);

void BM_TextExtent(benchmark::State& state)
{
    TBitmap page(10, 10);
    TCanvas& canvas = page.Canvas();
    canvas.Font.SetHeight(-13);
    benchmark::DoNotOptimize(canvas.TextExtent(kLine));
    for (auto _ : state)
        benchmark::DoNotOptimize(canvas.TextExtent(kLine));
}
BENCHMARK(BM_TextExtent);

// A filled, outlined rectangle in copy mode and in XOR mode.
void BM_RasterRectangle(benchmark::State& state)
{
    TBitmap page(816, 1056);
    TCanvas& canvas = page.Canvas();
    canvas.Pen.Mode = TPenMode(state.range(0));
    canvas.Brush.Color = clSilver;
    for (auto _ : state)
        canvas.Rectangle(100, 100, 300, 200);
}
BENCHMARK(BM_RasterRectangle)->Arg(pmCopy)->Arg(pmXor);

}  // namespace

namespace {

// Realising a font not seen before (face lookup cached, glyph tables built).
void BM_RealiseFont(benchmark::State& state)
{
    int32_t height = 8;
    for (auto _ : state) {
        TLogFont font;
        font.Height = -height;
        benchmark::DoNotOptimize(TRealizedFont::Create(font));
        height = height >= 400 ? 8 : height + 1;
    }
}
BENCHMARK(BM_RealiseFont);

}  // namespace
