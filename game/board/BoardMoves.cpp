// The board's view of the moves in play: whether a swap that makes a run
// exists, whether the board is ready for one, and the hint that shows one.

#include "game/board/Board.h"
#include "game/board/ColorGrid.h"
#include "game/board/Piece.h"

#include <algorithm>
#include <utility>

namespace Gliv {

namespace {

constexpr int kHintButtonTicks = 250;
// Rises to full brightness and fades back over a second.
const char* const kHintFlashCurve = "b+0,1,0.01,1,####     $~###    }####";
const char* const kHintArrowCurve = "b+0,1,0.01,1,####     $~###    }####";

// A gem the move search may swap: present, free to move and not held fast.
bool CanMoveInSearch(const Piece* piece) {
    return piece != nullptr && piece->mCanMove && !piece->IsFlagSet(PIECEFLAG_HELD) &&
           !piece->IsFlagSet(PIECEFLAG_DARK_ROCK);
}

} // namespace

ColorGrid::ColorGrid(Board& board) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const Piece* piece = board.mBoard[row][col];
            mColor[row][col] = piece != nullptr ? piece->mColor : -1;
        }
}

int ColorGrid::RunThrough(int row, int col, bool horizontal) const {
    const int color = At(row, col);
    if (color < 0)
        return 0;
    const int dr = horizontal ? 0 : 1;
    const int dc = horizontal ? 1 : 0;
    int length = 1;
    for (int r = row + dr, c = col + dc; At(r, c) == color; r += dr, c += dc)
        ++length;
    for (int r = row - dr, c = col - dc; At(r, c) == color; r -= dr, c -= dc)
        ++length;
    return length;
}

bool ColorGrid::HasRun() const {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const int color = mColor[row][col];
            if (color < 0)
                continue;
            if (col + 2 < kBoardCols && mColor[row][col + 1] == color && mColor[row][col + 2] == color)
                return true;
            if (row + 2 < kBoardRows && mColor[row + 1][col] == color && mColor[row + 2][col] == color)
                return true;
        }
    return false;
}

// move receives row, column, target row and target column of the found swap.
// start skips that many moves in scan order (row by row from the top, each
// cell with its right neighbour, then the one below), so the moves can be
// walked one after another. rows and cols choose swaps along a row and along
// a column; through limits the search to swaps of that gem. With specialOnly
// only a swap whose run is four or longer, or which crosses a row run and a
// column run of three, counts.
bool Board::FindMove(int* move, int start, int rows, int cols, Piece* through, bool specialOnly) {
    ColorGrid grid(*this);
    int skip = std::max(start, 0);
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = mBoard[row][col];
            if (!CanMoveInSearch(piece))
                continue;
            for (int dir = 0; dir < 2; ++dir) {
                if ((dir == 0 && !rows) || (dir == 1 && !cols))
                    continue;
                const int row2 = row + dir;
                const int col2 = col + 1 - dir;
                if (row2 >= kBoardRows || col2 >= kBoardCols)
                    continue;
                Piece* other = mBoard[row2][col2];
                if (!CanMoveInSearch(other))
                    continue;
                if (through != nullptr && piece != through && other != through)
                    continue;
                bool found = false;
                if (piece->IsFlagSet(PIECEFLAG_HYPERCUBE) || other->IsFlagSet(PIECEFLAG_HYPERCUBE)) {
                    // A hypercube fires on whatever it is swapped with.
                    found = !specialOnly;
                } else if (grid.mColor[row][col] >= 0 && grid.mColor[row2][col2] >= 0 &&
                           grid.mColor[row][col] != grid.mColor[row2][col2]) {
                    std::swap(grid.mColor[row][col], grid.mColor[row2][col2]);
                    for (const auto& [r, c] : {std::pair{row, col}, std::pair{row2, col2}}) {
                        const int across = grid.RunThrough(r, c, true);
                        const int down = grid.RunThrough(r, c, false);
                        if (specialOnly ? (across >= 4 || down >= 4 || (across >= 3 && down >= 3))
                                        : (across >= 3 || down >= 3))
                            found = true;
                    }
                    std::swap(grid.mColor[row][col], grid.mColor[row2][col2]);
                }
                if (!found)
                    continue;
                if (skip > 0) {
                    --skip;
                    continue;
                }
                if (move != nullptr) {
                    move[0] = row;
                    move[1] = col;
                    move[2] = row2;
                    move[3] = col2;
                }
                return true;
            }
        }
    return false;
}

// The refill's last word on a colouring: a multiplier gem dropped in this
// tick may not land in a run, where it would be spent before it was seen.
bool Board::HasSets() {
    ColorGrid grid(*this);
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const Piece* piece = mBoard[row][col];
            if (piece == nullptr || !piece->IsFlagSet(PIECEFLAG_MULTIPLIER) || piece->mCreationTick != mTickCount)
                continue;
            if (grid.RunThrough(row, col, true) >= 3 || grid.RunThrough(row, col, false) >= 3)
                return true;
        }
    return false;
}

bool Board::FindSets() {
    if (mSettleCountdown > 0 || mScrambleTicks > 0)
        return false;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = mBoard[row][col];
            if (piece == nullptr)
                return false;
            if (IsPieceStill(piece))
                continue;
            const bool forwardSwap = std::any_of(mSwapDataVector.begin(), mSwapDataVector.end(), [&](const SwapData& swap) {
                return swap.mForward && (swap.mPieceA == piece || swap.mPieceB == piece);
            });
            if (!forwardSwap)
                return false;
        }
    return !ColorGrid(*this).HasRun();
}

void Board::StartHintFlash(Piece* piece) {
    if (piece == nullptr)
        return;
    piece->mHintFlash.SetCurve(kHintFlashCurve);
    piece->mHintArrow.SetCurve(kHintArrowCurve);
    piece->mHintAlpha.SetConstant(1);
}

void Board::ShowHint(bool) {
    // The idle count starts again, so a player who still does not move is
    // shown the hint again after the same delay.
    mIdleTicks = 0;
    if (!mHintsAllowed)
        return;
    int move[4];
    if (!FindMove(move, 0, true, true, nullptr, false))
        return;
    StartHintFlash(mBoard[move[0]][move[1]]);
    mHintTimer = kHintButtonTicks;
}

} // namespace Gliv
