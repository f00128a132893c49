// The price of engine state living in the runtime: the reads that behaviours make most
// (Time::Now, Time::Delta, World::Get, Screen::Size), each a lookup of the runtime's slot.
#include <benchmark/benchmark.h>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Screen.h"

using namespace engine;

namespace {

void BM_TimeNow(benchmark::State& state) {
    Runtime runtime;
    for (auto _ : state) benchmark::DoNotOptimize(Time::Now());
}
BENCHMARK(BM_TimeNow);

// A behaviour's typical frame reads: time, delta, the world and the screen.
void BM_FrameReads(benchmark::State& state) {
    Runtime runtime;
    for (auto _ : state) {
        benchmark::DoNotOptimize(Time::Now());
        benchmark::DoNotOptimize(Time::Delta());
        benchmark::DoNotOptimize(&World::Get());
        benchmark::DoNotOptimize(Screen::Size());
    }
}
BENCHMARK(BM_FrameReads);

}  // namespace

BENCHMARK_MAIN();
