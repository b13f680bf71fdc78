// The gold goals on a quest board run headless: the cells each gilds, the
// sweep of a matched run along its line and its timing, runs swept once,
// the swap-only rule, the black board that needs two passes and game over
// held while a change is on its way.

#include "game/app/OrvoApp.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/board/Piece.h"
#include "game/profile/Profile.h"
#include "game/quest/GoldGoal.h"
#include "game/quest/GoldLinesGoal.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoalTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Params = std::map<std::string, std::wstring>;

// Keeps what the tests take out of the grid.
class HoldingQuestBoard : public QuestBoard {
public:
    // Does nothing, so a refill request brings in no new gems that would disturb the layout the
    // tests address by row and column.
    void FillInBlanks(bool) override {}
};

// The board holds the current goal in mGoal, and Start deletes the one before. A goal pointer from
// an earlier Start must therefore not be used after the next one.
class GoldGoals : public testing::Test {
protected:
    GoldGoals() {
        mApp.mProfile = new Profile();
        mBoard.Reset();
        mBoard.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        Testing::LayOut(mBoard, Testing::kNoMoves);
    }

    // Replaces the board's goal and returns it as GoalClass, or null when the name yields no goal
    // or one of another type. ReadQuestParams runs only for a matching type, after mParams has
    // been set. The score is not reset here, so a test that starts several goals on one board
    // carries its points over unless it clears them.
    template <class GoalClass>
    GoalClass* Start(const std::wstring& name, const Params& params) {
        mBoard.mParams = params;
        delete mBoard.mGoal;
        mBoard.mGoal = CreateQuestGoal(name, &mBoard);
        auto* goal = dynamic_cast<GoalClass*>(mBoard.mGoal);
        if (goal != nullptr)
            goal->ReadQuestParams();
        return goal;
    }

    // A gilded cell must raise both counters alike. A difference is reported as a failure, but the
    // test goes on with the level points.
    int Count() {
        EXPECT_EQ(mBoard.mPoints, mBoard.mLevelPoints);
        return mBoard.mLevelPoints;
    }

    // Counts from the cells themselves rather than from the score, so that tests can compare the
    // two. Entries other than 1 are not counted.
    static int GoldCells(const QuestGoal& goal) {
        int gold = 0;
        for (const auto& row : goal.mCellState)
            gold += static_cast<int>(std::count(std::begin(row), std::end(row), 1));
        return gold;
    }

    // A run of the board's pieces, given as (row, column) cells.
    MatchSet Run(std::initializer_list<std::pair<int, int>> cells) {
        MatchSet run;
        for (auto [row, col] : cells)
            run.mPieces.push_back(mBoard.GetPieceAt(row, col));
        return run;
    }

    // Hands the run to the goal as the only match of its turn. The goal gets local copies of the
    // lists and nothing here destroys the gems, so a test can match the same run again.
    void Match(GoldLinesGoal* goal, const MatchSet& run) {
        std::vector<MatchSet> runs{run};
        std::vector<Piece*> matched = run.mPieces;
        goal->SetsMatched(runs, matched, true);
    }

    // Drives the goal directly, one DoUpdate per tick; this loop does not update the board.
    void Ticks(GoldLinesGoal* goal, int count) {
        for (int i = 0; i < count; ++i)
            goal->DoUpdate();
    }

    // Declared before mBoard, so the app is constructed first and outlives the board.
    OrvoApp mApp;
    HoldingQuestBoard mBoard;
};

TEST_F(GoldGoals, EachNameMakesItsGoal) {
    EXPECT_NE(Start<GoldGoal>(L"gold", {}), nullptr);
    EXPECT_NE(Start<GoldYellowGoal>(L"GOLD YELLOW", {}), nullptr);
    EXPECT_NE(Start<GoldLinesFlipGoal>(L"Gold Lines Flip", {}), nullptr);
    auto* lines = Start<GoldLinesGoal>(L"GOLD LINES", {});
    ASSERT_NE(lines, nullptr);
    // A flip goal also passes the cast to GoldLinesGoal, so the plain name needs this second
    // check.
    EXPECT_EQ(dynamic_cast<GoldLinesFlipGoal*>(lines), nullptr);
    // The doubled space is not folded into one, though the names above show that case is ignored.
    EXPECT_EQ(Start<GoldGoal>(L"GOLD  LINES", {}), nullptr);
}

