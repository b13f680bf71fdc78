#include "tools/questbalance/QuestPlayer.h"

#include "game/board/ColorGrid.h"
#include "game/board/Piece.h"
#include "game/quest/BalanceBoard.h"
#include "game/quest/CountingGoals.h"
#include "game/quest/FillerBoard.h"
#include "game/quest/GoldGoal.h"
#include "game/quest/GoldLinesGoal.h"
#include "game/quest/HiddenObjectGoal.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/WallBlastGoal.h"

#include <algorithm>
#include <vector>

namespace Gliv {
namespace QuestBalance {

namespace {

constexpr int kRed = 0;
constexpr int kYellow = 3;
constexpr int kBlue = 6;

bool OnBoard(int row, int col) { return row >= 0 && row < kBoardRows && col >= 0 && col < kBoardCols; }

// What a swap would do at once, worked out on the colours alone: the cells
// its runs take, the special gems they make and the ones they set off.
struct Outcome {
    bool mCleared[kBoardRows][kBoardCols] = {};
    // Cells taken by a run of the swap itself, before any blast.
    bool mMatched[kBoardRows][kBoardCols] = {};
    int mFlamesMade = 0;
    int mStarsMade = 0;
    int mCubesMade = 0;
    int mFlamesFired = 0;
    // Rows and columns a run sweeps, for the goals that gild whole lines.
    std::vector<int> mRunRows;
    std::vector<int> mRunCols;
    int mLowestRow = 0;

