// One frame of a board in a cascade through the OpenGL device, at 1024 x 768
// (the 768-line art) and at 1600 x 1200 (the 1200-line art):
// the frame, the checkerboard, every gem with its shadow and glows, the side
// panel, the effects layers and the overlay. The goal is 60 frames a second
// (16.7 ms). Needs a display (run under xvfb-run) and the built data folder
// beside the program (build/<preset>/game/data); the renderer is named in the
// context.

#include "GameBenchSupport.h"

#include "game/board/Piece.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetContainer.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Gliv;

struct Scene : Bench::GameBenchScene {
    Scene(int width, int height) : GameBenchScene("board_draw", width, height, 7) {}
};

// One window at a time: the scene of the other size closes first.
Scene& GetScene(int width, int height)
{
    static std::unique_ptr<Scene> scene;
    static int sceneHeight = 0;
    if (!scene || sceneHeight != height) {
        scene.reset();
        scene = std::make_unique<Scene>(width, height);
        sceneHeight = height;
    }
    return *scene;
}

const bool kRendererNamed = Bench::NameRenderer(GetScene(1024, 768).mGL);

void BM_BoardFrameInCascade(benchmark::State& state)
{
    Scene& scene = GetScene(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    if (!scene.mError.empty()) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    DeviceImage* screen = scene.mGL.mDriver->GetScreenImage();
    int ticks = 0;
    for (auto _ : state) {
        // Keep the board moving: a new cascade whenever it has come to rest.
        state.PauseTiming();
        if (ticks++ % 200 == 0 || scene.mBoard->IsBoardStill())
            scene.StartCascade();
        scene.mBoard->DoUpdate();
        state.ResumeTiming();
        {
            Graphics g(screen);
            ModalFlags flags;
            flags.mAboveFlags = kFlagDraw;
            flags.mBelowFlags = kFlagDraw;
            scene.mBoard->DrawAll(&flags, &g);
            scene.mBoard->DrawOverlay(&g, 1);
        }
        scene.Present();
    }
    Bench::CountFrames(state);
}
BENCHMARK(BM_BoardFrameInCascade)
    ->Args({1024, 768})
    ->Args({1600, 1200})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
