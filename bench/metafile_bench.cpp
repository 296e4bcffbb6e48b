/*
 * Measures how fast whole folders of EMF and WMF files play onto a bitmap. Files are read and
 * parsed before the timed loop, so the loop holds playback alone. A folder that is missing or
 * yields no loadable file makes its benchmark report an error instead of a time.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/canvas/bitmap.h"
#include "platform/canvas/canvas.h"
#include "platform/metafile/metafile.h"

namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty vector, not an exception.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Loads every metafile of one corpus folder once.
std::vector<TMetafile> LoadCorpus(const char* folder)
{
    std::vector<TMetafile> files;
    std::filesystem::path dir = std::filesystem::path(ORVEL_SOURCE_DIR) / ".." / "shared" / "corpus" / folder;
    if (!std::filesystem::is_directory(dir))
        return files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        TMetafile m;
        try {
            m.LoadFromBytes(ReadFile(entry.path()));
        } catch (const std::exception&) {
            // A file whose loading throws is left out, so the label can show fewer files than the
            // folder holds.
            continue;
        }
        files.push_back(std::move(m));
    }
    return files;
}

// Plays a whole corpus folder stretched onto a 400 x 300 raster area, as a
// picture on a preview page at 96 pixels per inch.
void PlayCorpus(benchmark::State& state, const char* folder)
{
    std::vector<TMetafile> files = LoadCorpus(folder);
    if (files.empty()) {
        state.SkipWithError("corpus not found");
        return;
    }
    TBitmap page(420, 320);
    for (auto _ : state) {
        for (TMetafile& m : files)
            page.Canvas().StretchDraw(Rect(10, 10, 410, 310), m);
    }
    // One item is one metafile: 3 iterations over 50 files count as 150 items.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(files.size()));
    state.SetLabel(std::to_string(files.size()) + " files per iteration");
}

void BM_PlayEmfCorpus(benchmark::State& state) { PlayCorpus(state, "emf"); }
void BM_PlayWmfCorpus(benchmark::State& state) { PlayCorpus(state, "wmf"); }
BENCHMARK(BM_PlayEmfCorpus)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayWmfCorpus)->Unit(benchmark::kMillisecond);

}  // namespace
