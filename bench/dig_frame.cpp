// One frame of the Diamond Mine at 1600 x 1200 through the OpenGL device
// while the board scrolls down and treasure flies to the pile: the shaft,
// the tiles with their walls and grass, the gems, the instruments, the chest
// with the pile and the units in flight. The goal is 60 frames a second
// (16.7 ms). Needs a display (run under xvfb-run; LIBGL_ALWAYS_SOFTWARE=1 for
// the software renderer) and the built data folder beside the program
// (build/<preset>/game/data); the renderer is named in the context.

#include "GameBenchSupport.h"

#include "game/board/Piece.h"
#include "game/modes/DigBoard.h"
#include "game/quest/DigBackground.h"
#include "game/quest/DigGoal.h"
#include "game/quest/GoldCollectEffect.h"
#include "graphics/Graphics.h"
#include "tools/boardsim/BoardSim.h"
#include "widgets/WidgetContainer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

using namespace Gliv;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;
constexpr int kUnitsInFlight = 30;

struct Scene : Bench::GameBenchScene {
    Scene() : GameBenchScene("dig_frame", kScreenWidth, kScreenHeight, 7)
    {
        if (!mError.empty())
            return;
        mGoal = StartMine(kScreenWidth, kScreenHeight);
    }

    // Gold and diamonds from the lower rows on their way to the pile.
    void TopUpUnits()
    {
        int unit = 0;
        while (static_cast<int>(mGoal->mCollectEffects.size()) < kUnitsInFlight) {
            DigGoal::TileData tile;
            tile.mValue = 1 + unit % 5;
            auto* effect = new GoldCollectEffect(mGoal, tile);
            effect->mStartX = mGoal->GetBoardX() + 128 * (unit % kBoardCols) + 64;
            effect->mStartY = mGoal->GetBoardY() + 128 * (6 + unit % 2) + 64;
            const TPoint<int> landing = mGoal->GetPileLandingPoint(40, 40, false);
            effect->mTargetX = landing.mX;
            effect->mTargetY = landing.mY;
            effect->mValue = 100;
            effect->mDelayFraction = static_cast<float>(unit % 10) / 20.0f;
            effect->Start();
            mGoal->mCollectEffects.push_back(effect);
            ++unit;
        }
    }

    DigGoal* mGoal = nullptr;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

const bool kRendererNamed = Bench::NameRenderer(GetScene().mGL);

void BM_MineFrameScrollingWithUnitsInFlight(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.mError.empty()) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    DeviceImage* screen = scene.mGL.mDriver->GetScreenImage();
    auto frame = [&] {
        Graphics g(screen);
        ModalFlags flags;
        flags.mAboveFlags = kFlagDraw;
        flags.mBelowFlags = kFlagDraw;
        scene.mBoard->DrawAll(&flags, &g);
        scene.mBoard->DrawOverlay(&g, 1);
    };
    // The first frames make the textures; they are not the frame's own work.
    for (int warm = 0; warm < 3; ++warm) {
        frame();
        scene.Present();
    }
    int scrollingFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (!scene.mGoal->IsScrolling() && scene.mBoard->IsBoardStill())
            scene.StartMineScroll(scene.mGoal);
        scene.TopUpUnits();
        scene.mBoard->Update();
        scrollingFrames += scene.mGoal->IsScrolling() ? 1 : 0;
        state.ResumeTiming();
        frame();
        scene.Present();
    }
    Bench::CountFrames(state);
    state.counters["scrolling_share"] =
        static_cast<double>(scrollingFrames) / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
}
BENCHMARK(BM_MineFrameScrollingWithUnitsInFlight)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
