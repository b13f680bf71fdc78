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

} // namespace
} // namespace Gliv