TEST_F(GoldGoals, ThePerimeterStartsGoldAndLeavesTheRestAsTheTarget) {
    struct Case {
        const wchar_t* perimeter;
        int gold;
        int target;
    };
    // Rings past the fourth are held at the fourth, below 0 at none.
    for (const Case& c : {Case{L"0", 0, 64}, Case{L"1", 28, 36}, Case{L"2", 48, 16}, Case{L"4", 64, 0},
                          Case{L"9", 64, 0}, Case{L"-3", 0, 64}, Case{L"", 0, 64}}) {
        SCOPED_TRACE(c.perimeter);
        GoldGoal* goal = Start<GoldGoal>(L"GOLD", {{"Squares", L"64"}, {"Perimeter", c.perimeter}});
        EXPECT_EQ(GoldCells(*goal), c.gold);
        // The target is Squares less the cells already gold: with one ring, 64 - 28 = 36.
        EXPECT_EQ(goal->GetLevelPointsTarget(), c.target);
    }
    GoldGoal* goal = Start<GoldGoal>(L"GOLD", {{"Squares", L"64"}, {"Perimeter", L"1"}});
    for (int i = 0; i < kBoardCols; ++i) {
        EXPECT_EQ(goal->mCellState[0][i], 1);
        EXPECT_EQ(goal->mCellState[i][7], 1);
        // Row 3 crosses the single ring only at its two ends.
        EXPECT_EQ(goal->mCellState[3][i], i == 0 || i == 7 ? 1 : 0);
    }
}

TEST_F(GoldGoals, ADestroyedPieceGildsTheCellItIsInOnce) {
    GoldGoal* goal = Start<GoldGoal>(L"GOLD", {{"Squares", L"10"}});
    Piece* piece = mBoard.GetPieceAt(3, 4);
    mBoard.DestroyPiece(piece);
    EXPECT_EQ(goal->mCellState[3][4], 1);
    EXPECT_EQ(Count(), 1);

    // Found by where it is now, not by the cell it belongs to.
    Piece* falling = mBoard.GetPieceAt(5, 2);
    // Ten pixels into row 4, although the grid still holds this gem in row 5.
    falling->mY = 4 * kCellSize + 10;
    mBoard.DestroyPiece(falling);
    EXPECT_EQ(goal->mCellState[4][2], 1);
    EXPECT_EQ(goal->mCellState[5][2], 0);
    // Above the board, or on a cell already gold: nothing more.
    Piece* above = mBoard.GetPieceAt(0, 0);
    above->mY = -100;
    mBoard.DestroyPiece(above);
    // This gem's own cell was gilded by the falling one, so destroying it must leave the count at
    // 2.
    Piece* again = mBoard.GetPieceAt(4, 2);
    mBoard.DestroyPiece(again);
    EXPECT_EQ(Count(), 2);
    EXPECT_EQ(GoldCells(*goal), 2);
}

TEST_F(GoldGoals, AYellowGemGildsItsBlockCutAtTheEdges) {
    GoldYellowGoal* goal = Start<GoldYellowGoal>(L"GOLD YELLOW", {{"Squares", L"20"}});
    struct Case {
        int row;
        int col;
        int color;
        int added;
    };
    // A corner gives 2x2, an edge 2x3, the middle 3x3; overlap counts once;
    // other colours nothing.
    for (const Case& c : {Case{0, 0, 3, 4}, Case{0, 1, 3, 2}, Case{4, 4, 3, 9}, Case{4, 5, 3, 3}, Case{7, 7, 2, 0},
                          Case{7, 3, 3, 6}}) {
        SCOPED_TRACE(testing::Message() << c.row << "," << c.col);
        // Gold builds up from case to case, so the order of the table matters. The block around
        // (0,1) covers six cells, four of them gold since (0,0), which adds 2; the one around
        // (4,5) shares six of its nine with (4,4), which adds 3.
        const int before = Count();
        Piece* piece = mBoard.GetPieceAt(c.row, c.col);
        piece->mColor = c.color;
        mBoard.DestroyPiece(piece);
        EXPECT_EQ(Count() - before, c.added);
    }
    EXPECT_EQ(GoldCells(*goal), Count());
}

