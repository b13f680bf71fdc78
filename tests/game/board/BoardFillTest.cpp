// Falling and refill on boards laid out by hand: what drops into a gap, how
// new gems enter and are coloured, and how falling gems land.

#include "BoardMatchTestSupport.h"

#include <ostream>
#include <vector>

namespace Gliv {
namespace {

using Testing::BoardFixture;
using Testing::HasLineOfThree;

class BoardFill : public BoardFixture {};
using Testing::kNoMoves;
using Testing::LayOut;
using Testing::Layout;

// Sixty seeds are dealt, each on a board of its own, and the failure messages name the seed, so a
// bad deal can be repeated by seeding with that number.
TEST(BoardRefill, NewDealNeverStartsWithARunAndAlwaysHasAMove) {
    OrvoApp app;
    app.mProfile = new Profile();
    for (unsigned seed = 1; seed <= 60; ++seed) {
        Board board;
        board.Reset();
        board.mRand.Seed(seed);
        board.FillInBlanks(false);
        int gems = 0;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                Piece* piece = board.GetPieceAt(row, col);
                // Stops the test here on an empty cell, since the lines below read through the
                // pointer.
                ASSERT_NE(piece, nullptr) << "seed " << seed;
                EXPECT_GE(piece->mColor, 0);
                EXPECT_LT(piece->mColor, kGemColorCount);
                EXPECT_EQ(piece->mFlags, 0);
                // Every new gem starts above the top of the screen.
                EXPECT_LE(piece->GetScreenY(), -kCellSize);
                ++gems;
            }
        EXPECT_EQ(gems, kBoardRows * kBoardCols);
        EXPECT_FALSE(HasLineOfThree(board)) << "seed " << seed;
        EXPECT_TRUE(board.FindMove(nullptr, 0, true, true, nullptr, false)) << "seed " << seed;
        // A fresh deal still counts as moving: its gems have cells assigned but are drawn above
        // the screen.
        EXPECT_GT(board.mSettleCountdown, 0);
    }
}

TEST(BoardRefill, SameSeedDealsTheSameBoard) {
    OrvoApp app;
    app.mProfile = new Profile();
    // Colours are collected row by row, so equal vectors mean the same colour in the same cell.
    std::vector<int> deals[2];
    for (std::vector<int>& deal : deals) {
        Board board;
        board.Reset();
        board.mRand.Seed(77);
        board.FillInBlanks(false);
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                deal.push_back(board.GetPieceAt(row, col)->mColor);
    }
    EXPECT_EQ(deals[0], deals[1]);
}

TEST_F(BoardFill, GemsAboveAGapDropAndNewGemsStackAboveTheBoard) {
    // A '.' is an empty cell. Here column 0 is empty in rows 6 and 7, so the six gems above have
    // two rows to drop and two new gems must enter.
    Layout layout = kNoMoves;
    layout[6] = ".0123456";
    layout[7] = ".1234560";
    LayOut(mBoard, layout);
    // The pointers are kept from before the fill to prove that the same gems move down, not new
    // ones of the same colour. The credit 7 is put on them to see whether the entering gems take
    // it over.
    std::vector<Piece*> column;
    for (int row = 0; row < 6; ++row) {
        column.push_back(mBoard.GetPieceAt(row, 0));
        column.back()->mMoveCreditId = 7;
    }
    mBoard.mTickCount = 30;
    mBoard.mLevel = 1;

    mBoard.FillInBlanks(true);

    // The cell changes at once and the drawing follows later: the gem from row 5 already belongs
    // to row 7 here, while its mY is still that of row 5.
    for (int row = 0; row < 6; ++row) {
        Piece* gem = column[row];
        EXPECT_EQ(mBoard.GetPieceAt(row + 2, 0), gem);
        EXPECT_EQ(gem->mRow, row + 2);
        EXPECT_FLOAT_EQ(gem->mFallVelocity, 1.0f);
        EXPECT_EQ(gem->mLastActiveTick, 30);
        // Still drawn where it was until it falls.
        EXPECT_FLOAT_EQ(gem->mY, static_cast<float>(row * kCellSize));
    }
    // Row 1 is filled before row 0, so the lower gem follows the last falling gem and the upper
    // one follows the lower.
    Piece* lower = mBoard.GetPieceAt(1, 0);
    Piece* upper = mBoard.GetPieceAt(0, 0);
    ASSERT_NE(lower, nullptr);
    ASSERT_NE(upper, nullptr);
    for (Piece* gem : {lower, upper}) {
        EXPECT_EQ(gem->mCreationTick, 30);
        EXPECT_EQ(gem->mMoveCreditId, 7);
        EXPECT_GE(gem->mColor, 0);
    }
    // Each entering gem starts 0.55 slower than the gem that fell before it.
    EXPECT_FLOAT_EQ(lower->mFallVelocity, 0.45f);
    // The steps are 1.0 - 0.55 = 0.45 and 0.45 - 0.55 = -0.1. A positive velocity points down, so
    // the upper gem first drifts up a little, which widens the gap to the gem before it.
    EXPECT_FLOAT_EQ(upper->mFallVelocity, -0.1f);
    // mY is measured from the top of the board, so -GetBoardY() is the top of the screen. The
    // start height is checked as a window, 138 to 152 units above that edge, and the upper gem has
    // the same window above the lower one.
    EXPECT_LE(lower->mY, -mBoard.GetBoardY() - 138);
    EXPECT_GE(lower->mY, -mBoard.GetBoardY() - 152);
    EXPECT_LE(upper->mY, lower->mY - 138);
    EXPECT_GE(upper->mY, lower->mY - 152);
    // The board counts as moving until the top gem, reckoned 512 units above
    // the board, has fallen to row 0: sqrt(2 * 512 / 0.265) ticks.
    EXPECT_EQ(mBoard.mSettleCountdown, 62);
}

TEST_F(BoardFill, EnteringGemTakesTheColumnsCreditWhenNothingFell) {
    Layout layout = kNoMoves;
    // The one hole is in the top row, so no gem lies above it that could fall and hand on its
    // credit or its velocity.
    layout[0] = "0.234560";
    LayOut(mBoard, layout);
    mBoard.mNextColumnCredit[1] = 9;
    mBoard.mLevel = 1;
    mBoard.mBumpVelocities[1] = -2;
    mBoard.FillInBlanks(true);
    Piece* gem = mBoard.GetPieceAt(0, 1);
    ASSERT_NE(gem, nullptr);
    EXPECT_EQ(gem->mMoveCreditId, 9);
    // With no falling gem to follow, the column's bump velocity is the starting point: -2 - 0.55 =
    // -2.55.
    EXPECT_FLOAT_EQ(gem->mFallVelocity, -2.55f);
    // The credit is used up by the gem that took it; -1 stands for no credit.
    EXPECT_EQ(mBoard.mNextColumnCredit[1], -1);
}

TEST_F(BoardFill, GemsWaitAboveAGemThatIsStillMoving) {
    Layout layout = kNoMoves;
    layout[6] = ".0123456";
    layout[7] = ".1234560";
    // With these rows column 1 has its gap in rows 4 and 5, under the gem at (3, 1), while the gap
    // of column 0 is in rows 6 and 7, under the gem at (5, 0).
    layout[4] = "4.601234";
    layout[5] = "5.012345";
    LayOut(mBoard, layout);

    // Column 0: the gem above the gap is in a swap that has not matched.
    SwapData swap;
    swap.mPieceA = mBoard.GetPieceAt(5, 0);
    mBoard.mSwapDataVector.push_back(swap);
    // Column 1: the gem above the gap is shrinking away in a match.
    mBoard.GetPieceAt(3, 1)->mScale.SetCurve("b+1,1.22,0.066667,1,#+Kx      uw*7t   ,~###");

    mBoard.mLevel = 1;
    // The colours of the whole board are compared, so this also shows that no new gem enters at
    // the top of a column that is held up.
    const std::string before = Testing::Colors(mBoard);
    mBoard.FillInBlanks(true);
    EXPECT_EQ(Testing::Colors(mBoard), before);

    // With the swap gone and the scale constant again, the same call now fills both columns, so it
    // was these two states that held them.
    mBoard.mSwapDataVector.clear();
    mBoard.GetPieceAt(3, 1)->mScale.SetConstant(1);
    mBoard.FillInBlanks(true);
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < 2; ++col)
            EXPECT_NE(mBoard.GetPieceAt(row, col), nullptr);
}

