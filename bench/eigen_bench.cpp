// eigen on simply supported square plates of n x n shells: the ten lowest modes, from script text
// (the sparse Cholesky factorisation and the Lanczos iterations dominate).
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "fem/script_runner.h"
#include "tests/fem/plate_scripts.h"

namespace {

// The ten lowest modes of the plate, checked to exist.
std::string PlateScript(int n) {
    return fem::test::SupportedPlate(
               n, "nDMaterial ElasticIsotropic 1 1.0e6 0.3 2.0\nnDMaterial PlateFiber 2 1\nsection PlateFiber 3 2 0.1\n") +
           "set first [lindex [eigen 10] 0]\n"
           "if {$first <= 0} { error \"no first mode\" }\n";
}

void BM_EigenSupportedPlate(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const std::string script = PlateScript(n);
    for (auto _ : state) {
        std::ostringstream messages;
        const int status = fem::RunScriptText(script, messages);
        if (status != 0) state.SkipWithError(messages.str().c_str());
    }
    state.counters["equations"] = static_cast<double>(6 * (n + 1) * (n + 1) - 3 * 4 * n);
}
BENCHMARK(BM_EigenSupportedPlate)->Arg(16)->Arg(32)->Arg(64)->Unit(benchmark::kMillisecond);

}  // namespace
