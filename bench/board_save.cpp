// Saving the board's state, which the board does before every swap for its
// undo snapshot, and reading it back, which loading and replays do. The floor
// is a plain copy of the same bytes.

#include "foundation/Buffer.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/profile/Profile.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace Gliv;

// A game some way in: gems moved, matched and refilled, curves running.
struct GameInPlay {
    GameInPlay() {
        mApp.mProfile = new Profile();
        mApp.mProfile->mFlags |= 1u << FLAG_HINTS_OFF;
        mBoard = std::make_unique<Board>();
        mBoard->mRand.Seed(11);
        mBoard->Reset();
        mBoard->NewGame();
        for (int tick = 0; tick < 600; ++tick) {
            int move[4];
            if (tick % 25 == 0 && mBoard->FindSets() && mBoard->FindMove(move, 0, true, true, nullptr, false))
                mBoard->QueueSwap(mBoard->GetPieceAt(move[0], move[1]), move[2], move[3], false, true, false);
            mBoard->DoUpdate();
        }
    }

    OrvoApp mApp;
    std::unique_ptr<Board> mBoard;
};

void BM_SaveGameState(benchmark::State& state) {
    GameInPlay game;
    Buffer buffer;
    for (auto _ : state) {
        if (!game.mBoard->SaveGameState(buffer))
            state.SkipWithError("the board would not save");
        benchmark::DoNotOptimize(buffer.GetDataPtr());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * buffer.GetDataLen());
}
BENCHMARK(BM_SaveGameState);

void BM_LoadGameState(benchmark::State& state) {
    GameInPlay game;
    Buffer saved;
    game.mBoard->SaveGameState(saved);
    Board board;
    board.Reset();
    for (auto _ : state) {
        if (!board.LoadGameState(saved, true))
            state.SkipWithError("the save would not load");
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * saved.GetDataLen());
}
BENCHMARK(BM_LoadGameState);

void BM_CopySameBytes(benchmark::State& state) {
    GameInPlay game;
    Buffer saved;
    game.mBoard->SaveGameState(saved);
    std::vector<unsigned char> copy(static_cast<size_t>(saved.GetDataLen()));
    for (auto _ : state) {
        std::memcpy(copy.data(), saved.GetDataPtr(), copy.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * saved.GetDataLen());
}
BENCHMARK(BM_CopySameBytes);

} // namespace
