#pragma once

// A snapshot of the board's gem colours, on which the move search, the refill
// and the run tests look for lines of three without touching the pieces.

#include "game/board/BoardTypes.h"

namespace Gliv {

class Board;

struct ColorGrid {
    // -1 for an empty cell or a gem without colour; never part of a run.
    int mColor[kBoardRows][kBoardCols];

    explicit ColorGrid(Board& board);

    int At(int row, int col) const {
        if (row < 0 || row >= kBoardRows || col < 0 || col >= kBoardCols)
            return -1;
        return mColor[row][col];
    }
    // Length of the line of the cell's colour through the cell, along a row
    // (horizontal) or a column; 0 for a cell without colour.
    int RunThrough(int row, int col, bool horizontal) const;
    // Whether a line of three or more of one colour lies anywhere.
    bool HasRun() const;
};

} // namespace Gliv
