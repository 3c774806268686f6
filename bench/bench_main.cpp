// The benchmarks' entry: the benchmark runner, or the fresh process of the
// load benchmark's first-load figure.
#include <benchmark/benchmark.h>

#include <cstring>

#include "bench_support.h"

int main(int argc, char** argv) {
    if ((argc == 3 || argc == 4) && std::strcmp(argv[1], zark::bench::kFirstLoadArgument) == 0)
        return zark::bench::first_load_in_this_process(argv[2], argc == 4 ? argv[3] : "warm");
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
