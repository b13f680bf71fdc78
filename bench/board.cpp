// The board's hot paths, headless: one tick of a board at rest, one tick while
// gems fall and cascade, the search for a possible move, and a fresh deal.
// A tick has 10 ms; these should stay far below 1 % of it.

#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/profile/Profile.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

using namespace Gliv;

// An application and a dealt board that has come to rest.
struct HeadlessBoard {
    explicit HeadlessBoard(unsigned seed) {
        mApp.mProfile = new Profile();
        SeedRandom(seed);
        mBoard = std::make_unique<Board>();
        mBoard->mRand.Seed(seed);
        Deal();
    }

    void Deal() {
        mBoard->Reset();
        mBoard->FillInBlanks(false);
        Settle();
    }

    void Settle() {
        for (int tick = 0; tick < 2000 && !mBoard->IsBoardStill(); ++tick)
            mBoard->DoUpdate();
    }

    // Clears the three bottom rows, so the gems above fall and new ones drop.
    void OpenBottomRows() {
        for (int row = kBoardRows - 3; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                if (Piece* piece = mBoard->GetPieceAt(row, col))
                    mBoard->RemovePiece(piece);
    }

    OrvoApp mApp;
    std::unique_ptr<Board> mBoard;
};

void BM_TickAtRest(benchmark::State& state) {
    HeadlessBoard sim(7);
    for (auto _ : state) {
        sim.mBoard->DoUpdate();
        // The idle board offers a hint after a while; keep it idle-fresh.
        sim.mBoard->mIdleTicks = 0;
    }
}
BENCHMARK(BM_TickAtRest);

void BM_TickInCascade(benchmark::State& state) {
    HeadlessBoard sim(11);
    for (auto _ : state) {
        if (sim.mBoard->IsBoardStill()) {
            state.PauseTiming();
            sim.OpenBottomRows();
            state.ResumeTiming();
        }
        sim.mBoard->DoUpdate();
    }
}
BENCHMARK(BM_TickInCascade);

void BM_FindMove(benchmark::State& state) {
    HeadlessBoard sim(13);
    int move[4] = {};
    for (auto _ : state)
        benchmark::DoNotOptimize(sim.mBoard->FindMove(move, 0, true, true, nullptr, false));
}
BENCHMARK(BM_FindMove);

void BM_NewDeal(benchmark::State& state) {
    HeadlessBoard sim(17);
    for (auto _ : state) {
        sim.mBoard->Reset();
        sim.mBoard->FillInBlanks(false);
    }
}
BENCHMARK(BM_NewDeal);

} // namespace
