#include <benchmark/benchmark.h>

#include <QDir>
#include <filesystem>
#include <string>

#include "devices/printer/print_document.h"
#include "platform/canvas/canvas.h"

namespace {

const std::string kLine =
    "Relatorio mensal de vendas por regiao - Sao Paulo, Rio de Janeiro, BH 2026 ok!!!";

// An A4 page at 600 dpi with the margins of a typical office printer.
TPageGeometry A4Page()
{
    TPageGeometry page;
    page.Dpi = 600;
    page.WidthMm = 210;
    page.LengthMm = 297;
    page.PhysicalWidthPx = 4961;
    page.PhysicalHeightPx = 7016;
    page.MarginsPx = TRect{150, 300, 150, 300};
    return page;
}

// A printed document of state.range(0) pages, each 60 lines of 10-point
// text under a frame, written to a PDF file and put in place: what a long
// report costs the printer device per page before CUPS sees it.
void BM_PrintDocumentPages(benchmark::State& state)
{
    const std::string path = QDir::tempPath().toStdString() + "/orvel-bench-print.pdf";
    const TPageGeometry page = A4Page();
    for (auto _ : state) {
        TPrintDocument document{path};
        for (int64_t n = 0; n < state.range(0); ++n) {
            document.StartPage(page);
            TCanvas canvas(*document.Sink());
            canvas.Font.SetName("Arial");
            canvas.Font.SetPixelsPerInch(600);
            canvas.Font.SetHeight(-83);
            canvas.Brush.Style = bsClear;
            canvas.Rectangle(0, 0, 4600, 6400);
            for (int line = 0; line < 60; ++line)
                canvas.TextOut(100, 100 + line * 100, kLine);
        }
        document.Finish();
        document.Commit();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetLabel("pages; size " + std::to_string(std::filesystem::file_size(path) / 1024) + " KiB");
    std::filesystem::remove(path);
}
BENCHMARK(BM_PrintDocumentPages)->Arg(10)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace
