// The gilding of a whole board at once: all 64 cells of a gold-lines quest
// turning together at art height 1200, each repainted pixel by pixel and
// drawn with its flash through the OpenGL device. A frame of the game is
// 10 ms of updates; the draw of all 64 must fit well inside it. The repaint
// alone is measured too. Needs a display (run under xvfb-run) and the built
// data folder beside the program (build/<preset>/game/data).

#include "GameBenchSupport.h"

#include "game/effects/EffectsManager.h"
#include "game/effects/GoldifyEffect.h"
#include "graphics/Graphics.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace Gliv;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;
// Ticks into the change at which every cell has pixels still turning.
constexpr int kFirstTick = 5;
constexpr int kTickSpan = 35;

struct Scene : Bench::GameBenchScene {
    Scene() : GameBenchScene("goldify", kScreenWidth, kScreenHeight, 7)
    {
        if (!mError.empty())
            return;
        std::srand(17);
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                auto* effect = new GoldifyEffect(1);
                mEffects.AddEffect(effect);
                effect->mX = static_cast<float>(mBoard->GetBoardX() + kCellSize * col + 2);
                effect->mY = static_cast<float>(mBoard->GetBoardY() + kCellSize * row + 2);
                effect->Init();
                mCells.push_back(effect);
            }
        if (mCells.front()->mDeleteMe)
            mError = "the cell pictures did not load";
    }

    ~Scene() { mEffects.Clear(); }

    // Moves the manager's clock along the change, never to the end of the flash.
    void Step(int iteration) { mEffects.mUpdateCnt = mCells.front()->mStartTick + kFirstTick + iteration % kTickSpan; }

    EffectsManager mEffects;
    std::vector<GoldifyEffect*> mCells;
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

const bool kRendererNamed = Bench::NameRenderer(GetScene().mGL);

void BM_GoldifyDraw64Cells(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.mError.empty()) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    DeviceImage* screen = scene.mGL.mDriver->GetScreenImage();
    int iteration = 0;
    for (auto _ : state) {
        scene.Step(iteration++);
        {
            Graphics g(screen);
            for (GoldifyEffect* cell : scene.mCells)
                cell->Draw(&g);
        }
        scene.Present();
    }
    state.counters["share_of_10ms_frame"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 10.0 / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GoldifyDraw64Cells)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GoldifyRepaint64Cells(benchmark::State& state)
{
    Scene& scene = GetScene();
    if (!scene.mError.empty()) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    int iteration = 0;
    for (auto _ : state) {
        scene.Step(iteration++);
        for (GoldifyEffect* cell : scene.mCells)
            benchmark::DoNotOptimize(cell->Repaint());
    }
}
BENCHMARK(BM_GoldifyRepaint64Cells)->Unit(benchmark::kMillisecond);

} // namespace
