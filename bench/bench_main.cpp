// The benchmark program's main: Google Benchmark's own steps, then the window application ended
// before the program's static objects are destroyed (a QApplication outliving Qt's globals crashes).
#include <benchmark/benchmark.h>

#include "bench/window_application.h"

int main(int argc, char** argv) {
    const zorvant::bench::WindowApplicationLifetime window_application;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
