// The main of the benchmarks: fonts need a GUI application (offscreen
// without a display), one per process, and it must be gone before the exit
// handlers run, so it lives here around the benchmarks.
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include "platform/text/font_face.h"

int main(int argc, char** argv)
{
    PrepareFontSystem(/*offscreen=*/true);
    int guiArgc = 1;
    QGuiApplication app(guiArgc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
