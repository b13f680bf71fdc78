// The hidden-gem goals on a quest board run headless: how the grey cover
// creeps over the gems or the cells, never past fully covered, when it stands
// still, what a cleared gem uncovers around it, and how the gems are counted
// toward the quest's target.

#include "game/app/OrvoApp.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/board/Piece.h"
#include "game/profile/Profile.h"
#include "game/quest/HiddenGoal.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoalTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

namespace Gliv {
namespace {

using Params = std::map<std::string, std::wstring>;

// A quest board whose game can be held or blocked at will, and that keeps
// its grid as laid out.
class CoverQuestBoard : public QuestBoard {
public:
    // The goal takes the game as held when this is true while IsRealTimeActive() is false; an
    // untimed board creeps whatever the clock says.
    bool IsTimedMode() override { return mTimed; }
    bool IsRealTimeActive() override { return mClockRunning; }
    bool CanPlay() override { return mPlayable; }
    void FillInBlanks(bool) override {}

    // The defaults describe an untimed, playable board, so a test that leaves these alone sees the
    // cover creep.
    bool mTimed = false;
    bool mClockRunning = true;
    bool mPlayable = true;
};

class HiddenGoals : public testing::TestWithParam<const wchar_t*> {
protected:
    HiddenGoals() {
        mApp.mProfile = new Profile();
        mBoard.Reset();
        mBoard.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        Testing::LayOut(mBoard, Testing::kNoMoves);
    }

    // Swaps in a new goal on the same board. The gems stay, along with any mHideAmount they carry,
    // so a test that loops over cases has to reset them itself.
    QuestGoal* Start(const Params& params) {
        mBoard.mParams = params;
        delete mBoard.mGoal;
        mBoard.mGoal = CreateQuestGoal(GetParam(), &mBoard);
        // This cannot be an ASSERT, because the function returns a value; the null check below
        // keeps an unknown name from crashing the test here.
        EXPECT_NE(mBoard.mGoal, nullptr);
        if (mBoard.mGoal != nullptr)
            mBoard.mGoal->ReadQuestParams();
        return mBoard.mGoal;
    }

    bool IsGrid() { return dynamic_cast<HiddenGridGoal*>(mBoard.mGoal) != nullptr; }

    // The cover the goal keeps for a cell: the gem's, or the cell's.
    float Cover(int row, int col) {
        // The grid goal keeps cover by cell; otherwise it sits on the gem, so the cell must hold
        // one when this is called.
        if (auto* grid = dynamic_cast<HiddenGridGoal*>(mBoard.mGoal))
            return grid->mCover[row][col];
        return mBoard.GetPieceAt(row, col)->mHideAmount;
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i)
            mBoard.mGoal->StepUpdate();
    }

    void Swaps(int count) {
        SwapData swap;
        for (int i = 0; i < count; ++i)
            mBoard.mGoal->SwapSucceeded(swap);
    }

    // One swap at a creep of 1 covers the whole board. Cover left from an earlier call does no
    // harm, since the sum is capped at 1.
    void CoverAll() {
        Start({{"HidePerMatch", L"1"}});
        Swaps(1);
    }

    OrvoApp mApp;
    CoverQuestBoard mBoard;
};

TEST_P(HiddenGoals, TheCoverCreepsPerStepAndPerSwapAndNeverPassesFullyCovered) {
    struct Case {
        const wchar_t* perUpdate;
        const wchar_t* perMatch;
        int steps;
        int swaps;
        float cover;
    };
    // Both creeps add up: 2 steps of 0.1 and 2 swaps of 0.3 give 0.8, while 7 swaps of 0.4 would
    // reach 2.8 and stop at 1.
    const Case cases[] = {
        {L"0", L"0", 500, 50, 0.0f},          // a plain quest to clear gems
        {L"0.01", L"0", 30, 0, 0.30f},
        {L"0.01", L"0", 1000, 0, 1.0f},       // capped at 1
        {L"0", L"0.25", 0, 3, 0.75f},
        {L"0", L"0.4", 0, 7, 1.0f},
        {L"0.1", L"0.3", 2, 2, 0.8f},
        {L"0", L"-0.5", 0, 4, 0.0f},          // a negative swap creep is ignored
        {L"-0.01", L"0", 30, 0, -0.30f},      // a negative step creep has no floor
        {L"", L"junk", 100, 10, 0.0f},        // text that is no number reads as 0
    };
    for (const Case& test : cases) {
        Start({{"HidePerUpdate", test.perUpdate}, {"HidePerMatch", test.perMatch}});
        Steps(test.steps);
        Swaps(test.swaps);
        // The creep is uniform, so every cell must agree. The tolerance absorbs the rounding of up
        // to a thousand float additions.
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col)
                ASSERT_NEAR(Cover(row, col), test.cover, 1e-4f)
                    << test.perUpdate << "/" << test.perMatch << " at " << row << "," << col;
        // The gems outlive the goal, so their cover is cleared by hand before the next case. The
        // grid goal's cover goes away with the goal that Start deletes.
        for (auto& line : mBoard.mBoard)
            for (Piece* piece : line)
                piece->mHideAmount = 0;
    }
}

