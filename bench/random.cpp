// One draw of the game's generator against the standard library's MT19937.
// Ours gives the standard output with bit 31 cleared, so the peer's draw is
// masked the same way; before the clock, the first 100,000 draws of both
// sides, plain and in a range, are checked to be the same numbers.
#include "bench/main/PeerCheck.h"
#include "foundation/MersenneTwister.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

constexpr unsigned kSeed = 5489;
constexpr unsigned kRange = 7;

// The draws out of the first 100,000 where the two generators disagree.
long DifferentDraws(bool inRange)
{
    constexpr int kDraws = 100000;
    Gliv::MersenneTwister ours(kSeed);
    std::mt19937 theirs(kSeed);
    long different = 0;
    for (int i = 0; i < kDraws; ++i) {
        const uint32_t peer = theirs() & 0x7FFFFFFFu;
        different += inRange ? ours.Next(kRange) != peer % kRange : ours.Next() != peer;
    }
    return different;
}

void BM_MersenneTwisterNext(benchmark::State& state)
{
    Gliv::Bench::RequireWithin(state, "generator draws", DifferentDraws(false), 0);
    Gliv::MersenneTwister generator(kSeed);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator.Next());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MersenneTwisterNext);

void BM_StdMt19937(benchmark::State& state)
{
    Gliv::Bench::RequireWithin(state, "generator draws", DifferentDraws(false), 0);
    std::mt19937 generator(kSeed);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator() & 0x7FFFFFFFu);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdMt19937);

void BM_MersenneTwisterNextRange(benchmark::State& state)
{
    Gliv::Bench::RequireWithin(state, "generator draws in a range", DifferentDraws(true), 0);
    Gliv::MersenneTwister generator(kSeed);
    for (auto _ : state)
        benchmark::DoNotOptimize(generator.Next(kRange));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MersenneTwisterNextRange);

void BM_StdMt19937Range(benchmark::State& state)
{
    Gliv::Bench::RequireWithin(state, "generator draws in a range", DifferentDraws(true), 0);
    std::mt19937 generator(kSeed);
    for (auto _ : state)
        benchmark::DoNotOptimize((generator() & 0x7FFFFFFFu) % kRange);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StdMt19937Range);

} // namespace
