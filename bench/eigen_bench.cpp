// eigen on simply supported square plates of n x n shells: the ten lowest modes, from script text
// (the sparse Cholesky factorisation and the Lanczos iterations dominate).
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "fem/script_runner.h"

namespace {

std::string PlateScript(int n) {
    std::ostringstream script;
    script << "model basic -ndm 3 -ndf 6\nset a 10.0; set n " << n << "\n"
           << "nDMaterial ElasticIsotropic 1 1.0e6 0.3 2.0\nnDMaterial PlateFiber 2 1\nsection PlateFiber 3 2 0.1\n"
           << "for {set j 0} {$j <= $n} {incr j} {\n"
              "  for {set i 0} {$i <= $n} {incr i} {\n"
              "    set tag [expr {$j*($n+1)+$i+1}]\n"
              "    node $tag [expr {$i*$a/$n}] [expr {$j*$a/$n}] 0\n"
              "    if {$i == 0 || $j == 0 || $i == $n || $j == $n} { fix $tag 1 1 1 0 0 0 }\n"
              "  }\n"
              "}\n"
              "for {set j 0} {$j < $n} {incr j} {\n"
              "  for {set i 0} {$i < $n} {incr i} {\n"
              "    set n1 [expr {$j*($n+1)+$i+1}]\n"
              "    element ShellMITC4 [expr {$j*$n+$i+1}] $n1 [expr {$n1+1}] [expr {$n1+$n+2}] [expr {$n1+$n+1}] 3\n"
              "  }\n"
              "}\n"
              "set first [lindex [eigen 10] 0]\n"
              "if {$first <= 0} { error \"no first mode\" }\n";
    return script.str();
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
