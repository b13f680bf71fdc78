// Sprite blits through Graphics onto the OpenGL device's screen image:
// 10,000 blits a frame, all from one atlas (one texture, batched) and
// alternating between two textures (a texture switch per blit). Needs a
// display (run under xvfb-run); the renderer is named in the context.

#include "GLBenchSupport.h"

#include "foundation/Color.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdint>
#include <memory>
#include <string>

namespace {

using namespace Gliv;

// Two benchmarks share one lazily built scene, which holds the window, the driver and the sprite
// images. Each passes a picker to the common frame loop, which asks it for an image and source
// rectangle per blit, draws through a Graphics on the screen image, then redraws. Both use the
// same positions and sprite size, so the results differ by how the textures are chosen.
constexpr int kScreenWidth = 800;
constexpr int kScreenHeight = 600;
constexpr int kBlitsPerFrame = 10000;
constexpr int kSpriteSize = 32;
constexpr int kAtlasCels = 8;

using Bench::BenchGraphicsApp;
using Bench::GLBenchWindow;

std::unique_ptr<DeviceImage> MakeSprites(int cels, std::uint32_t tint)
{
    auto image = std::make_unique<DeviceImage>();
    image->Create(kSpriteSize * cels, kSpriteSize);
    std::uint32_t* bits = image->GetBits();
    for (int y = 0; y < kSpriteSize; ++y)
        for (int x = 0; x < kSpriteSize * cels; ++x) {
            const int dx = x % kSpriteSize - kSpriteSize / 2;
            const int dy = y - kSpriteSize / 2;
            // Opaque within 14 pixels of the cel's centre and a quarter opaque outside, so each
            // sprite has both solid and blended pixels.
            const std::uint32_t alpha = dx * dx + dy * dy < 14 * 14 ? 0xFF000000u : 0x40000000u;
            bits[y * kSpriteSize * cels + x] = alpha | (tint ^ static_cast<std::uint32_t>(x * 0x010203));
        }
    image->BitsChanged();
    return image;
}

// One window, context and driver for the whole run.
struct Scene {
    BenchGraphicsApp mApp;
    GLBenchWindow mGL{"gl_blits", kScreenWidth, kScreenHeight, mApp};
    std::unique_ptr<DeviceImage> mAtlas;
    std::unique_ptr<DeviceImage> mFirst;
    std::unique_ptr<DeviceImage> mSecond;

    Scene()
    {
        // Without a driver the images stay null; RunFrames checks the driver before it calls a
        // picker.
        if (!mGL.mDriver)
            return;
        mAtlas = MakeSprites(kAtlasCels, 0x00204080);
        mFirst = MakeSprites(1, 0x00FF0000);
        mSecond = MakeSprites(1, 0x0000FF00);
    }

    ~Scene()
    {
        // The images must go before the driver is released, and mGL itself is destroyed only after
        // this body.
        mAtlas.reset();
        mFirst.reset();
        mSecond.reset();
        mGL.ReleaseDriver();
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

// This initializer makes the first GetScene call, so the window exists before any benchmark is
// timed.
const bool kRendererNamed = Bench::NameRenderer(GetScene().mGL);

template <typename PickSprite>
void RunFrames(benchmark::State& state, PickSprite pick)
{
    Scene& scene = GetScene();
    if (!scene.mGL.mDriver) {
        state.SkipWithError("no OpenGL context (run under xvfb-run)");
        return;
    }
    DeviceImage* screen = scene.mGL.mDriver->GetScreenImage();
    for (auto _ : state) {
        {
            // The inner scope ends the Graphics before Redraw runs.
            Graphics g(screen);
            for (int i = 0; i < kBlitsPerFrame; ++i) {
                TRect<int> src;
                DeviceImage* image = pick(i, &src);
                // The remainders keep the whole sprite on screen: i = 100 gives x = 3700 % 768 =
                // 628 and y = 5300 % 568 = 188.
                g.DrawImage(image, (i * 37) % (kScreenWidth - kSpriteSize), (i * 53) % (kScreenHeight - kSpriteSize),
                            src);
            }
        }
        scene.mGL.mDriver->Redraw(nullptr);
    }
    // 100 frames in 2 seconds would report 500,000 draws per second.
    state.counters["draws_per_second"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kBlitsPerFrame, benchmark::Counter::kIsRate);
}

void BM_BlitsFromOneAtlas(benchmark::State& state)
{
    RunFrames(state, [](int i, TRect<int>* src) {
        *src = TRect<int>((i % kAtlasCels) * kSpriteSize, 0, kSpriteSize, kSpriteSize);
        return GetScene().mAtlas.get();
    });
}
BENCHMARK(BM_BlitsFromOneAtlas)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BlitsFromAlternatingTextures(benchmark::State& state)
{
    RunFrames(state, [](int i, TRect<int>* src) {
        *src = TRect<int>(0, 0, kSpriteSize, kSpriteSize);
        // Odd blits take the second image, so no two consecutive draws share a texture, even
        // across frames.
        return (i & 1) ? GetScene().mSecond.get() : GetScene().mFirst.get();
    });
}
BENCHMARK(BM_BlitsFromAlternatingTextures)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
