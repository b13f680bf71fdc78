// The Ice Storm "MULTIPLIER %dx" banner at 1200-line art, as every frame of a
// reprieve makes it: the 850 x 70 unit image cleared, the text written in the
// multiplier's font and every pixel tinted by the scrolling colour strip, in
// software. The first benchmark times that pass alone; the second adds what
// the frame then pays for it on the OpenGL device: the changed pixels sent
// to the texture and the banner drawn. Both report their share of a 16 ms
// frame. Needs a display (run under xvfb-run) and the built data folder
// beside the program (build/<preset>/game/data).

#include "GameBenchSupport.h"

#include "game/modes/InfernoBoard.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "graphics/fonts/ImageFont.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

namespace {

using namespace Gliv;

constexpr double kFrameSeconds = 0.016;
constexpr int kBannerPixels = 850 * 70;

struct Scene : Bench::GameBenchScene {
    Scene() : GameBenchScene("inferno_banner", 1600, 1200, 3)
    {
        if (!mError.empty())
            return;
        // Without its font the pass writes no text, and without the strip it
        // tints nothing: either would time a cheaper pass than the game's.
        if (dynamic_cast<ImageFont*>(GetFontById(FONT_ICE_STORM_MULTIPLIER)) == nullptr) {
            mError = "the multiplier font did not load";
            return;
        }
        Image* strip = GetImageById(IMAGE_INFERNO_TEXT_CYCLE);
        if (strip == nullptr || strip->AsMemoryImage() == nullptr || strip->AsMemoryImage()->mHeight <= 0) {
            mError = "the banner's colour strip did not load";
            return;
        }
        mInferno = std::make_unique<InfernoBoard>();
        mInferno->mReprieve = true;
        mInferno->mPointMultiplier = 7;
        mInferno->RenderMultiplierBanner();
        if (mInferno->mBannerImage == nullptr || mInferno->mBannerImage->GetPixelCount() != kBannerPixels)
            mError = "the banner is not 850 x 70 pixels at art 1200";
    }
    ~Scene() { mInferno.reset(); }

    // Pixels the text covers: a banner of clear pixels would mean no text.
    int TextPixels() const
    {
        const std::uint32_t* bits = mInferno->mBannerImage->GetBits();
        int count = 0;
        for (std::size_t i = 0; i < mInferno->mBannerImage->GetPixelCount(); ++i)
            count += (bits[i] >> 24) != 0 ? 1 : 0;
        return count;
    }

    std::unique_ptr<InfernoBoard> mInferno;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

const bool kRendererNamed = Bench::NameRenderer(GetScene().mGL);

// Seconds per pass over the frame's seconds.
void CountShare(benchmark::State& state)
{
    state.counters["share_of_16ms_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kFrameSeconds,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_RenderMultiplierBanner(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.mError.empty()) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    for (auto _ : state) {
        // The strip scrolls with the updates, as in a reprieve.
        ++scene.mInferno->mUpdateCount;
        scene.mInferno->RenderMultiplierBanner();
        benchmark::DoNotOptimize(scene.mInferno->mBannerImage->GetBits());
    }
    CountShare(state);
    state.counters["text_pixels"] = scene.TextPixels();
}
BENCHMARK(BM_RenderMultiplierBanner)->Unit(benchmark::kMillisecond);

void BM_MultiplierBannerSentAndDrawn(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.mError.empty()) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    DeviceImage* screen = scene.mGL.mDriver->GetScreenImage();
    const auto frame = [&scene, screen] {
        ++scene.mInferno->mUpdateCount;
        scene.mInferno->RenderMultiplierBanner();
        {
            Graphics g(screen);
            g.DrawImage(scene.mInferno->mBannerImage.get(), 375, 400);
        }
        // Sends the batched draw and waits for it, so the time is the
        // work's and not its queueing.
        scene.mGL.mDriver->GetRenderDevice3D()->Flush(2);
        glFinish();
    };
    // The first frame makes the banner's texture, which a reprieve does
    // once; left in, it would set the iteration count of every repetition.
    frame();
    for (auto _ : state)
        frame();
    CountShare(state);
}
BENCHMARK(BM_MultiplierBannerSentAndDrawn)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
