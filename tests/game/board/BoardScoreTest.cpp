// Scoring, statistics, the speed bonus, complements, the level bar and the
// clock, run headless: an application without Init, a profile, no device.

#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/effects/HyperspaceFallback.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <string>

namespace Gliv {
namespace {

// A mode whose factor on points is not whole, to show how the score truncates.
class FactorBoard : public Board {
public:
    float GetPointMultiplier() override { return mFactor; }
    float mFactor = 1.5f;
};

class TimedBoard : public Board {
public:
    int GetTimeLimit() override { return mLimit; }
    int mLimit = 60;
};

class BoardScore : public testing::Test {
protected:
    BoardScore() {
        mApp.mProfile = new Profile();
        mBoard.Reset();
    }

    MoveData& AddMove(Board& board, int moveId) {
        board.mMoveDataVector.emplace_back();
        board.mMoveDataVector.back().mMoveId = moveId;
        return board.mMoveDataVector.back();
    }

    // A player move whose swap has just matched a set; the ids grow like the
    // board's move counter.
    void MatchMove(int n) { AddMove(mBoard, 10 + 3 * n).mStats[kStatSetsMatched] = 1; }

    // Fills the grid with colours that form no run: neighbours in a row
    // differ by 2, neighbours in a column by 1 (modulo 7).
    void LayOutWithoutRuns(Board& board) {
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                board.CreatePiece(row, col)->mColor = (row + 2 * col) % kGemColorCount;
    }

