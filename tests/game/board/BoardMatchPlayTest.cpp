// Whole games played headless through the tick: the moves the search finds
// are swapped, matched, refilled and cascade until the board is still again.

#include "BoardMatchTestSupport.h"

namespace Gliv {
namespace {

// Still, full, every gem in its cell, no run waiting.
void ExpectSettledBoard(Board& board, unsigned seed, int move) {
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            Piece* piece = board.GetPieceAt(row, col);
            ASSERT_NE(piece, nullptr) << "seed " << seed << " move " << move;
            EXPECT_EQ(piece->mRow, row);
            EXPECT_EQ(piece->mCol, col);
            EXPECT_FLOAT_EQ(piece->mY, static_cast<float>(row * kCellSize));
            EXPECT_FLOAT_EQ(piece->mX, static_cast<float>(col * kCellSize));
            EXPECT_FALSE(piece->mDestroyed);
        }
    EXPECT_FALSE(Testing::HasLineOfThree(board)) << "seed " << seed << " move " << move;
}

TEST(BoardMatchPlay, SwappedMovesMatchRefillAndSettle) {
    OrvoApp app;
    app.mProfile = new Profile();
    for (unsigned seed = 1; seed <= 6; ++seed) {
        Board board;
        board.Reset();
        board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        board.mRand.Seed(seed);
        board.FillInBlanks(false);
        // At least one tick, so that a queued move is carried out.
        auto settle = [&] {
            int ticks = 0;
            do
                board.DoUpdate();
            while (++ticks < 3000 && !(board.IsBoardStill() && board.mSwapDataVector.empty() &&
                                       board.mQueuedMoves.empty()));
            return ticks < 3000;
        };
        ASSERT_TRUE(settle()) << "seed " << seed;
        int points = board.mPoints;
        for (int move = 0; move < 25; ++move) {
            ExpectSettledBoard(board, seed, move);
            if (board.GetStat(kStatGameOver) != 0) {
                // The game ends only on a board without moves.
                EXPECT_FALSE(board.FindMove(nullptr, 0, true, true, nullptr, false));
                break;
            }
            int found[4];
            ASSERT_TRUE(board.FindMove(found, 0, true, true, nullptr, false)) << "seed " << seed;
            Piece* piece = board.GetPieceAt(found[0], found[1]);
            ASSERT_TRUE(board.QueueSwap(piece, found[2], found[3], false, true, false));
            ASSERT_TRUE(settle()) << "seed " << seed << " move " << move;
            EXPECT_GT(board.mPoints, points) << "seed " << seed << " move " << move;
            points = board.mPoints;
        }
    }
}

} // namespace
} // namespace Gliv