    int Count() const {
        int count = 0;
        for (const auto& row : mCleared)
            for (bool cleared : row)
                count += cleared ? 1 : 0;
        return count;
    }
};

// The blast of a special gem taken by the move, and the blasts it sets off.
void Fire(QuestBoard& board, int row, int col, Outcome* outcome) {
    Piece* piece = board.mBoard[row][col];
    if (piece == nullptr)
        return;
    if (piece->IsFlagSet(PIECEFLAG_FLAME)) {
        ++outcome->mFlamesFired;
        for (int r = row - 1; r <= row + 1; ++r)
            for (int c = col - 1; c <= col + 1; ++c)
                if (OnBoard(r, c) && !outcome->mCleared[r][c]) {
                    outcome->mCleared[r][c] = true;
                    Fire(board, r, c, outcome);
                }
    }
    if (piece->IsFlagSet(PIECEFLAG_STAR)) {
        for (int i = 0; i < kBoardRows; ++i) {
            for (const auto& [r, c] : {std::pair{row, i}, std::pair{i, col}})
                if (!outcome->mCleared[r][c]) {
                    outcome->mCleared[r][c] = true;
                    Fire(board, r, c, outcome);
                }
        }
    }
}

Outcome Predict(QuestBoard& board, const Move& move) {
    Outcome outcome;
    Piece* first = board.mBoard[move.mRow][move.mCol];
    Piece* second = board.mBoard[move.mToRow][move.mToCol];
    outcome.mLowestRow = std::max(move.mRow, move.mToRow);
    if (first == nullptr || second == nullptr)
        return outcome;
    const bool firstCube = first->IsFlagSet(PIECEFLAG_HYPERCUBE);
    if (firstCube || second->IsFlagSet(PIECEFLAG_HYPERCUBE)) {
        // A hypercube takes every gem of the colour it is swapped with.
        const int color = (firstCube ? second : first)->mColor;
        for (int r = 0; r < kBoardRows; ++r)
            for (int c = 0; c < kBoardCols; ++c) {
                Piece* piece = board.mBoard[r][c];
                if (piece != nullptr && (piece->mColor == color || piece == first || piece == second))
                    outcome.mCleared[r][c] = outcome.mMatched[r][c] = true;
            }
        return outcome;
    }
    ColorGrid grid(board);
    std::swap(grid.mColor[move.mRow][move.mCol], grid.mColor[move.mToRow][move.mToCol]);
    for (const auto& [row, col] : {std::pair{move.mRow, move.mCol}, std::pair{move.mToRow, move.mToCol}}) {
        const int across = grid.RunThrough(row, col, true);
        const int down = grid.RunThrough(row, col, false);
        const int color = grid.At(row, col);
        if (across >= 3) {
            outcome.mRunRows.push_back(row);
            for (int c = col; grid.At(row, c) == color; --c)
                outcome.mMatched[row][c] = true;
            for (int c = col; grid.At(row, c) == color; ++c)
                outcome.mMatched[row][c] = true;
        }
        if (down >= 3) {
            outcome.mRunCols.push_back(col);
            for (int r = row; grid.At(r, col) == color; --r)
                outcome.mMatched[r][col] = true;
            for (int r = row; grid.At(r, col) == color; ++r) {
                outcome.mMatched[r][col] = true;
                outcome.mLowestRow = std::max(outcome.mLowestRow, r);
            }
        }
        const int longest = std::max(across, down);
        if (longest >= 5)
            ++outcome.mCubesMade;
        else if (across >= 3 && down >= 3)
            ++outcome.mStarsMade;
        else if (longest == 4)
            ++outcome.mFlamesMade;
    }
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
            if (outcome.mMatched[r][c] && !outcome.mCleared[r][c]) {
                outcome.mCleared[r][c] = true;
                // The gem a run takes sets its blast off, but the gem that
                // becomes the new special gem is not among those spent.
                Fire(board, r, c, &outcome);
            }
    return outcome;
}

template <class Visit>
void ForCleared(const Outcome& outcome, Visit visit) {
    for (int r = 0; r < kBoardRows; ++r)
        for (int c = 0; c < kBoardCols; ++c)
            if (outcome.mCleared[r][c])
                visit(r, c);
}

// What the goal or the challenge adds to a move's worth.
double GoalValue(QuestBoard& board, const Outcome& outcome, int cleared) {
    double value = 0;
    QuestGoal* goal = board.mGoal;
    ForCleared(outcome, [&](int r, int c) {
        Piece* piece = board.mBoard[r][c];
        if (piece == nullptr)
            return;
        if (piece->IsFlagSet(PIECEFLAG_MOVE_BOMB) || piece->IsFlagSet(PIECEFLAG_REALTIME_BOMB))
            value += 20 + 60.0 / (1 + std::max(piece->mCounter, 0));
        // A butterfly climbs towards the spider at the top: the higher, the
        // sooner it must go.
        if (piece->IsFlagSet(PIECEFLAG_BUTTERFLY))
            value += 25 + 10.0 * (kBoardRows - r);
    });
    if (auto* preserver = dynamic_cast<PreserverGoal*>(goal)) {
        ForCleared(outcome, [&](int r, int c) {
            Piece* piece = board.mBoard[r][c];
            if (piece != nullptr && piece->mColor == preserver->mColor)
                value -= 15;
        });
    } else if (dynamic_cast<ArsenalGoal*>(goal) != nullptr) {
        value += 30.0 * outcome.mFlamesMade - 40.0 * outcome.mFlamesFired;
    } else if (dynamic_cast<FirestormGoal*>(goal) != nullptr) {
        value += 12.0 * outcome.mFlamesMade + 25.0 * outcome.mFlamesFired + 8.0 * outcome.mStarsMade;
    } else if (dynamic_cast<DetonatorGoal*>(goal) != nullptr) {
        // Specials are kept until one move can take twenty gems.
        if (cleared >= DetonatorGoal::kTarget)
            value += 1000;
        else
            value += 15.0 * (outcome.mFlamesMade + outcome.mStarsMade) + 25.0 * outcome.mCubesMade -
                     20.0 * outcome.mFlamesFired;
    } else if (auto* gold = dynamic_cast<GoldGoal*>(goal)) {
        ForCleared(outcome, [&](int r, int c) { value += gold->mCellState[r][c] == 0 ? 4 : 0; });
    } else if (auto* yellow = dynamic_cast<GoldYellowGoal*>(goal)) {
        ForCleared(outcome, [&](int r, int c) {
            Piece* piece = board.mBoard[r][c];
            if (piece == nullptr || piece->mColor != kYellow)
                return;
            for (int rr = r - 1; rr <= r + 1; ++rr)
                for (int cc = c - 1; cc <= c + 1; ++cc)
                    if (OnBoard(rr, cc) && yellow->mCellState[rr][cc] == 0)
                        value += 2;
        });
    } else if (auto* lines = dynamic_cast<GoldLinesGoal*>(goal)) {
        auto dim = [&](int r, int c) { return lines->mCells[r][c].mGold < 1 && lines->mCells[r][c].mPending.empty(); };
        for (int row : outcome.mRunRows)
            for (int c = 0; c < kBoardCols; ++c)
                value += dim(row, c) ? 2 : 0;
        for (int col : outcome.mRunCols)
            for (int r = 0; r < kBoardRows; ++r)
                value += dim(r, col) ? 2 : 0;
    } else if (auto* wall = dynamic_cast<WallBlastGoal*>(goal)) {
        // Only blasts break the wall: flame gems are made and fired next to it.
        ForCleared(outcome, [&](int r, int c) {
            if (!outcome.mMatched[r][c])
                value += wall->mWallCells[r][c].mWall ? 6 : 0;
        });
        value += 10.0 * outcome.mFlamesMade + 12.0 * outcome.mStarsMade + 15.0 * outcome.mCubesMade;
    } else if (auto* hidden = dynamic_cast<HiddenObjectGoal*>(goal)) {
        ForCleared(outcome, [&](int r, int c) {
            const int object = hidden->mTiles[r][c].mObjectIndex;
            if (hidden->GetReveal(c, r) >= 1)
                return;
            const bool wanted = object >= 0 && object < static_cast<int>(hidden->mObjects.size()) &&
                                !hidden->mObjects[static_cast<size_t>(object)].mFound;
            value += wanted ? 6 : 1;
        });
    }
    if (auto* balance = dynamic_cast<BalanceBoard*>(&board)) {
        // Feed the lighter pan, and keep the heavier pan's colour back.
        const int lead = balance->mFireCount - balance->mIceCount;
        ForCleared(outcome, [&](int r, int c) {
            Piece* piece = board.mBoard[r][c];
            if (piece == nullptr)
                return;
            if (piece->mColor == kRed)
                value += balance->mFireCount >= balance->mGems ? 0 : (lead < 0 ? 6 : lead == 0 ? 1 : -8);
            if (piece->mColor == kBlue)
                value += balance->mIceCount >= balance->mGems ? 0 : (lead > 0 ? 6 : lead == 0 ? 1 : -8);
        });
    }
    if (dynamic_cast<FillerBoard*>(&board) != nullptr) {
        // The top row must not fill: gems taken high up count double.
        ForCleared(outcome, [&](int r, int) { value += r <= 1 ? 3 : 0; });
    }
    return value;
}

std::vector<Move> OfferedMoves(QuestBoard& board) {
    std::vector<Move> moves;
    int found[4];
    for (int n = 0; board.FindMove(found, n, true, true, nullptr, false); ++n)
        moves.push_back(Move{found[0], found[1], found[2], found[3]});
    return moves;
}

} // namespace

double RateMove(QuestBoard& board, const Move& move) {
    const Outcome outcome = Predict(board, move);
    const int cleared = outcome.Count();
    // Gems cleared score and make room for cascades, a move low on the board
    // most; special gems pay later.
    double value = cleared + 0.4 * outcome.mLowestRow + 5.0 * outcome.mFlamesMade + 7.0 * outcome.mStarsMade +
                   12.0 * outcome.mCubesMade;
    return value + GoalValue(board, outcome, cleared);
}

bool ChooseMove(QuestBoard& board, bool strong, std::mt19937& random, Move* move) {
    const std::vector<Move> moves = OfferedMoves(board);
    if (moves.empty())
        return false;
    if (!strong) {
        // Now and then a careless swap that makes no line at all.
        if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
            const int row = std::uniform_int_distribution<int>(0, kBoardRows - 1)(random);
            const int col = std::uniform_int_distribution<int>(0, kBoardCols - 2)(random);
            *move = Move{row, col, row, col + 1};
            return true;
        }
        *move = moves[std::uniform_int_distribution<size_t>(0, moves.size() - 1)(random)];
        return true;
    }
    double best = 0;
    bool any = false;
    for (const Move& candidate : moves) {
        // A hair of noise breaks ties without always favouring the top left.
        const double value = RateMove(board, candidate) + std::uniform_real_distribution<double>(0, 0.01)(random);
        if (!any || value > best) {
            best = value;
            *move = candidate;
            any = true;
        }
    }
    return true;
}

} // namespace QuestBalance
} // namespace Gliv