TEST_F(BoardFill, ArmedGemHoldsTheRefill) {
    Layout layout = kNoMoves;
    layout[7] = ".1234560";
    LayOut(mBoard, layout);
    // The armed gem is in column 5 and the gap in column 0, so the hold covers the whole board and
    // not just the gem's own column.
    mBoard.GetPieceAt(3, 5)->mExplodeDelay = 2;
    mBoard.FillInBlanks(true);
    EXPECT_EQ(mBoard.GetPieceAt(7, 0), nullptr);
}

TEST_F(BoardFill, RefillStopsAtTheFillBottomRow) {
    Layout layout = kNoMoves;
    layout[5] = ".6012345";
    layout[6] = "........";
    layout[7] = "........";
    LayOut(mBoard, layout);
    // Row 5 is the last row to be filled. Its hole at (5, 0) gets a gem, while the empty rows 6
    // and 7 below stay empty although gems lie above them.
    mBoard.mFillBottomRow = 5;
    mBoard.mLevel = 1;
    mBoard.FillInBlanks(true);
    EXPECT_NE(mBoard.GetPieceAt(5, 0), nullptr);
    for (int col = 0; col < kBoardCols; ++col) {
        EXPECT_EQ(mBoard.GetPieceAt(6, col), nullptr);
        EXPECT_EQ(mBoard.GetPieceAt(7, col), nullptr);
    }
}