TEST_F(GoldGoals, TheYellowGoalLeansNewGemsToYellowOncePerGame) {
    const std::vector<int> before = mBoard.mExtraColors;
    for (int game = 0; game < 3; ++game) {
        Start<GoldYellowGoal>(L"GOLD YELLOW", {});
        // Measured against the list from before the first game: three starts in a row must still
        // give one extra yellow, not three.
        EXPECT_EQ(std::count(mBoard.mExtraColors.begin(), mBoard.mExtraColors.end(), 3),
                  std::count(before.begin(), before.end(), 3) + 1);
        const std::vector<int> colors = mBoard.GetNewGemColors();
        EXPECT_EQ(std::count(colors.begin(), colors.end(), 3), std::count(colors.begin(), colors.end(), 0) + 1);
    }
    // Changing to a goal without the lean must put the colour list back as it was.
    Start<GoldGoal>(L"GOLD", {});
    EXPECT_EQ(mBoard.mExtraColors, before);
}

// A horizontal run of three centred in column 4 gilds column 4 at once and
// one more column each way every 10 ticks: column 0 after 40, column 7
// after 30.
TEST_F(GoldGoals, ARunSweepsItsRowOutwardFromItsCentre) {
    GoldLinesGoal* goal = Start<GoldLinesGoal>(L"GOLD LINES", {{"Squares", L"64"}});
    Match(goal, Run({{2, 3}, {2, 4}, {2, 5}}));
    const int turnsAt[kBoardCols] = {40, 30, 20, 10, 0, 10, 20, 30};
    // The cells are checked before the tick is run, so tick 0 sees the state straight after the
    // match, with the centre column alone gold.
    for (int tick = 0; tick <= 45; ++tick) {
        for (int col = 0; col < kBoardCols; ++col)
            EXPECT_EQ(goal->mCells[2][col].mGold, tick >= turnsAt[col] ? 1 : 0) << "column " << col << " tick " << tick;
        Ticks(goal, 1);
    }
    EXPECT_EQ(Count(), 8);
    for (int row = 0; row < kBoardRows; ++row) {
        for (int col = 0; col < kBoardCols && row != 2; ++col) {
            EXPECT_EQ(goal->mCells[row][col].mGold, 0);
        }
    }
}

TEST_F(GoldGoals, AVerticalRunSweepsItsColumnAndALoneOrCrookedRunNothing) {
    GoldLinesGoal* goal = Start<GoldLinesGoal>(L"GOLD LINES", {});
    Match(goal, Run({{5, 6}, {6, 6}, {7, 6}}));
    EXPECT_EQ(goal->mCells[6][6].mGold, 1);
    // The centre is row 6, so row 0, six cells away, turns last, after 60 ticks.
    Ticks(goal, 60);
    for (int row = 0; row < kBoardRows; ++row)
        EXPECT_EQ(goal->mCells[row][6].mGold, 1) << row;
    EXPECT_EQ(Count(), 8);

    // A single gem gives no direction, and the diagonal run shares neither a row nor a column. The
    // 80 ticks outlast the longest possible sweep of 70, so a late change would show in the count.
    Match(goal, Run({{1, 1}}));
    Match(goal, Run({{1, 2}, {2, 3}, {3, 4}}));
    Ticks(goal, 80);
    EXPECT_EQ(Count(), 8);
}

TEST_F(GoldGoals, ARunIsSweptOnceUntilTheBoardIsStill) {
    GoldLinesGoal* goal = Start<GoldLinesGoal>(L"GOLD LINES", {});
    const MatchSet run = Run({{4, 0}, {4, 1}, {4, 2}});
    Match(goal, run);
    // The same three gems in another order still count as the run already swept, so no second
    // countdown is queued.
    Match(goal, Run({{4, 2}, {4, 0}, {4, 1}}));
    EXPECT_EQ(goal->mCells[4][5].mPending.size(), 1u);

    ASSERT_TRUE(mBoard.IsBoardStill());
    // On a still board this step makes the goal forget its swept runs, and the same gems may sweep
    // again.
    goal->StepUpdate();
    Match(goal, run);
    EXPECT_EQ(goal->mCells[4][5].mPending.size(), 2u);
    // Only the first countdown runs: the second starts after the first fired.
    Ticks(goal, 40);
    // Column 5 is four cells from the centre in column 1, so each countdown is 40. After 40 ticks
    // the first has fired and the second still stands at its full 40.
    EXPECT_EQ(goal->mCells[4][5].mPending.size(), 1u);
    EXPECT_EQ(goal->mCells[4][5].mPending.front(), 40);
}

