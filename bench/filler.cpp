// The filler quest's refill at its worst, headless: eight new gems for the
// one free row of a board without moves, with an assist curve that insists
// on a move making a run longer than three; then drops whose every
// arrangement fails (new gems of one colour only), which run the 500 tries
// of a full drop, or the 1000 of the bound when one more gem fits. A tick has
// 10 ms; the fill should stay well inside it.

#include "game/app/OrvoApp.h"
#include "game/board/Piece.h"
#include "game/profile/Profile.h"
#include "game/quest/FillerBoard.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Gliv;

// No run and no move anywhere: colours climb along every row and column.
constexpr const char* kStuck[kBoardRows] = {"01234560", "12345601", "23456012", "34560123",
                                            "45601234", "56012345", "60123456", "01234560"};

struct HeadlessFiller {
    HeadlessFiller() {
        mApp.mProfile = new Profile();
        SeedRandom(3);
        mBoard = std::make_unique<FillerBoard>();
        mBoard->mRand.Seed(3);
        mBoard->mParams = {{"DropPerMove", L"8"},
                           {"AssistCurve", L"b0,1000,0,64,~###         ~~###"},
                           {"Goal", L"CLEAR GEMS"},
                           {"Gems", L"500"}};
        mBoard->Reset();
        mBoard->NewGame();
        for (auto& row : mBoard->mBoard)
            for (Piece*& piece : row) {
                delete piece;
                piece = nullptr;
            }
        for (int row = 1; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                mBoard->CreatePiece(row, col)->mColor = kStuck[row][col] - '0';
        mBoard->mCreatedPieces.clear();
    }

    // The top row empty again, pending gems to come.
    void Clear(int pending) {
        for (Piece*& piece : mBoard->mBoard[0]) {
            delete piece;
            piece = nullptr;
        }
        mBoard->mCreatedPieces.clear();
        mBoard->mPendingGems = pending;
    }

    OrvoApp mApp;
    std::unique_ptr<FillerBoard> mBoard;
};

// Arg 0: the gems of the game; arg 1: one colour only, eight gems (500
// tries); arg 2: one colour only, seven gems with room for the eighth (the
// bound of 1000).
void BM_FillerWorstFill(benchmark::State& state) {
    HeadlessFiller sim;
    const int kind = static_cast<int>(state.range(0));
    if (kind > 0) {
        sim.mBoard->mColorPool = {1, 1};
        sim.mBoard->mUseExtraColors = false;
    }
    for (auto _ : state) {
        state.PauseTiming();
        sim.Clear(kind == 2 ? 7 : 8);
        state.ResumeTiming();
        sim.mBoard->FillInBlanks(true);
        benchmark::DoNotOptimize(sim.mBoard->mBoard[0][0]);
    }
    state.counters["gems"] = sim.mBoard->CountPieces();
}
BENCHMARK(BM_FillerWorstFill)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
