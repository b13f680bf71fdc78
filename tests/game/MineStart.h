#pragma once

// A Diamond Mine board started as the quest factory starts one: its
// parameters (a dig against a 90-second clock unless given others), the
// hints off, reset and a new game. A secret board is the secret menu's mode.

#include "game/board/Piece.h"
#include "game/modes/DigBoard.h"
#include "game/quest/DigGoal.h"
#include "game/profile/Profile.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>

namespace Gliv::Testing {

inline void StartMine(DigBoard& board, bool secret,
                      std::map<std::string, std::wstring> params = {{"Goal", L"DIG"}, {"Time", L"90"}}) {
    board.mSecretMode = secret;
    board.mParams = std::move(params);
    board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
    board.Reset();
    board.NewGame();
}

// Digs out every tile of the upper rows, as a player's clears would, so
// that the mine scrolls as soon as its board is still. False when a tile
// there has no record in the goal.
inline bool DigOutTopRows(DigBoard& board) {
    DigGoal* goal = board.GetDigGoal();
    bool known = true;
    for (int row = 0; row < DigGoal::kTopRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = board.GetPieceAt(row, col);
            if (piece == nullptr || !piece->IsFlagSet(PIECEFLAG_DIG_TILE))
                continue;
            auto tile = goal->mTiles.find(piece->mId);
            if (tile == goal->mTiles.end()) {
                known = false;
            } else {
                tile->second.mKind = DigGoal::kKindDirt;
                tile->second.mValue = 1;
            }
            std::erase(goal->mHypercubeTileIds, piece->mId);
            board.RemovePiece(piece);
        }
    return known;
}

} // namespace Gliv::Testing