// A mode that answers every refill hook and records what it was asked.
class HookBoard : public Board {
public:
    bool WantSpecialDrop(std::vector<Piece*>& newPieces) override {
        mSpecialDropAsked = newPieces.size();
        return true;
    }
    bool DropSpecialPieces(std::vector<Piece*>& newPieces) override {
        // The first new gem is the one in column 0, which the test relies on when it looks for the
        // bomb at (0, 0).
        newPieces.front()->SetFlag(PIECEFLAG_MOVE_BOMB);
        newPieces.front()->mCounter = 5;
        return true;
    }
    bool WantMoveOnFill(std::vector<Piece*>&, int tries) override {
        mTries.push_back(tries);
        return true;
    }
    bool IsFillAcceptable(std::vector<Piece*>& newPieces) override {
        EXPECT_EQ(newPieces.size(), 3u);
        // Counts before comparing, so the first three colourings are refused and the fourth is
        // accepted.
        return ++mAcceptAsked > 3;
    }
    void SpecialPiecesDropped(bool dropped) override { mDroppedReport = dropped ? 1 : 0; }

    size_t mSpecialDropAsked = 0;
    std::vector<int> mTries;
    int mAcceptAsked = 0;
    // Starts at -1 to tell a hook that was not called from one that reported false, which gives 0.
    int mDroppedReport = -1;
};

