#pragma once

// A board's gems as one line of text, row by row: a digit for each gem's
// colour, '.' for an empty cell. Two boards stand alike when their lines do.

#include "game/board/Board.h"
#include "game/board/Piece.h"

#include <string>

namespace Gliv::Testing {

inline std::string BoardColours(Board& board)
{
    std::string text;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const Piece* piece = board.GetPieceAt(row, col);
            text += piece == nullptr ? '.' : static_cast<char>('0' + piece->mColor);
        }
    return text;
}

} // namespace Gliv::Testing