TEST_P(HiddenGoals, TheCoverStandsStillWhileTheGameIsHeldOrCannotBePlayed) {
    struct Case {
        const char* name;
        bool timed;
        bool clockRunning;
        bool playable;
        bool creeps;
    };
    // The last two rows stop the cover for different reasons: a held clock freezes the goal
    // altogether, while blocked play stops the creep but lets the goal's update count run on.
    const Case cases[] = {
        {"untimed", false, false, true, true},
        {"timed and running", true, true, true, true},
        {"timed and held", true, false, true, false},
        {"announcement blocks play", false, true, false, false},
    };
    for (const Case& test : cases) {
        Start({{"HidePerUpdate", L"0.1"}});
        // All three switches are set in each case, so nothing carries over from the one before.
        mBoard.mTimed = test.timed;
        mBoard.mClockRunning = test.clockRunning;
        mBoard.mPlayable = test.playable;
        Steps(3);
        EXPECT_NEAR(Cover(4, 4), test.creeps ? 0.3f : 0.0f, 1e-5f) << test.name;
        // The goal's own clock follows the hold alike.
        EXPECT_EQ(mBoard.mGoal->mUpdateCount, test.timed && !test.clockRunning ? 0 : 3) << test.name;
        for (auto& line : mBoard.mBoard)
            for (Piece* piece : line)
                piece->mHideAmount = 0;
    }
}

TEST_P(HiddenGoals, AClearedGemUncoversTheBlockAroundItThatLiesOnTheBoard) {
    struct Case {
        int row;
        int col;
        int uncovered;
    };
    // The block is 3 x 3, cut off at the board's edge: a corner leaves 2 x 2 = 4 cells, an edge 2
    // x 3 = 6, and the middle all 9.
    const Case cases[] = {{0, 0, 4}, {7, 7, 4}, {0, 7, 4}, {7, 0, 4}, {0, 3, 6}, {5, 0, 6}, {7, 4, 6}, {3, 7, 6},
                          {4, 4, 9}};
    for (const Case& test : cases) {
        CoverAll();
        // The gem must still be in its cell after this call, because Cover reads it there when the
        // cover lives on the gems.
        mBoard.mGoal->DestroyPiece(mBoard.GetPieceAt(test.row, test.col), true);
        int uncovered = 0;
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                // Diagonal neighbours count as near. Both distances are tested, so a cell two
                // columns away in the same row must stay covered.
                const bool near = std::abs(row - test.row) <= 1 && std::abs(col - test.col) <= 1;
                EXPECT_EQ(Cover(row, col), near ? 0.0f : 1.0f) << test.row << "," << test.col << " at " << row << ","
                                                               << col;
                uncovered += Cover(row, col) == 0 ? 1 : 0;
            }
        EXPECT_EQ(uncovered, test.uncovered) << test.row << "," << test.col;
    }
}

TEST_P(HiddenGoals, EachDestroyedGemCountsTowardTheTarget) {
    QuestGoal* goal = Start({{"Gems", L"40"}});
    EXPECT_EQ(goal->GetLevelPointsTarget(), 40);
    EXPECT_EQ(mBoard.GetLevelPointsTarget(), 40);
    for (int col = 0; col < 5; ++col)
        goal->PieceDestroyed(mBoard.GetPieceAt(2, col));
    EXPECT_EQ(mBoard.mLevelPoints, 5);
    EXPECT_EQ(mBoard.mPoints, 5);
    // Start deletes the first goal, so the goal pointer must not be used after this.
    EXPECT_EQ(Start({})->GetLevelPointsTarget(), 0) << "no Gems key";
}

TEST_P(HiddenGoals, WhereTheCoverLivesDecidesWhatAMovedGemShows) {
    CoverAll();
    // A gem taken from its cell and a new gem put in its place.
    Piece* old = mBoard.GetPieceAt(6, 2);
    old->mHideAmount = 1;
    // Emptying the cell leaves the old gem in the test's hands, which is why it is deleted at the
    // end.
    mBoard.mBoard[6][2] = nullptr;
    Piece* arrival = mBoard.CreatePiece(6, 2);
    EXPECT_EQ(arrival->mHideAmount, 0.0f) << "a new gem comes uncovered";
    EXPECT_EQ(Cover(6, 2), IsGrid() ? 1.0f : 0.0f) << "the cell keeps its cover only in the grid goal";
    delete old;
}

// The two names differ in letter case on purpose, as the lookup ignores it.
INSTANTIATE_TEST_SUITE_P(Goals, HiddenGoals, testing::Values(L"HIDDEN GEMS", L"hidden grid"),
                         [](const testing::TestParamInfo<const wchar_t*>& info) {
                             // Compared as strings, since comparing the pointers would not compare
                             // the text. The names returned have no spaces because gtest does not
                             // accept them in a test name.
                             return std::wstring(info.param) == L"HIDDEN GEMS" ? std::string("Gems")
                                                                                : std::string("Grid");
                         });

TEST(HiddenGoalsTable, TheNamesMakeTheirClasses) {
    OrvoApp app;
    app.mProfile = new Profile();
    CoverQuestBoard board;
    // These goals belong to the test and not to the board's mGoal. Being declared after the board,
    // they are destroyed before it.
    std::unique_ptr<QuestGoal> gems(CreateQuestGoal(L"Hidden Gems", &board));
    std::unique_ptr<QuestGoal> grid(CreateQuestGoal(L"HIDDEN GRID", &board));
    EXPECT_NE(dynamic_cast<HiddenGoal*>(gems.get()), nullptr);
    EXPECT_NE(dynamic_cast<HiddenGridGoal*>(grid.get()), nullptr);
    // Letter case is ignored but spacing is not: two spaces match no name, and the result is null.
    EXPECT_EQ(CreateQuestGoal(L"HIDDEN  GEMS", &board), nullptr);
}

} // namespace
} // namespace Gliv
