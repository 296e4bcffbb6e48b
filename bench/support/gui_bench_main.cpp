// The main of the benchmarks: fonts need a GUI application (offscreen
// without a display), one per process, and it must be gone before the exit
// handlers run, so it lives here around the benchmarks. Benchmarks that
// show widgets build it with ORVEL_BENCH_WIDGETS, for a widget application.
#ifdef ORVEL_BENCH_WIDGETS
#include <QApplication>
using TBenchApplication = QApplication;
#else
#include <QGuiApplication>
using TBenchApplication = QGuiApplication;
#endif

#include <benchmark/benchmark.h>

#include "platform/text/font_face.h"

int main(int argc, char** argv)
{
    PrepareFontSystem(/*offscreen=*/true);
    int guiArgc = 1;
    TBenchApplication app(guiArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