TEST_F(GoldGoals, WithOnlyCheckSwapsOnlyRunsWithASwappedGemSweepButBlastsStillGild) {
    int blastCol = 6;
    for (const wchar_t* value : {L"true", L"TRUE"}) {
        GoldLinesGoal* goal = Start<GoldLinesGoal>(L"GOLD LINES", {{"OnlyCheckSwaps", value}});
        ASSERT_TRUE(goal->mOnlyCheckSwaps);
        Match(goal, Run({{0, 0}, {0, 1}, {0, 2}}));
        EXPECT_EQ(Count(), 0) << "a cascade";

        SwapData swap;
        // One swapped gem anywhere in the run is enough; here it is the last of the three.
        swap.mPieceB = mBoard.GetPieceAt(0, 2);
        mBoard.mSwapDataVector.push_back(swap);
        Match(goal, Run({{0, 0}, {0, 1}, {0, 2}}));
        mBoard.mSwapDataVector.clear();
        // No tick has run, so only the run's centre cell has turned.
        EXPECT_EQ(Count(), 1);

        Piece* blasted = mBoard.GetPieceAt(6, blastCol);
        blasted->mExploding = true;
        mBoard.DestroyPiece(blasted);
        EXPECT_EQ(goal->mCells[6][blastCol].mGold, 1);
        // The next round needs a gem that has not been blasted yet.
        --blastCol;
        EXPECT_EQ(Count(), 2);
        // Start leaves the score alone, and the next round expects to count from 0.
        mBoard.mPoints = mBoard.mLevelPoints = 0;
    }
    EXPECT_FALSE(Start<GoldLinesGoal>(L"GOLD LINES", {{"OnlyCheckSwaps", L"yes"}})->mOnlyCheckSwaps);
}

TEST_F(GoldGoals, TheFlipBoardStartsBlackAndNeedsTwoPasses) {
    GoldLinesFlipGoal* goal = Start<GoldLinesFlipGoal>(L"GOLD LINES FLIP", {{"Squares", L"8"}});
    // Cells here have three states, and a sweep raises them one step: -1 is black, 0 is lead and 1
    // is gold.
    for (const auto& row : goal->mCells)
        for (const GoldCell& cell : row)
            EXPECT_EQ(cell.mGold, -1);
    Match(goal, Run({{3, 2}, {3, 3}, {3, 4}}));
    Ticks(goal, 60);
    for (int col = 0; col < kBoardCols; ++col)
        EXPECT_EQ(goal->mCells[3][col].mGold, 0) << "lead, " << col;
    // Lead scores nothing, so a whole row of it brings the target of 8 no nearer.
    EXPECT_EQ(Count(), 0);
    EXPECT_FALSE(mBoard.CheckLevelUp());

    // Other gems of the same row, so this is not taken for the run already swept. Its centre is
    // column 6, and column 0 turns after 60 ticks.
    Match(goal, Run({{3, 5}, {3, 6}, {3, 7}}));
    Ticks(goal, 80);
    for (int col = 0; col < kBoardCols; ++col)
        EXPECT_EQ(goal->mCells[3][col].mGold, 1) << "gold, " << col;
    EXPECT_EQ(Count(), 8);
}

TEST_F(GoldGoals, GameOverWaitsForEveryPendingChange) {
    for (const wchar_t* name : {L"GOLD LINES", L"GOLD LINES FLIP"}) {
        SCOPED_TRACE(name);
        GoldLinesGoal* goal = Start<GoldLinesGoal>(name, {});
        EXPECT_TRUE(goal->AllowGameOver());
        // Centred on column 0, so column 7 turns last, after 70 ticks.
        Match(goal, Run({{7, 0}, {7, 1}}));
        EXPECT_FALSE(goal->AllowGameOver());
        // The board asks its goal first: a refused game over returns false and leaves the
        // statistic untouched.
        EXPECT_FALSE(mBoard.GameOver(false));
        EXPECT_EQ(mBoard.GetStat(kStatGameOver), 0);
        // Stops one tick short of the last change, to pin the exact tick at which game over is
        // allowed again.
        Ticks(goal, 69);
        EXPECT_FALSE(goal->AllowGameOver());
        Ticks(goal, 1);
        EXPECT_TRUE(goal->AllowGameOver());
    }
}

TEST_F(GoldGoals, TheLineGoalIsWonOnItsScore) {
    GoldLinesGoal* goal = Start<GoldLinesGoal>(L"GOLD LINES", {{"Squares", L"3"}});
    mBoard.mPoints = 2;
    EXPECT_FALSE(goal->CheckLevelUp());
    mBoard.mPoints = 3;
    // With the level points at 0 the goal is still won, which shows that mPoints decides.
    mBoard.mLevelPoints = 0;
    EXPECT_TRUE(goal->CheckLevelUp());
}

} // namespace
} // namespace Gliv
