// The Ice Storm "MULTIPLIER %dx" banner rendered in software at 1200-line art,
// as every frame of a reprieve does: the 850 x 70 unit image cleared, the
// text written in the multiplier's font and every pixel tinted by the
// scrolling colour strip. The share of a 16 ms frame it takes is reported.
// Needs a display (run under xvfb-run) and the built data folder beside the
// program (build/<preset>/game/data).

#include "GameBenchSupport.h"

#include "game/modes/InfernoBoard.h"
#include "graphics/MemoryImage.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Gliv;

struct Scene : Bench::GameBenchScene {
    Scene() : GameBenchScene("inferno_banner", 1600, 1200, 3)
    {
        if (!mError.empty())
            return;
        mInferno = std::make_unique<InfernoBoard>();
        mInferno->mReprieve = true;
        mInferno->mPointMultiplier = 7;
    }
    ~Scene() { mInferno.reset(); }

    std::unique_ptr<InfernoBoard> mInferno;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

void BM_RenderMultiplierBanner(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.mError.empty()) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    for (auto _ : state) {
        ++scene.mInferno->mUpdateCount;
        scene.mInferno->RenderMultiplierBanner();
        benchmark::DoNotOptimize(scene.mInferno->mBannerImage->mBits.get());
    }
    constexpr double kFrameSeconds = 0.016;
    state.counters["share_of_16ms_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["banner_pixels"] = static_cast<double>(scene.mInferno->mBannerImage->GetPixelCount());
}
BENCHMARK(BM_RenderMultiplierBanner)->Unit(benchmark::kMillisecond);

} // namespace
