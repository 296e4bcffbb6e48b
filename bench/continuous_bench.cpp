// Continuous scrolling: the continuous view over 1,000 dense pages at
// 100 %, scrolled from the first page to the last while the pool draws on
// its threads, a wheel notch (60 pixels) a frame, or a screen (1,000
// pixels) a frame as when the bar is dragged. Each frame lets events run
// and paints the view; the pages drawn per second, the longest frame (the
// longest stall of the window's thread) and the resident memory at the end
// are reported. The scroll waits where the page at the top is not drawn
// yet, as a reader would see a blank sheet and not go on, so every page in
// sight is drawn once.
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include <fstream>
#include <string>
#include <unistd.h>

#include "preview/file_preview.h"
#include "preview/headless_scroll_box.h"
#include "preview/page_picture_pool.h"
#include "support/dense_report.h"
#include "support/resident_memory.h"
#include "viewer/continuous_pages.h"
#include "viewer/continuous_view.h"

namespace {

// The dense report in a file of its own, as the pool reads files.
struct TDenseFile {
    explicit TDenseFile(int pages)
    {
        char name[] = "/tmp/orvel-continuous-bench-XXXXXX";
        const int fd = mkstemp(name);
        if (fd < 0)
            std::abort();
        close(fd);
        Path = name;
        const std::vector<uint8_t> bytes = DenseReport(pages);
        std::ofstream out(Path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush())
            std::abort();
    }
    ~TDenseFile() { std::remove(Path.c_str()); }
    std::string Path;
};

void BM_ContinuousScroll1000Pages(benchmark::State& state)
{
    TDenseFile file(1000);
    for (auto _ : state) {
        THeadlessScrollBox box;
        TFilePreview preview;
        preview.SetStreamMode(smFile);
        preview.FileName = file.Path;
        preview.SetScrollBox(&box);
        preview.SetZoomFactor(100);
        preview.Start();

        TContinuousView view;
        view.resize(900, 1000);
        view.show();
        TContinuousPages pages(view);
        QElapsedTimer clock;
        clock.start();
        pages.Show(preview, 1);
        QScrollBar* bar = view.verticalScrollBar();
        const int step = int(state.range(0));
        int64_t longest = 0, frames = 0, waits = 0;
        QElapsedTimer frame;
        while (true) {
            frame.start();
            QCoreApplication::processEvents();
            view.viewport()->repaint();
            longest = std::max<int64_t>(longest, frame.nsecsElapsed());
            ++frames;
            if (view.Picture(view.TopPage()).isNull()) {
                ++waits;
                QTest::qSleep(1);
                continue;
            }
            if (bar->value() >= bar->maximum())
                break;
            bar->setValue(bar->value() + step);
        }
        const double seconds = clock.nsecsElapsed() / 1e9;
        state.counters["pages/s"] = double(pages.Pool()->PagesDrawn()) / seconds;
        state.counters["pages drawn"] = double(pages.Pool()->PagesDrawn());
        state.counters["longest frame ms"] = longest / 1e6;
        state.counters["frames"] = double(frames);
        // Frames that found the page at the top not drawn yet.
        state.counters["waits"] = double(waits);
        state.counters["resident MB"] = ResidentMegabytes();
        pages.Stop();
        preview.Finish();
    }
}
BENCHMARK(BM_ContinuousScroll1000Pages)->Arg(60)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
