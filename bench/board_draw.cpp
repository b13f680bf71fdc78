// One frame of a board in a cascade at 1600 x 1200 through the OpenGL device:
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

namespace {

using namespace Gliv;

constexpr int kScreenWidth = 1600;
constexpr int kScreenHeight = 1200;

struct Scene : Bench::GameBenchScene {
    Scene() : GameBenchScene("board_draw", kScreenWidth, kScreenHeight, 7) {}

    // Clears the lower half of the board so that the gems above fall and
    // new ones drop in, with the effects of their landing.
    void StartCascade()
    {
        for (int row = kBoardRows / 2; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (Piece* piece = mBoard->GetPieceAt(row, col))
                    mBoard->DestroyPiece(piece);
        mBoard->DoUpdate();
    }
};

Scene& GetScene()
{
    static Scene scene;
    return scene;
}

const bool kRendererNamed = Bench::NameRenderer(GetScene().mGL);

void BM_BoardFrameInCascade(benchmark::State& state)
{
    Scene& scene = GetScene();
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
BENCHMARK(BM_BoardFrameInCascade)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
