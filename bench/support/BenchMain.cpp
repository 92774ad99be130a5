// The benchmarks' main: they run in one engine context, as the game does.
#include "platform/core/Engine.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    wl::EngineScope engine;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
