// GotoPage from page 1 to the last page of a 32,767-page file (the most a
// 16-bit page count allows), reading in place and from memory.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

#include "support/scripted_ui.h"
#include "relwriter/rel_file.h"
#include "report/file_printer.h"

namespace {

constexpr int kPages = 32767;

const std::string& BigFile()
{
    // Never destroyed: the exit handler that removes the file reads it after
    // the static objects are gone.
    static const std::string& path = *[] {
        TRelFile file(2018);
        for (int n = 1; n <= kPages; ++n)
            file.AddPage().Commands.Command(
                "DrawTextLeft", {{"Y", 1.0}, {"Text", "Page " + std::to_string(n)}, {"X", 1.0}});
        std::string p = "/tmp/orvel-reader-bench-" + std::to_string(getpid()) + ".rel";
        file.Save(p);
        std::atexit([] { std::remove(BigFile().c_str()); });
        return new std::string(p);
    }();
    return path;
}

void GotoLastPage(benchmark::State& state, TStreamMode mode)
{
    TFilePrinter reader;
    reader.SetStreamMode(mode);
    reader.FileName = BigFile();
    reader.LoadHeader();
    for (auto _ : state) {
        reader.StartNavigation();
        reader.GotoPage(1);
        reader.GotoPage(kPages);
        benchmark::DoNotOptimize(reader.CurrentPage);
    }
    if (reader.CurrentPage != kPages)
        state.SkipWithError("the walk did not reach the last page");
}

void BM_GotoPageFile(benchmark::State& state) { GotoLastPage(state, smFile); }
void BM_GotoPageMemory(benchmark::State& state) { GotoLastPage(state, smMemory); }

BENCHMARK(BM_GotoPageFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GotoPageMemory)->Unit(benchmark::kMillisecond);

} // namespace
