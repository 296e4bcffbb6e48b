// The main of the benchmarks that draw text: fonts need a GUI application
// (offscreen without a display), one per process, and it must be gone
// before the exit handlers run, so it lives here around the benchmarks.
#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cstdlib>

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
