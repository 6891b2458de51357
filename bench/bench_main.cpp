// The benchmarks' host: the kernels' form handed over as the program's host does without --simd
// (MIRUPIX_SIMD, else the widest), before a benchmark asks, so that each form can be timed.
#include <benchmark/benchmark.h>

#include "host/simd_choice.h"

int main(int argc, char** argv) {
    host::hand_over_simd_form(host::SimdChoice::unnamed);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
