#include "foundation/CurvedVal.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

using Gliv::CurvedVal;

namespace {

constexpr int kTableSize = 8192;
const char* const kCurve = "a0,100,0.01,#   P  k   ~";

// The per-frame call: the in-value sweeps the range, the out-value comes from the cached table.
void BM_CurvedValTable(benchmark::State& state)
{
    CurvedVal v(kCurve);
    double x = 0.0;
    for (auto _ : state) {
        x += 0.000123;
        if (x > 1.0)
            x -= 1.0;
        benchmark::DoNotOptimize(v.GetOutValue(x));
    }
}
BENCHMARK(BM_CurvedValTable);

// The same work done by hand: a sampled table and one std::lerp between neighbours.
void BM_PeerTableLerp(benchmark::State& state)
{
    std::vector<float> table(kTableSize);
    for (int i = 0; i < kTableSize; ++i)
        table[i] = static_cast<float>(i) / (kTableSize - 1);
    const double outMin = 0.0, outMax = 100.0;
    double x = 0.0;
    for (auto _ : state) {
        x += 0.000123;
        if (x > 1.0)
            x -= 1.0;
        float e = std::fmin(static_cast<float>(x), 1.0f);
        float p = std::fmax(e, 0.0f) * (kTableSize - 1);
        int i = static_cast<int>(p);
        float sample = i >= kTableSize - 1 ? table[kTableSize - 1] : std::lerp(table[i], table[i + 1], p - i);
        benchmark::DoNotOptimize(outMin + sample * (outMax - outMin));
    }
}
BENCHMARK(BM_PeerTableLerp);

// A closed-form easing against the same formula written inline.
void BM_CurvedValEaseInOut(benchmark::State& state)
{
    CurvedVal v;
    v.SetCurveType(CurvedVal::TYPE_EASE_IN_OUT);
    v.SetOutRange(0.0, 100.0);
    double x = 0.0;
    for (auto _ : state) {
        x += 0.000123;
        if (x > 1.0)
            x -= 1.0;
        benchmark::DoNotOptimize(v.GetOutValue(x));
    }
}
BENCHMARK(BM_CurvedValEaseInOut);

void BM_PeerEaseInOut(benchmark::State& state)
{
    double x = 0.0;
    for (auto _ : state) {
        x += 0.000123;
        if (x > 1.0)
            x -= 1.0;
        benchmark::DoNotOptimize(std::lerp(0.0, 100.0, (1.0 - std::cos(x * 3.14159)) * 0.5));
    }
}
BENCHMARK(BM_PeerEaseInOut);

// Setting a curve already in the cache: one locked map lookup.
void BM_CurvedValSetCachedCurve(benchmark::State& state)
{
    CurvedVal v(kCurve);
    for (auto _ : state) {
        v.SetCurve(kCurve);
        benchmark::DoNotOptimize(v.mCacheRecord);
    }
}
BENCHMARK(BM_CurvedValSetCachedCurve);

} // namespace
