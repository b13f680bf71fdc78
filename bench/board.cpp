// The board's hot paths, headless: one tick of a board at rest, one tick while
// gems fall and cascade, the search for a possible move, a fresh deal, and a
// tick while lightning storms run.
// A tick has 10 ms; these should stay far below 1 % of it.

#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/LightningStorm.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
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

// Three storms (two star gems and a supernova) and a hypercube's storm at once
// on a full board: one tick with the effects layer the storms fill, and the
// storms' own step within it. The board is laid out again every 60 ticks,
// before any storm ends.
struct StormedBoard {
    explicit StormedBoard(unsigned seed) : mSim(seed) { LayOut(); }

    void LayOut() {
        Board& board = *mSim.mBoard;
        board.Reset();
        // The sparks of the last round go with it.
        board.mPreFXManager->Clear();
        board.mPostFXManager->Clear();
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                board.CreatePiece(row, col)->mColor = (row * 3 + col) % kGemColorCount;
        const int star = 1 << PIECEFLAG_STAR;
        const struct {
            int row, col, flags, kind;
        } sources[] = {
            {1, 1, star, kStormStar},
            {6, 2, star, kStormStar},
            {3, 5, star | 1 << PIECEFLAG_FLAME, kStormStar},
            {5, 6, 1 << PIECEFLAG_HYPERCUBE, kStormHypercube},
        };
        for (const auto& source : sources) {
            Piece* gem = board.GetPieceAt(source.row, source.col);
            gem->mFlags = source.flags;
            auto* storm = new LightningStorm(&board, gem, source.kind);
            if (source.kind == kStormHypercube)
                storm->mTargetColor = 2;
            board.mLightningStorms.push_back(storm);
        }
        mTicks = 0;
    }

    void Next(benchmark::State& state) {
        if (++mTicks < 60)
            return;
        state.PauseTiming();
        LayOut();
        state.ResumeTiming();
    }

    HeadlessBoard mSim;
    int mTicks = 0;
};

void BM_TickWithStorms(benchmark::State& state) {
    StormedBoard stormed(19);
    for (auto _ : state) {
        stormed.mSim.mBoard->DoUpdate();
        stormed.mSim.mBoard->mPostFXManager->Update();
        stormed.Next(state);
    }
}
BENCHMARK(BM_TickWithStorms);

void BM_StormStep(benchmark::State& state) {
    StormedBoard stormed(23);
    for (auto _ : state) {
        stormed.mSim.mBoard->UpdateLightningStorms();
        stormed.Next(state);
    }
}
BENCHMARK(BM_StormStep);

} // namespace
