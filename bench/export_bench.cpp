// Export and search speed: finding a word that only the last page of a
// 10,000-page report holds (every page replayed onto the text-keeping
// surface), and writing 200 pages into a PDF, with its size per page.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "relwriter/rel_file.h"
#include "report/pdf_export.h"
#include "report/text_search.h"

namespace {

// Pages of twenty lines in two faces; the last page adds the word sought.
std::string WriteReport(int pages)
{
    TRelFile file(2018);
    for (int n = 1; n <= pages; ++n) {
        TRelBuffer& page = file.AddPage().Commands;
        for (int line = 0; line < 20; ++line) {
            page.Command("Font", {{"Name", std::string(line % 2 ? "Arial" : "Times New Roman")},
                                  {"Color", int64_t{0}}, {"Pitch", int64_t{0}}, {"Charset", int64_t{1}},
                                  {"Height", 0.14}, {"Bold", int64_t{line == 0}}, {"Italic", int64_t{0}},
                                  {"Underline", int64_t{0}}, {"StrikeOut", int64_t{0}},
                                  {"Rotation", int64_t{0}}});
            page.Command("DrawTextLeft", {{"Y", 1.0 + line * 0.4},
                                          {"Text", "Page " + std::to_string(n) + " line " +
                                                       std::to_string(line) + ": totals carried forward"},
                                          {"X", 1.0}});
        }
        if (n == pages)
            page.Command("DrawTextLeft", {{"Y", 10.0}, {"Text", std::string("Signed: Quixotic")}, {"X", 1.0}});
    }
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("orvel-export-bench-" + std::to_string(getpid()) + "-" + std::to_string(pages) + ".rel"))
                                 .string();
    file.Save(path);
    return path;
}

void BM_FindOnTheLastOf10000Pages(benchmark::State& state)
{
    const std::string path = WriteReport(10000);
    TTextSearch search(path);
    for (auto _ : state) {
        const auto hit = search.Find(u"quixotic", 1);
        if (!hit || hit->Page != 10000)
            state.SkipWithError("the word was not found on page 10000");
    }
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 10000, benchmark::Counter::kIsRate);
    std::remove(path.c_str());
}
BENCHMARK(BM_FindOnTheLastOf10000Pages)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Export200PagesToPdf(benchmark::State& state)
{
    const std::string path = WriteReport(200);
    TPdfExportRequest request;
    request.FileName = path;
    request.OutputFile = path + ".pdf";
    request.KeepGoing = state.range(0) != 0;
    for (auto _ : state)
        ExportPdf(request);
    state.counters["pages/s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 200, benchmark::Counter::kIsRate);
    state.counters["kB/page"] = std::filesystem::file_size(request.OutputFile) / 1024.0 / 200;
    std::remove(request.OutputFile.c_str());
    std::remove(path.c_str());
}
// 0: stop at a failing page; 1: --keep-going, every page checked first.
BENCHMARK(BM_Export200PagesToPdf)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
