#include "foundation/Buffer.h"
#include "foundation/CurveCacheRecord.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/modes/SpeedBoard.h"
#include "game/profile/Profile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// The board runs headless, as in the tests: an application without Init.
Gliv::OrvoApp& App() {
    static Gliv::OrvoApp* app = [] {
        auto* made = new Gliv::OrvoApp();
        made->mProfile = new Gliv::Profile();
        made->mProfile->mFlags |= 1u << Gliv::FLAG_HINTS_OFF;
        return made;
    }();
    return *app;
}

bool IsEmpty(Gliv::SpeedBoard& board) {
    for (int row = 0; row < Gliv::kBoardRows; ++row)
        for (int col = 0; col < Gliv::kBoardCols; ++col)
            if (board.GetPieceAt(row, col) != nullptr)
                return false;
    return board.mSwapDataVector.empty() && board.mMoveDataVector.empty() && board.mQueuedMoves.empty() &&
           board.mPieceMap.empty() && !board.mIsLoading;
}

std::unique_ptr<Gliv::SpeedBoard> Load(Gliv::Buffer& bytes, bool* loaded) {
    auto board = std::make_unique<Gliv::SpeedBoard>();
    board->Reset();
    *loaded = board->LoadGameState(bytes, true);
    if (!*loaded && !IsEmpty(*board))
        __builtin_trap();
    return board;
}

// A loaded game saves, and its save loads; from then on the bytes stay the
// same, and the game plays on.
void CheckLoaded(Gliv::Board& board) {
    Gliv::Buffer first;
    if (!board.SaveGameState(first))
        __builtin_trap();
    bool loaded = false;
    auto again = Load(first, &loaded);
    if (!loaded)
        __builtin_trap();
    Gliv::Buffer second;
    if (!again->SaveGameState(second))
        __builtin_trap();
    auto third = Load(second, &loaded);
    Gliv::Buffer last;
    if (!loaded || !third->SaveGameState(last) || last.GetDataLen() != second.GetDataLen() ||
        std::memcmp(last.GetDataPtr(), second.GetDataPtr(), static_cast<size_t>(second.GetDataLen())) != 0)
        __builtin_trap();
    for (int tick = 0; tick < 3; ++tick)
        board.DoUpdate();
}

} // namespace

// The input is a saved Lightning game: the board, its replay record and the
// mode's own state (clock, rounds, stored seconds, curves).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    App();
    Gliv::Buffer input;
    input.SetData(data, static_cast<int>(size));
    {
        bool loaded = false;
        auto board = Load(input, &loaded);
        if (loaded) {
            Gliv::Buffer replayStart = board->mRecordedReplay.mSaveBuffer;
            CheckLoaded(*board);
            if (replayStart.GetDataLen() > 0) {
                auto replay = Load(replayStart, &loaded);
                if (loaded)
                    CheckLoaded(*replay);
            }
        }
    }
    // Curve texts from the input would otherwise pile up in the cache.
    Gliv::ClearCurveCacheForTesting();
    return 0;
}
