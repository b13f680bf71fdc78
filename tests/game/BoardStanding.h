#pragma once

// Where a game stands, as a text two boards can be compared by: what a game
// saved and taken up again must give back.

#include "foundation/Buffer.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"

#include <sstream>
#include <string>

namespace Gliv::Testing {

// Where the game stands: each gem's id, colour, flags, place and fall,
// the moves in flight, score, level and every statistic.
inline std::string Standing(Board& board) {
    std::ostringstream out;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (const Piece* piece = board.GetPieceAt(row, col))
                out << piece->mId << ":" << static_cast<int>(piece->mColor) << ":" << piece->mFlags << "@"
                    << piece->mX << "," << piece->mY << "v" << piece->mFallVelocity << " ";
            else
                out << ". ";
    out << "\nswaps " << board.mSwapDataVector.size() << " moves " << board.mMoveDataVector.size() << " queued "
        << board.mQueuedMoves.size() << " points " << board.mPoints << " level " << board.mLevel << " level points "
        << board.mLevelPoints << " ended " << board.mGameOverCalled << " stats";
    for (int stat = 0; stat < kBoardStatCount; ++stat)
        out << " " << board.GetStat(stat);
    return out.str();
}

// A buffer's bytes, to compare two saved games by.
inline std::string Bytes(const Buffer& buffer) {
    return std::string(reinterpret_cast<const char*>(buffer.GetDataPtr()), static_cast<size_t>(buffer.GetDataLen()));
}

} // namespace Gliv::Testing
