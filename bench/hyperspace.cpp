// Frames of the 3D level transition at 1600 x 1200 through the OpenGL device:
// the gem pass alone (the gems rising off the board: 64 gem models, two passes
// each) and a whole frame of the flight down the tube (tube, cap, board
// model and gems). The goal is 60 frames a second (16.7 ms). Needs a display
// (run under xvfb-run) and the built data folder beside the program; the
// renderer is named in the context.

#include "GameBenchSupport.h"

#include "game/effects/HyperspaceUltra.h"
#include "graphics/Graphics.h"
#include "widgets/WidgetContainer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace Gliv;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;

struct Scene : Bench::GameBenchScene {
    Scene() : GameBenchScene("hyperspace", kScreenWidth, kScreenHeight, 7)
    {
        if (!mError.empty())
            return;
        if (!mApp->LoadHyperspaceMeshes() || !mApp->LoadHyperspaceAnims())
            mError = "the hyperspace models or flights do not load";
    }

    // A flight over the board, run until it reaches the phase and frame.
    HyperspaceUltra* FlyTo(int phase, int frame)
    {
        delete mBoard->mHyperspace;
        auto* flight = new HyperspaceUltra(mBoard.get(), mApp->mHyperspaceAnims[0]);
        flight->Resize(-160, 0, 1920, 1200);
        mBoard->mHyperspace = flight;
        for (int i = 0; i < 3000 && (flight->mPhase < phase || flight->GetFrame() < frame); ++i)
            flight->Update();
        return flight;
    }

    void DrawFrame(HyperspaceUltra* flight, bool withBoard)
    {
        Graphics g(mGL.mDriver->GetScreenImage());
        if (withBoard) {
            ModalFlags flags;
            flags.mAboveFlags = kFlagDraw;
            flags.mBelowFlags = kFlagDraw;
            mBoard->DrawAll(&flags, &g);
        }
        g.Translate(flight->mX, flight->mY);
        flight->Draw(&g);
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

const bool kRendererNamed = Bench::NameRenderer(GetScene().mGL);

void RunFrames(benchmark::State& state, int phase, int frame, bool withBoard)
{
    Scene& scene = GetScene();
    if (!scene.mError.empty()) {
        state.SkipWithError(scene.mError.c_str());
        return;
    }
    HyperspaceUltra* flight = scene.FlyTo(phase, frame);
    for (auto _ : state) {
        scene.DrawFrame(flight, withBoard);
        scene.Present();
    }
    Bench::CountFrames(state);
}

void BM_HyperspaceGemPass(benchmark::State& state) { RunFrames(state, HyperspaceUltra::Phase_GemsIn, 0, false); }
BENCHMARK(BM_HyperspaceGemPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HyperspaceFlightFrame(benchmark::State& state) { RunFrames(state, HyperspaceUltra::Phase_Flight, 150, true); }
BENCHMARK(BM_HyperspaceFlightFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
