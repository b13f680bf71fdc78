// One draw of the game's generator against the standard library's MT19937.
#include "foundation/MersenneTwister.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

void BM_MersenneTwisterNext(benchmark::State& state)
{
    Gliv::MersenneTwister generator(5489);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator.Next());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MersenneTwisterNext);

void BM_StdMt19937(benchmark::State& state)
{
    std::mt19937 generator(5489);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdMt19937);

void BM_MersenneTwisterNextRange(benchmark::State& state)
{
    Gliv::MersenneTwister generator(5489);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator.Next(7u));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MersenneTwisterNextRange);

void BM_StdMt19937Range(benchmark::State& state)
{
    std::mt19937 generator(5489);
    for (auto _ : state)
        benchmark::DoNotOptimize((generator() & 0x7FFFFFFFu) % 7u);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdMt19937Range);

} // namespace
