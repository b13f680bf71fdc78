// Countdown bombs on a board laid out by hand, run headless: what making a
// gem a bomb leaves on it, and which countdowns a counted move steps.

#include "game/board/BoardTickTestSupport.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

using Testing::GemColors;
using Testing::HeadlessBoardTest;
using Testing::kOneMoveGems;
using Testing::LayOutGems;

class TimeBombs : public HeadlessBoardTest {
protected:
    TimeBombs() {
        mBoard.Reset();
        mBoard.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        mBoard.mHasSettled = true;
        LayOutGems(mBoard, kOneMoveGems);
    }

    // The countdowns shown on gems turn over in the ticks after the step.
    void Run(int ticks) {
        for (int tick = 0; tick < ticks; ++tick)
            mBoard.DoUpdate();
    }

    Board mBoard;
};

TEST_F(TimeBombs, AGemMadeABombKeepsItsColourAndCountsFromTheCountdownGiven) {
    struct Case {
        bool realTime;
        int countdown;
    };
    for (const Case c : {Case{false, 9}, Case{true, 20}}) {
        Piece* gem = mBoard.GetPieceAt(4, 4);
        const int color = gem->mColor;
        gem->SetFlag(PIECEFLAG_FLAME);
        gem->mDisallowedFlags = 1 << PIECEFLAG_MOVE_BOMB;
        mBoard.MakeTimeBomb(gem, c.countdown, c.realTime);
        EXPECT_EQ(gem->IsFlagSet(PIECEFLAG_MOVE_BOMB), !c.realTime);
        EXPECT_EQ(gem->IsFlagSet(PIECEFLAG_REALTIME_BOMB), c.realTime);
        EXPECT_TRUE(gem->IsFlagSet(PIECEFLAG_COUNTDOWN));
        EXPECT_FALSE(gem->IsFlagSet(PIECEFLAG_FLAME)) << "its special kind is gone";
        EXPECT_EQ(gem->mDisallowedFlags, 0);
        EXPECT_EQ(gem->mCounter, c.countdown);
        EXPECT_EQ(gem->mColor, color);
    }
}

TEST_F(TimeBombs, ACountedMoveStepsMoveBombsOnceAndAFailedSwapStepsNothing) {
    Piece* moveBomb = mBoard.GetPieceAt(6, 6);
    Piece* clockBomb = mBoard.GetPieceAt(6, 1);
    mBoard.MakeTimeBomb(moveBomb, 5, false);
    mBoard.MakeTimeBomb(clockBomb, 5, true);
    // A real-time bomb counts seconds of play; only moves are watched here.
    clockBomb->mBombPeriod = 1000000;

    ASSERT_TRUE(mBoard.TrySwap(mBoard.GetPieceAt(2, 2), 2, 3, false, true, false));
    Run(120);
    EXPECT_EQ(moveBomb->mCounter, 5) << "a swap that made no match is no move";

    ASSERT_TRUE(mBoard.TrySwap(mBoard.GetPieceAt(1, 0), 0, 0, false, true, false));
    Run(200);
    EXPECT_EQ(GemColors(mBoard).find('x'), std::string::npos) << "the matched gems have gone";
    EXPECT_EQ(moveBomb->mCounter, 4);
    EXPECT_EQ(clockBomb->mCounter, 5);
}

// Two moves made in quick succession step a bomb twice, whenever the second
// comes in the turn of the digit the first set off: before the counter has
// dropped for the first, after, or at once; a bomb at 1 stops at 0.
TEST_F(TimeBombs, EachOfTwoQuickMovesStepsABombShownTurningItsDigit) {
    struct Case {
        int countdown;
        int ticksBetween;
        int left;
    };
    const Case cases[] = {{5, 0, 3}, {5, 3, 3}, {5, 8, 3}, {5, 15, 3}, {5, 25, 3}, {2, 3, 0}, {2, 15, 0}};
    for (const Case& c : cases) {
        Piece* bomb = mBoard.GetPieceAt(6, 6);
        mBoard.MakeTimeBomb(bomb, c.countdown, false);
        ASSERT_TRUE(mBoard.DecrementCounter(bomb, true));
        Run(c.ticksBetween);
        ASSERT_TRUE(mBoard.DecrementCounter(bomb, true));
        EXPECT_GE(bomb->mCounter, c.left) << "the second step comes " << c.ticksBetween << " ticks after the first";
        // Stopped at 0 the bomb goes off on the still board; read it before.
        for (int tick = 0; tick < 40 && bomb->mCounter > c.left; ++tick)
            mBoard.DoUpdate();
        EXPECT_EQ(bomb->mCounter, c.left) << "the second step comes " << c.ticksBetween << " ticks after the first";
        if (c.left > 0) {
            Run(40);
            EXPECT_EQ(bomb->mCounter, c.left) << "the second step comes " << c.ticksBetween << " ticks after the first";
            EXPECT_EQ(bomb->mCounterFlipSpeed, 0.0f);
        }
    }
}

} // namespace
} // namespace Gliv