TEST(BoardRefill, RefillFollowsTheModesHooks) {
    OrvoApp app;
    app.mProfile = new Profile();
    HookBoard board;
    board.Reset();
    board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
    Layout layout = kNoMoves;
    layout[0] = "...34560";
    // A move that makes four stays below, whatever the new gems' colour.
    layout[7] = "11013560";
    LayOut(board, layout);
    board.mLevel = 1;  // the first colouring needs no move
    board.mHasSettled = true;
    // With a single colour in the pool the result does not depend on chance. The three 4s it puts
    // side by side also show that a refill, unlike a new deal, may bring in a run.
    board.mColorPool = {4};
    board.FillInBlanks(true);

    EXPECT_EQ(board.mSpecialDropAsked, 3u);
    // The move hook is asked once for each colouring, with the number of tries before it: 0, 1 and
    // 2 are refused by IsFillAcceptable and 3 is accepted.
    EXPECT_EQ(board.mTries, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(board.mAcceptAsked, 4);
    EXPECT_EQ(board.mDroppedReport, 1);
    for (int col = 0; col < 3; ++col)
        EXPECT_EQ(board.GetPieceAt(0, col)->mColor, 4);
    // The dropped bomb is coloured like the rest; its counter is its own.
    Piece* bomb = board.GetPieceAt(0, 0);
    EXPECT_TRUE(bomb->IsFlagSet(PIECEFLAG_MOVE_BOMB));
    EXPECT_EQ(bomb->mCounter, 5);
}

class AnnihilatorBoard : public Board {
public:
    bool WantAnnihilatorReplacement() override { return true; }
};

TEST(BoardRefill, FullRefillCanBringTwoHypercubes) {
    OrvoApp app;
    app.mProfile = new Profile();
    AnnihilatorBoard board;
    board.Reset();
    board.mGameTicks = 10;
    board.FillInBlanks(false);
    int cubes = 0;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (board.GetPieceAt(row, col)->IsFlagSet(PIECEFLAG_HYPERCUBE)) {
                // A hypercube has colour -1, outside the range of the gem colours, so it belongs
                // to no run.
                EXPECT_EQ(board.GetPieceAt(row, col)->mColor, -1);
                ++cubes;
            }
    EXPECT_EQ(cubes, 2);
}

class HypermixerBoard : public Board {
public:
    bool WantHypermixers() override { return true; }
    void HypermixerDropped() override { ++mDropped; }
    void NewHyperMixer(Piece* piece) override { mNewCube = piece; }
    int mDropped = 0;
    Piece* mNewCube = nullptr;
};

TEST(BoardRefill, HypermixerDropsWhenTheOnlyMovesAreAtTheTop) {
    OrvoApp app;
    app.mProfile = new Profile();
    HypermixerBoard board;
    board.Reset();
    // The only moves bring a 1 down into the top row; the hole at (0, 7) is
    // refilled.
    Layout layout = kNoMoves;
    // Exchanging the 0 at (0, 2) with the 1 under it at (1, 2) gives three 1s at the left of row
    // 0.
    layout[0] = "1103456.";
    layout[1] = "12145601";
    LayOut(board, layout);
    board.mLevel = 1;
    board.FillInBlanks(true);
    EXPECT_EQ(board.mDropped, 1);
    ASSERT_NE(board.mNewCube, nullptr);
    EXPECT_TRUE(board.mNewCube->IsFlagSet(PIECEFLAG_HYPERCUBE));
    EXPECT_EQ(board.mNewCube, board.GetPieceAt(0, 7));
    EXPECT_EQ(board.mNewCube->mColor, -1);
}

struct FallCase {
    double mSpeed;
    float mAcceleration;
};

// GoogleTest finds this by its name and argument type and uses it to print the parameter;
// otherwise it would show the bytes of the struct.
void PrintTo(const FallCase& c, std::ostream* os) { *os << "speed " << c.mSpeed; }

class BoardFall : public BoardFixture, public testing::WithParamInterface<FallCase> {};

TEST_P(BoardFall, GemAcceleratesAndLandsOnItsCell) {
    mBoard.mSpeedCurve.SetConstant(GetParam().mSpeed);
    const float a = GetParam().mAcceleration;
    Piece* gem = mBoard.CreatePiece(7, 3);
    gem->mColor = 2;
    const float start = 7 * kCellSize - 300;
    gem->mY = start;

    // A step moves the gem by the velocity it already has and then adds the acceleration. The
    // first step therefore leaves mY alone, and the second moves it by a.
    mBoard.UpdateFalling();
    EXPECT_FLOAT_EQ(gem->mY, start);
    EXPECT_FLOAT_EQ(gem->mFallVelocity, a);
    mBoard.UpdateFalling();
    EXPECT_FLOAT_EQ(gem->mY, start + a);
    EXPECT_FLOAT_EQ(gem->mFallVelocity, 2 * a);

    // Distance after n steps: a * n * (n - 1) / 2.
    int steps = 2;
    // Landing sets the velocity back to 0, which ends the loop; the limit of 1000 keeps a gem that
    // does not land from hanging the test.
    while (gem->mFallVelocity != 0 && steps < 1000) {
        mBoard.UpdateFalling();
        ++steps;
    }
    EXPECT_FLOAT_EQ(gem->mY, 7.0f * kCellSize);
    // The landing step must be the first that covers 300 units. With a = 0.275, 47 steps give
    // 297.3 and 48 give 310.2, so the gem lands on step 48 and is set back to its cell.
    EXPECT_GE(a * steps * (steps - 1) / 2, 300.0f);
    EXPECT_LT(a * (steps - 1) * (steps - 2) / 2, 300.0f);
    mBoard.UpdateFalling();
    EXPECT_FLOAT_EQ(gem->mY, 7.0f * kCellSize);
}

INSTANTIATE_TEST_SUITE_P(Speeds, BoardFall,
                         testing::Values(FallCase{1.0, 0.275f},
                                         // The fall speed factor is 1 + (speed - 1) * 0.65.
                                         FallCase{2.0, 0.275f * 1.65f}));

TEST_F(BoardFill, FallingGemNeverPassesTheGemBelow) {
    Piece* below = mBoard.CreatePiece(7, 0);
    Piece* above = mBoard.CreatePiece(6, 0);
    below->mY = 500;
    above->mY = 370;
    // A free step would take this gem from 370 to 380; it is held one cell above the lower gem
    // instead. The lower gem starts with velocity 0 and so stays at 500 in this step.
    above->mFallVelocity = 10;
    mBoard.UpdateFalling();
    EXPECT_FLOAT_EQ(below->mY, 500);
    EXPECT_FLOAT_EQ(above->mY, below->mY - kCellSize);
    for (int step = 0; step < 200; ++step)
        mBoard.UpdateFalling();
    EXPECT_FLOAT_EQ(below->mY, 7.0f * kCellSize);
    EXPECT_FLOAT_EQ(above->mY, 6.0f * kCellSize);
    EXPECT_EQ(above->mFallVelocity, 0);
}

TEST_F(BoardFill, SwappingGemsAreLeftToTheirSwap) {
    // Moving up in a swap, the gem is drawn above its cell without falling.
    Piece* moving = mBoard.CreatePiece(7, 0);
    Piece* other = mBoard.CreatePiece(6, 0);
    moving->mY -= 60;
    other->mY += 60;
    SwapData swap;
    swap.mPieceA = moving;
    swap.mPieceB = other;
    swap.mHoldTicks = 1;
    // The entry in the swap list is what marks the gem as swapping; by its position alone it would
    // look like a gem 60 units above its cell that has to fall.
    mBoard.mSwapDataVector.push_back(swap);
    mBoard.UpdateFalling();
    EXPECT_FLOAT_EQ(moving->mY, 7.0f * kCellSize - 60);
    EXPECT_EQ(moving->mFallVelocity, 0);
    EXPECT_FLOAT_EQ(other->mY, 6.0f * kCellSize + 60);
}

TEST(BoardRefill, NothingFallsWhilePiecesMayNotFall) {
    class HeldBoard : public Board {
    public:
        bool CanPiecesFall() override { return false; }
    };
    OrvoApp app;
    app.mProfile = new Profile();
    HeldBoard board;
    board.Reset();
    Piece* gem = board.CreatePiece(7, 0);
    gem->mY = 100;
    board.UpdateFalling();
    EXPECT_FLOAT_EQ(gem->mY, 100);
    // A gem that is free to fall also keeps its mY in its first step, so it is the velocity, still
    // 0, that shows the hold.
    EXPECT_EQ(gem->mFallVelocity, 0);
}

} // namespace
} // namespace Gliv
