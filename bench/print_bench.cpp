// A print job over a 2,000-page report into a PDF document, as the printer
// device makes it at 600 pixels per inch; and the same job with only page
// 2,000 selected, which still replays every page before it.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <unistd.h>

#include "devices/base_device.h"
#include "devices/printer/page_geometry.h"
#include "devices/printer/print_document.h"
#include "devices/shared_device.h"
#include "platform/canvas/canvas.h"
#include "support/scripted_ui.h"
#include "relwriter/rel_file.h"
#include "report/file_printer.h"

namespace {

constexpr int kPages = 2000;

// The report file, removed when the process ends.
struct TBenchFile {
    TBenchFile()
    {
        TRelFile file(2018);
        for (int n = 1; n <= kPages; ++n) {
            TRelBuffer& page = file.AddPage().Commands;
            // The lines run from Y 1.0 to 1.0 + 39 * 0.2 = 8.8, so they all lie inside the
            // rectangle that ends at 10.5.
            for (int line = 0; line < 40; ++line)
                page.Command("DrawTextLeft", {{"Y", 1.0 + line * 0.2},
                                              {"Text", "Line " + std::to_string(line) + " of page " +
                                                           std::to_string(n)},
                                              {"X", 1.0}});
            page.Command("Rectangle", {{"X1", 0.5}, {"Y1", 0.5}, {"X2", 8.0}, {"Y2", 10.5}});
        }
        file.Save(Path);
    }
    ~TBenchFile() { std::remove(Path.c_str()); }
    // The process id keeps two runs at the same time apart. As a member initialiser, it is set
    // before the constructor body saves to it.
    std::string Path = "/tmp/orvel-print-bench-" + std::to_string(getpid()) + ".rel";
};

// The report is written on the first call and shared by both benchmarks. PrintJob calls this
// before its timed loop, so writing the file is not measured.
const std::string& BigFile()
{
    static const TBenchFile file;
    return file.Path;
}

// A printer stand-in whose documents are the printer device's own PDF
// documents, written to a file that is thrown away.
class TPdfDevice : public TRPBaseDevice {
public:
    TPdfDevice()
    {
        // The sizes must agree with the resolution: 215.9 mm is 8.5 inches, times 600 gives 5100
        // pixels; 279.4 mm is 11 inches and gives 6600.
        FGeometry.Dpi = 600;
        FGeometry.WidthMm = 215.9;
        FGeometry.LengthMm = 279.4;
        FGeometry.PhysicalWidthPx = 5100;
        FGeometry.PhysicalHeightPx = 6600;
        ResetPageSize();
    }
    TCanvas* GetDrawCanvas() override { return &FCanvas; }
    int32_t GetDpiX() override { return 600; }
    int32_t GetDpiY() override { return 600; }
    int32_t GetTextWidthPx(const std::string& text) override { return FCanvas.TextWidth(text); }
    void OpenDoc() override
    {
        FDocument = std::make_unique<TPrintDocument>(Path);
        InJob = true;
    }
    // A sheet without output starts no PDF page and leaves the canvas with the sink it has.
    void StartSheet(bool output) override
    {
        if (!output)
            return;
        FDocument->StartPage(FGeometry);
        FCanvas.SetSink(FDocument->Sink());
    }
    void CloseDoc() override
    {
        // The canvas lets go of the document's sink before the document is destroyed below, so it
        // keeps no pointer into it. The cast gives the null argument the raw pointer type.
        FCanvas.SetSink(static_cast<CanvasSink*>(nullptr));
        FDocument->Finish();
        FDocument.reset(); // uncommitted: nothing is kept
        InJob = false;
    }

    std::string Path = "/tmp/orvel-print-bench-" + std::to_string(getpid()) + ".pdf";

private:
    TPageGeometry FGeometry;
    TCanvas FCanvas;
    std::unique_ptr<TPrintDocument> FDocument;
};

// Swaps the shared device for the PDF one while the job runs. The inner block destroys the report
// before the saved device is put back, so the report never outlives the device it printed on.
void PrintJob(benchmark::State& state, int32_t firstPage)
{
    InstallUI(std::make_unique<TScriptedUI>());
    std::unique_ptr<TRPBaseDevice> saved = std::move(GSharedDevice);
    GSharedDevice = std::make_unique<TPdfDevice>();
    {
        TFilePrinter report;
        report.SetStreamMode(smFile);
        report.FileName = BigFile();
        report.FirstPage = firstPage;
        for (auto _ : state)
            report.PrintRange(0, 0, 0);
        // Counts every page of the report, even when one is selected: three jobs from page 2,000
        // count as 6,000 pages, though each puts a single page into its PDF.
        state.counters["pages/s"] =
            benchmark::Counter(static_cast<double>(kPages) * state.iterations(), benchmark::Counter::kIsRate);
    }
    GSharedDevice = std::move(saved);
}

void BM_PrintAllPagesToPdf(benchmark::State& state) { PrintJob(state, 1); }
void BM_PrintLastPageOfMany(benchmark::State& state) { PrintJob(state, kPages); }

// The iteration counts are fixed and small because one iteration is a whole job over the report.
BENCHMARK(BM_PrintAllPagesToPdf)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_PrintLastPageOfMany)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