    OrvoApp mApp;
    Board mBoard;
};

TEST_F(BoardScore, PointsReachScoreStatsLevelAndMove) {
    mBoard.mPointMultiplier = 3;
    MoveData& move = AddMove(mBoard, 4);
    mBoard.AddPoints(600, 400, 50, Color(255, 255, 255), -1, true, true, 4, false, 1);

    EXPECT_EQ(mBoard.mPoints, 150);
    EXPECT_EQ(mBoard.GetStat(kStatPoints), 150);
    EXPECT_EQ(mApp.mProfile->mStats[kStatPoints], 150);
    EXPECT_EQ(move.mStats[kStatPoints], 150);
    EXPECT_EQ(mBoard.GetStat(kStatBestMove), 150) << "best move";
    EXPECT_EQ(mBoard.mLevelPoints, 150);
    ASSERT_EQ(mBoard.mLevelStats.size(), 1u);
    EXPECT_EQ(mBoard.mLevelStats.back(), (std::vector<int>{0, 150, 0, 0, 0}));

    // Without the multiplier and without level points.
    mBoard.AddPoints(600, 400, 20, Color(255, 255, 255), -1, false, false, -1);
    EXPECT_EQ(mBoard.mPoints, 170);
    EXPECT_EQ(mBoard.mLevelPoints, 150);
    EXPECT_EQ(mBoard.mLevelStats.back()[0], 20) << "matches are the default entry";
    EXPECT_EQ(move.mStats[kStatPoints], 150) << "no move credited";
}

// The end charts show a bar a level of the game just played: a game started
// over begins with no level recorded and its first points open its first.
TEST_F(BoardScore, AGameStartedOverChartsOnlyItsOwnLevel) {
    mBoard.AddPoints(600, 400, 90, Color(255, 255, 255));
    mBoard.AddLevelStats();
    mBoard.AddPoints(600, 400, 30, Color(255, 255, 255));
    ASSERT_EQ(mBoard.mLevelStats.size(), 2u);

    mBoard.Reset();
    EXPECT_TRUE(mBoard.mLevelStats.empty());
    mBoard.AddPoints(600, 400, 20, Color(255, 255, 255));
    EXPECT_EQ(mBoard.mLevelStats, (std::vector<std::vector<int>>{{20, 0, 0, 0, 0}}));
}

TEST_F(BoardScore, ModeFactorScalesScoreButNotLevelProgress) {
    FactorBoard board;
    board.Reset();
    // Booked ten at a time: 15 + 15 + 7; the level counts the points as given.
    board.AddPoints(600, 400, 25, Color(255, 0, 0));
    EXPECT_EQ(board.mPoints, 37);
    EXPECT_EQ(board.mLevelPoints, 25);
    // Each call truncates on its own: three single points book 1 each.
    for (int i = 0; i < 3; ++i)
        board.AddPoints(600, 400, 1, Color(255, 0, 0));
    EXPECT_EQ(board.mPoints, 40);
    EXPECT_EQ(board.mLevelPoints, 28);
}

TEST_F(BoardScore, StatsSaturateAndReplaysLeaveTheProfileAlone) {
    MoveData& move = AddMove(mBoard, 2);
    mBoard.AddStat(kStatGemsDestroyed, INT_MAX - 1, 2, true);
    mBoard.AddStat(kStatGemsDestroyed, 5, 2, true);
    EXPECT_EQ(mBoard.GetStat(kStatGemsDestroyed), INT_MAX);
    EXPECT_EQ(move.mStats[kStatGemsDestroyed], INT_MAX);
    EXPECT_EQ(mApp.mProfile->mStats[kStatGemsDestroyed], INT_MAX);

    mBoard.mInReplay = true;
    mBoard.AddStat(kStatFirstColorDestroyed, 3, -1, true);
    mBoard.MaxStat(kStatLargestSet, 6, 2);
    EXPECT_EQ(mBoard.GetStat(kStatFirstColorDestroyed), 3);
    EXPECT_EQ(mApp.mProfile->mStats[kStatFirstColorDestroyed], 0);
    EXPECT_EQ(mBoard.GetStat(kStatLargestSet), 6);
    EXPECT_EQ(mApp.mProfile->mStats[kStatLargestSet], 0);
    mBoard.mInReplay = false;

    mBoard.MaxStat(kStatLargestSet, 4, 2);
    EXPECT_EQ(mBoard.GetStat(kStatLargestSet), 6) << "a smaller value leaves the record";
    EXPECT_EQ(mApp.mProfile->mStats[kStatLargestSet], 4);
    EXPECT_EQ(mBoard.GetMoveStat(2, kStatLargestSet, -1), 6);
    EXPECT_EQ(mBoard.GetMoveStat(9, kStatLargestSet, -1), -1);
    // The game-state stats past the profile's range stay on the board.
    mBoard.AddStat(kStatGameOver, 1, 2, true);
    EXPECT_EQ(mBoard.GetStat(kStatGameOver), 1);
}

// What one matched set scores, as match processing awards it: the set's size,
// the sets its move already matched, and the point multiplier.
struct SetScoreCase {
    int mSize;
    int mEarlierSets;
    int mMultiplier;
    int mPoints;
};

class BoardSetScore : public BoardScore, public testing::WithParamInterface<SetScoreCase> {};

TEST_P(BoardSetScore, MatchedRunScoresByTheTable) {
    const SetScoreCase& c = GetParam();
    LayOutWithoutRuns(mBoard);
    // A run of the given size along the bottom row, in a colour that does
    // not continue it.
    const int color = ((kBoardRows - 1) + 2 * c.mSize + 1) % kGemColorCount;
    for (int col = 0; col < c.mSize; ++col)
        mBoard.GetPieceAt(kBoardRows - 1, col)->mColor = color;
    mBoard.mPointMultiplier = c.mMultiplier;
    const int moveId = 3;
    if (c.mEarlierSets > 0) {
        AddMove(mBoard, moveId).mStats[kStatSetsMatched] = c.mEarlierSets;
        for (int col = 0; col < c.mSize; ++col)
            mBoard.GetPieceAt(kBoardRows - 1, col)->mMoveCreditId = moveId;
    }

    EXPECT_EQ(mBoard.ProcessSets(false, nullptr, nullptr), 1);
    EXPECT_EQ(mBoard.mPoints, c.mPoints);
    EXPECT_EQ(mBoard.GetStat(kStatSetsMatched), 1);
}

INSTANTIATE_TEST_SUITE_P(Table, BoardSetScore,
                         testing::Values(SetScoreCase{3, 0, 1, 50}, SetScoreCase{4, 0, 1, 100},
                                         SetScoreCase{5, 0, 1, 500}, SetScoreCase{6, 0, 1, 900},
                                         // Cascades: each earlier set of the move adds 50.
                                         SetScoreCase{3, 1, 1, 100}, SetScoreCase{3, 2, 1, 150},
                                         SetScoreCase{4, 1, 1, 150},
                                         // The point multiplier scales every set.
                                         SetScoreCase{3, 0, 2, 100}, SetScoreCase{5, 1, 3, 1650}));

TEST_F(BoardScore, CascadeBonusRaisesTheMultiplierAndPaysForIt) {
    LayOutWithoutRuns(mBoard);
    Piece* gem = mBoard.GetPieceAt(3, 3);
    // (old multiplier + 1) x 1000, not multiplied again.
    mBoard.IncrementCascade(gem);
    EXPECT_EQ(mBoard.mPointMultiplier, 2);
    EXPECT_EQ(mBoard.mPoints, 2000);
    mBoard.IncrementCascade(gem);
    EXPECT_EQ(mBoard.mPointMultiplier, 3);
    EXPECT_EQ(mBoard.mPoints, 2000 + 3000);
    // Later sets score at the raised multiplier.
    mBoard.AddPoints(600, 400, 50, Color(255, 255, 255));
    EXPECT_EQ(mBoard.mPoints, 5000 + 150);
}

TEST_F(BoardScore, CollectedCoinPaysAndCounts) {
    LayOutWithoutRuns(mBoard);
    Piece* coin = mBoard.GetPieceAt(2, 5);
    mBoard.CollectCoin(coin);
    EXPECT_EQ(mBoard.mPoints, 250);
    EXPECT_EQ(mBoard.mCoinCount, 1);
    EXPECT_TRUE(mBoard.mCoinCollected);
}

TEST_F(BoardScore, DisplayedScoreRollsUpAndStops) {
    mBoard.mPoints = 1000;
    mBoard.mCoinCollected = true;
    mBoard.UpdateDisplayedScore();
    EXPECT_EQ(mBoard.mDispPoints, 50);
    int updates = 1;
    while (mBoard.mDispPoints != mBoard.mPoints && updates < 1000) {
        const int before = mBoard.mDispPoints;
        mBoard.UpdateDisplayedScore();
        ASSERT_GT(mBoard.mDispPoints, before);
        ++updates;
    }
    EXPECT_EQ(mBoard.mDispPoints, 1000);
    EXPECT_FALSE(mBoard.mCoinCollected);
    EXPECT_LT(updates, 200);
}

TEST_F(BoardScore, LevelTargetAndProgress) {
    EXPECT_EQ(mBoard.GetLevelPointsTarget(), 2500);
    mBoard.mLevel = 4;
    EXPECT_EQ(mBoard.GetLevelPointsTarget(), 5500);
    mBoard.mLevelPoints = 2750;
    EXPECT_FLOAT_EQ(mBoard.GetLevelPct(), 0.5f);
    mBoard.mLevelPoints = 99999;
    EXPECT_FLOAT_EQ(mBoard.GetLevelPct(), 1.0f);

    // The shown bar eases towards the progress, never past it.
    mBoard.mLevelPoints = 2750;
    mBoard.mLevelBarPct = 0;
    float last = 0;
    for (int i = 0; i < 500; ++i) {
        mBoard.UpdateLevelBar();
        ASSERT_GE(mBoard.mLevelBarPct, last);
        last = mBoard.mLevelBarPct;
    }
    EXPECT_NEAR(mBoard.mLevelBarPct, 0.5f, 0.001f);
}

TEST_F(BoardScore, UntimedLevelUpWaitsForTheMovesInPlay) {
    mBoard.mLevelPoints = 2499;
    mBoard.CheckLevelUp();
    EXPECT_FALSE(mBoard.mLevelUpPending);

    mBoard.mLevelPoints = 2500;
    AddMove(mBoard, 0);
    mBoard.CheckLevelUp();
    EXPECT_FALSE(mBoard.mLevelUpPending) << "a move is still in play";

    mBoard.mMoveDataVector.clear();
    mBoard.CheckLevelUp();
    EXPECT_TRUE(mBoard.mLevelUpPending);
    EXPECT_NE(mApp.GetEventLogText().find("LevelUp Level=1 Points=0"), std::string::npos);
}

TEST_F(BoardScore, TimedLevelUpDoesNotWait) {
    TimedBoard board;
    board.Reset();
    board.mLevelPoints = 2500;
    AddMove(board, 0);
    board.CheckLevelUp();
    EXPECT_TRUE(board.mLevelUpPending);
}

TEST_F(BoardScore, NoSecondLevelUpWhileTheTransitionRuns) {
    // The level's points stay at the target until the transition's step 2
    // clears them; a level-up meanwhile would start the transition again.
    mBoard.mLevelPoints = 2500;
    HyperspaceFallback transition(&mBoard);
    mBoard.mHyperspace = &transition;
    mBoard.UpdateLevelBar();
    EXPECT_FALSE(mBoard.mLevelUpPending);
    mBoard.mHyperspace = nullptr;
    mBoard.UpdateLevelBar();
    EXPECT_TRUE(mBoard.mLevelUpPending);
}

// The clock: limit in seconds, game ticks elapsed, ticks left, running out.
struct ClockCase {
    int mLimit;
    int mGameTicks;
    int mTicksLeft;
    bool mRunningOut;
};

class BoardClock : public BoardScore, public testing::WithParamInterface<ClockCase> {};

TEST_P(BoardClock, TicksLeftAfterTheGrace) {
    const ClockCase& c = GetParam();
    TimedBoard board;
    board.Reset();
    board.mLimit = c.mLimit;
    board.mGameTicks = c.mGameTicks;
    EXPECT_EQ(board.GetTicksLeft(), c.mTicksLeft);
    EXPECT_EQ(board.IsTimeRunningOut(), c.mRunningOut);
}

INSTANTIATE_TEST_SUITE_P(Table, BoardClock,
                         testing::Values(ClockCase{0, 500, -1, false},   // untimed
                                         ClockCase{60, 0, 6000, false},  // the first 250 ticks are free
                                         ClockCase{60, 250, 6000, false}, ClockCase{60, 350, 5900, false},
                                         ClockCase{60, 5249, 1001, false}, ClockCase{60, 5251, 999, true},
                                         ClockCase{60, 99999, 0, true},
                                         // Longer games warn earlier.
                                         ClockCase{61, 4849, 1501, false}, ClockCase{61, 4851, 1499, true}));

TEST_F(BoardScore, CountdownBarFollowsTheClock) {
    TimedBoard board;
    board.Reset();
    board.mGameTicks = 250 + 3000;
    for (int i = 0; i < 500; ++i)
        board.UpdateCountdownBar();
    EXPECT_NEAR(board.mCountdownBarPct, 0.5f, 0.001f);
}

TEST_F(BoardScore, ComplementPlaysOnceEachTimeTheLevelRises) {
    MoveData& move = AddMove(mBoard, 0);
    move.mStats[kStatSetsMatched] = 5;
    mBoard.UpdateComplements();
    EXPECT_EQ(mBoard.mComplementIdx, -1) << "five sets earn nothing yet";

    move.mStats[kStatSetsMatched] = 6;
    mBoard.UpdateComplements();
    EXPECT_EQ(mBoard.mComplementIdx, 0);

    // A special set off counts twice: 6 sets and 3 detonations pass 11.
    move.mStats[kStatFlameDetonated] = 3;
    mBoard.UpdateComplements();
    EXPECT_EQ(mBoard.mComplementIdx, 1);

    // The same level again plays nothing new.
    mBoard.mComplementIdx = -1;
    mBoard.UpdateComplements();
    EXPECT_EQ(mBoard.mComplementIdx, -1);
}

TEST_F(BoardScore, QuickMatchesBuildAChainThatReachesBlazingSpeed) {
    mBoard.mSpeedLevel = 2;
    int matches = 0;
    while (mBoard.mBlazingSpeed <= 0 && matches < 100) {
        mBoard.mMoveTicks += 100;
        MatchMove(matches);
        mBoard.UpdateSpeedBonus();
        ++matches;
    }
    EXPECT_FLOAT_EQ(mBoard.mBlazingSpeed, 1.0f);
    EXPECT_EQ(mBoard.GetStat(kStatBlazingSpeed), 1);
    EXPECT_EQ(mBoard.mMatchChainLength, matches);
    EXPECT_GT(mBoard.mSpeedCurve.GetOutValue(), 1.6);

    // An idle board lets the chain go.
    for (int i = 0; i < 400; ++i) {
        ++mBoard.mMoveTicks;
        mBoard.UpdateSpeedBonus();
    }
    EXPECT_EQ(mBoard.mMatchChainLength, 0);
    EXPECT_EQ(mBoard.mLastMatchChainLength, matches);
    EXPECT_DOUBLE_EQ(mBoard.mChainIntensity, 0.0);
}

TEST_F(BoardScore, SlowMatchesStartTheChainAgain) {
    for (int i = 0; i < 3; ++i) {
        mBoard.mMoveTicks += 1000;
        MatchMove(i);
        mBoard.UpdateSpeedBonus();
        EXPECT_EQ(mBoard.mMatchChainLength, 1);
    }
    // Later sets of a move already counted do not lengthen the chain.
    mBoard.mMoveDataVector.back().mStats[kStatSetsMatched] += 2;
    mBoard.UpdateSpeedBonus();
    EXPECT_EQ(mBoard.mMatchChainLength, 1);
    EXPECT_DOUBLE_EQ(mBoard.mChainIntensity, 0.0);
}

} // namespace
} // namespace Gliv
