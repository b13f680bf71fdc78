#pragma once

// The body of the saved-game fuzz targets, for any board class: what loads
// must save, load again and settle to the same bytes, then play on; what
// does not load must leave the board empty.

#include "foundation/Buffer.h"
#include "foundation/CurveCacheRecord.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/profile/Profile.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace Gliv::Fuzz {

// The board runs headless, as in the tests: an application without Init.
inline Gliv::OrvoApp& App() {
    static Gliv::OrvoApp* app = [] {
        auto* made = new Gliv::OrvoApp();
        made->mProfile = new Gliv::Profile();
        made->mProfile->mFlags |= 1u << Gliv::FLAG_HINTS_OFF;
        return made;
    }();
    return *app;
}

inline bool IsEmpty(Gliv::Board& board) {
    for (int row = 0; row < Gliv::kBoardRows; ++row)
        for (int col = 0; col < Gliv::kBoardCols; ++col)
            if (board.GetPieceAt(row, col) != nullptr)
                return false;
    return board.mSwapDataVector.empty() && board.mMoveDataVector.empty() && board.mQueuedMoves.empty() &&
           board.mPieceMap.empty() && !board.mIsLoading;
}

template <class BoardT> std::unique_ptr<BoardT> Load(Gliv::Buffer& bytes, bool* loaded) {
    auto board = std::make_unique<BoardT>();
    board->Reset();
    *loaded = board->LoadGameState(bytes, true);
    if (!*loaded && !IsEmpty(*board))
        __builtin_trap();
    return board;
}

// A loaded game saves, and its save loads; from then on the bytes stay the
// same, and the game plays on.
template <class BoardT> void CheckLoaded(BoardT& board) {
    Gliv::Buffer first;
    if (!board.SaveGameState(first))
        __builtin_trap();
    bool loaded = false;
    auto again = Load<BoardT>(first, &loaded);
    if (!loaded)
        __builtin_trap();
    Gliv::Buffer second;
    if (!again->SaveGameState(second))
        __builtin_trap();
    auto third = Load<BoardT>(second, &loaded);
    Gliv::Buffer last;
    if (!loaded || !third->SaveGameState(last) || last.GetDataLen() != second.GetDataLen() ||
        std::memcmp(last.GetDataPtr(), second.GetDataPtr(), static_cast<size_t>(second.GetDataLen())) != 0)
        __builtin_trap();
    for (int tick = 0; tick < 3; ++tick)
        board.DoUpdate();
}


// One input: a saved game of the board class, replay record and curve texts
// included.
// A mode state that loaded saves, that save loads, and it saves to the same
// bytes again; check looks at the board after each load.
template <class BoardT, class Check> void CheckModeStateSavesAlike(BoardT& board, Check check) {
    check(board);
    Gliv::Buffer first;
    if (!board.SaveModeState(first))
        __builtin_trap();
    Gliv::Buffer again;
    again.SetData(first.GetDataPtr(), first.GetDataLen());
    if (!board.LoadModeState(again))
        __builtin_trap();
    check(board);
    Gliv::Buffer second;
    if (!board.SaveModeState(second) || second.GetDataLen() != first.GetDataLen() ||
        std::memcmp(second.GetDataPtr(), first.GetDataPtr(), static_cast<size_t>(first.GetDataLen())) != 0)
        __builtin_trap();
}

template <class BoardT> int FuzzBoardSave(const uint8_t* data, size_t size) {
    App();
    Gliv::Buffer input;
    input.SetData(data, static_cast<int>(size));
    {
        bool loaded = false;
        auto board = Load<BoardT>(input, &loaded);
        if (loaded) {
            Gliv::Buffer replayStart = board->mRecordedReplay.mSaveBuffer;
            CheckLoaded(*board);
            if (replayStart.GetDataLen() > 0) {
                auto replay = Load<BoardT>(replayStart, &loaded);
                if (loaded)
                    CheckLoaded(*replay);
            }
        }
    }
    // Curve texts from the input would otherwise pile up in the cache.
    Gliv::ClearCurveCacheForTesting();
    return 0;
}

} // namespace Gliv::Fuzz
