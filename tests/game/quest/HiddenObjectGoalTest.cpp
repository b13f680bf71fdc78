// The hidden-object goal on a quest board run headless: where the objects
// are buried, what digs and how often, how dug cells open and fill again on
// their clocks, and when objects count as found.

#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/board/BoardMatchTestSupport.h"
#include "game/board/Piece.h"
#include "game/effects/EffectsManager.h"
#include "game/profile/Profile.h"
#include "game/quest/HiddenObjectEffects.h"
#include "game/quest/HiddenObjectGoal.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestGoalTable.h"
#include "game/resources/ResourceTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace Gliv {
namespace {

using Params = std::map<std::string, std::wstring>;

// A board with two separate ways to hold time. A timed board without real time stops the goal as a
// whole, whereas a stopped clock pauses only the refill timers and lets sand that is already
// opening go on.
class SandQuestBoard : public QuestBoard {
public:
    bool IsTimedMode() override { return mTimed; }
    bool IsRealTimeActive() override { return mClockRunning; }
    bool IsClockStopped() override { return mClockStopped; }
    void FillInBlanks(bool) override {}

    bool mTimed = false;
    bool mClockRunning = true;
    bool mClockStopped = false;
};

class HiddenObjects : public testing::Test {
protected:
    // The board is filled before any goal is started, because digging under a gem needs gems in
    // the cells.
    HiddenObjects() {
        mApp.mProfile = new Profile();
        mBoard.Reset();
        mBoard.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        Testing::LayOut(mBoard, Testing::kNoMoves);
    }

    // The seed is set before the goal is made, so the same seed buries the objects in the same
    // places. Each call deletes the previous goal, which leaves earlier goal, object and effect
    // pointers dangling; the board's gems and its list of swaps carry over.
    HiddenObjectGoal* Start(const Params& params, unsigned seed = 5) {
        SeedRandom(seed);
        mBoard.mParams = params;
        delete mBoard.mGoal;
        mBoard.mGoal = CreateQuestGoal(L"HIDDEN OBJECTS", &mBoard);
        mBoard.mGoal->ReadQuestParams();
        return dynamic_cast<HiddenObjectGoal*>(mBoard.mGoal);
    }

    HiddenObjectGoal* Goal() { return static_cast<HiddenObjectGoal*>(mBoard.mGoal); }

    // One frame: the board's tick counter moves with the goal's step, as the
    // board's own update would move it.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            ++mBoard.mGameTicks;
            Goal()->StepUpdate();
        }
    }

    // Steps until the cell's sand is in the wanted state; the steps taken.
    int StepsUntil(int col, int row, bool open, int limit = 2000) {
        for (int step = 1; step <= limit; ++step) {
            Steps(1);
            const double reveal = Goal()->GetReveal(col, row);
            if (open ? reveal >= 1 : reveal <= 0)
                return step;
        }
        return -1;
    }

    // Counts the digs whose effect is still in the map, so it has to be read soon after digging.
    // Two digs in the same cell count as two, and a new goal starts again from zero.
    int TileEffects() {
        int count = 0;
        for (auto& [type, effect] : Goal()->mTileEffects->mEffectMap)
            count += dynamic_cast<HiddenTileRevealEffect*>(effect) != nullptr ? 1 : 0;
        return count;
    }

    int Found() {
        int found = 0;
        for (const HiddenObject& object : Goal()->mObjects)
            found += object.mFound ? 1 : 0;
        return found;
    }

    // Digs only the solid cells of the object's box, which is all it takes for the object to be
    // found. RevealTile takes the column first, while mTiles is indexed by row first.
    void OpenObject(const HiddenObject& object) {
        for (int dy = 0; dy < object.mHeight; ++dy)
            for (int dx = 0; dx < object.mWidth; ++dx)
                if (object.IsSolid(dx, dy))
                    Goal()->RevealTile(object.mCol + dx, object.mRow + dy);
    }

    OrvoApp mApp;
    SandQuestBoard mBoard;
};

TEST_F(HiddenObjects, EachSetBuriesItsObjectsInsideRowsZeroToSixAndColumnsOneToSix) {
    struct Case {
        int itemSet;
        size_t objects;
    };
    const Case cases[] = {{1, 3}, {2, 3}, {3, 4}};
    for (const Case& test : cases)
        for (unsigned seed = 1; seed <= 25; ++seed) {
            HiddenObjectGoal* goal = Start({{"ItemSet", std::to_wstring(test.itemSet)}}, seed);
            ASSERT_EQ(goal->mObjects.size(), test.objects) << "set " << test.itemSet << " seed " << seed;
            // The quest's target is the number of objects buried, not a parameter of its own.
            EXPECT_EQ(goal->GetLevelPointsTarget(), static_cast<int>(test.objects));
            // Every solid cell is marked with its object, and nothing else is.
            int expected[kBoardRows][kBoardCols];
            // -1 marks a cell without an object, the same mark the goal uses in mObjectIndex, so
            // the two grids can be compared directly.
            for (auto& row : expected)
                std::fill(std::begin(row), std::end(row), -1);
            std::set<int> images;
            for (size_t i = 0; i < goal->mObjects.size(); ++i) {
                const HiddenObject& object = goal->mObjects[i];
                images.insert(object.mImageId);
                EXPECT_FALSE(object.mFound);
                for (int dy = 0; dy < object.mHeight; ++dy)
                    for (int dx = 0; dx < object.mWidth; ++dx) {
                        const int row = object.mRow + dy;
                        const int col = object.mCol + dx;
                        // The whole box must fit, including its empty corners, so this comes
                        // before the solid test. As an ASSERT it also keeps the indexing of
                        // expected below within bounds.
                        ASSERT_TRUE(row >= 0 && row <= 6 && col >= 1 && col <= 6)
                            << "set " << test.itemSet << " seed " << seed << " cell " << row << "," << col;
                        if (!object.IsSolid(dx, dy))
                            continue;
                        // A cell that already carries an index was claimed by an earlier object.
                        // Only solid cells are claimed, so an overlap of the empty parts of two
                        // boxes is not an error.
                        EXPECT_EQ(expected[row][col], -1) << "objects overlap at " << row << "," << col;
                        expected[row][col] = static_cast<int>(i);
                    }
            }
            EXPECT_EQ(images.size(), test.objects) << "each shape of the set once";
            for (int row = 0; row < kBoardRows; ++row)
                for (int col = 0; col < kBoardCols; ++col)
                    EXPECT_EQ(goal->mTiles[row][col].mObjectIndex, expected[row][col]) << row << "," << col;
        }
}

TEST_F(HiddenObjects, AnItemSetOutsideTheThreeBuriesNothing) {
    // Besides numbers just outside 1 to 3, this takes in empty text and a number too large for a
    // 32-bit int; each leaves no objects and a target of 0.
    for (const wchar_t* itemSet : {L"0", L"4", L"-1", L"", L"99999999999"}) {
        HiddenObjectGoal* goal = Start({{"ItemSet", itemSet}});
        EXPECT_TRUE(goal->mObjects.empty()) << itemSet;
        EXPECT_EQ(goal->GetLevelPointsTarget(), 0) << itemSet;
    }
}

TEST_F(HiddenObjects, TheGoalSetsUpTheBoardForItsQuest) {
    HiddenObjectGoal* goal = Start({{"ItemSet", L"2"}});
    EXPECT_EQ(mBoard.mCompletionTicks, 550);
    EXPECT_EQ(mBoard.mCompletionBase, 200);
    EXPECT_FALSE(mBoard.mShowPointGoal);
    // Without a RefillRateSec key the sand never returns. This is read before the loop below,
    // whose first Start deletes this goal.
    EXPECT_EQ(goal->mRefillTicks, HiddenObjectGoal::kNeverRefill);

    struct Case {
        const wchar_t* refill;
        int ticks;
    };
    // Seconds become hundredths and the fraction is dropped: 0.555 gives 55.5 and so 55. Text that
    // is no number gives 0, and negative values pass through. 30000000 seconds would be 3000000000
    // ticks, past the largest 32-bit int, so it counts as never.
    const Case cases[] = {{L"2", 200}, {L"0.555", 55}, {L"abc", 0}, {L"-3", -300},
                          {L"30000000", HiddenObjectGoal::kNeverRefill}, {L"1e300", HiddenObjectGoal::kNeverRefill}};
    for (const Case& test : cases)
        EXPECT_EQ(Start({{"ItemSet", L"1"}, {"RefillRateSec", test.refill}})->mRefillTicks, test.ticks) << test.refill;
}

TEST_F(HiddenObjects, TheLShapeIsFoundByItsFiveSolidCells) {
    // No refill rate is given, so the four cells dug first are still open when the fifth is dug 80
    // steps later.
    HiddenObjectGoal* goal = Start({{"ItemSet", L"3"}});
    const HiddenObject* shape = nullptr;
    for (const HiddenObject& object : goal->mObjects)
        if (object.mImageId == IMAGE_QUEST_HIDDENOBJECT_BOARD_L3_OBJ2)
            shape = &object;
    ASSERT_NE(shape, nullptr);
    // The mask is read row by row, three cells to a row: the left column and the bottom row are
    // solid, which makes five cells, with four free ones at the top right.
    ASSERT_EQ(shape->mMask, "X  X  XXX");
    // Four of the five: not yet.
    goal->RevealTile(shape->mCol, shape->mRow);
    goal->RevealTile(shape->mCol, shape->mRow + 1);
    goal->RevealTile(shape->mCol + 1, shape->mRow + 2);
    goal->RevealTile(shape->mCol + 2, shape->mRow + 2);
    // A cell needs 51 steps to open fully, so 80 leaves no doubt that the object is held back by
    // the missing cell and not by sand still moving.
    Steps(80);
    EXPECT_FALSE(shape->mFound);
    // The fifth, with the four free cells of the box still under sand.
    goal->RevealTile(shape->mCol, shape->mRow + 2);
    Steps(80);
    EXPECT_TRUE(shape->mFound);
    EXPECT_EQ(mBoard.mLevelPoints, 1);
    EXPECT_EQ(mBoard.mPoints, 1);
    for (int dy = 0; dy < 2; ++dy)
        for (int dx = 1; dx < 3; ++dx)
            if (goal->mTiles[shape->mRow + dy][shape->mCol + dx].mObjectIndex == -1) {
                // A free cell of the box may carry another object's index, so only those with none
                // are checked; none of them was dug, and finding the object must not open them.
                EXPECT_EQ(goal->GetReveal(shape->mCol + dx, shape->mRow + dy), 0.0);
            }
}

TEST_F(HiddenObjects, APieceDigsOnceUntilTheBoardIsStill) {
    HiddenObjectGoal* goal = Start({{"ItemSet", L"1"}});
    Piece* gem = mBoard.GetPieceAt(3, 4);
    // Triggered, then reached by a blast, then matched: one dig.
    EXPECT_FALSE(goal->TriggerSpecial(gem, nullptr));
    // Column 4, row 3: the cell of the same gem, which GetPieceAt above names as row 3, column 4.
    goal->CelDestroyedBySpecial(4, 3);
    goal->DigUnderPiece(gem->mId);
    EXPECT_EQ(TileEffects(), 1);
    EXPECT_EQ(goal->mTiles[3][4].mRefillTimer, HiddenObjectGoal::kNeverRefill);

    // A gem in the middle of a fall keeps the board busy: no new dig.
    gem->mFallVelocity = 1;
    // The gem is moved off its place and given speed, and a step is run in that state, so the goal
    // sees a board that is not still and must go on remembering that this gem has dug.
    gem->mY += 20;
    Steps(1);
    goal->DigUnderPiece(gem->mId);
    EXPECT_EQ(TileEffects(), 1);
    gem->mFallVelocity = 0;
    gem->mY -= 20;
    ASSERT_TRUE(mBoard.IsBoardStill());
    // A step has to run on the still board before the gem may dig again. The first dig's effect is
    // only a few steps old, so both are counted below.
    Steps(1);
    goal->DigUnderPiece(gem->mId);
    EXPECT_EQ(TileEffects(), 2) << "a later move digs again";
    // An empty cell or a cell off the board digs nothing.
    delete mBoard.mBoard[0][0];
    // Cleared at once so that the board does not keep a pointer to the deleted gem.
    mBoard.mBoard[0][0] = nullptr;
    goal->CelDestroyedBySpecial(0, 0);
    // The arguments are column, then row. These three step over the left, right and bottom edges
    // in turn, 8 being one past the last index.
    goal->RevealTile(-1, 2);
    goal->RevealTile(8, 0);
    goal->RevealTile(3, 8);
    EXPECT_EQ(TileEffects(), 2);
}

TEST_F(HiddenObjects, ASwappedHypercubeDigsUnderItself) {
    struct Case {
        const char* name;
        bool movingCube;
        bool targetCube;
        int digs;
    };
    const Case cases[] = {
        {"two plain gems", false, false, 0},
        {"the moving gem a hypercube", true, false, 1},
        {"the gem swapped with a hypercube", false, true, 1},
    };
    for (const Case& test : cases) {
        HiddenObjectGoal* goal = Start({{"ItemSet", L"1"}});
        Piece* moving = mBoard.GetPieceAt(3, 3);
        Piece* target = mBoard.GetPieceAt(3, 4);
        // The same two gems serve all the cases, so a hypercube flag from the case before has to
        // be taken off first.
        moving->ClearFlags();
        target->ClearFlags();
        // The gems of the last case may have been set off; these are fresh.
        moving->mTriggered = target->mTriggered = false;
        if (test.movingCube)
            moving->SetFlag(PIECEFLAG_HYPERCUBE);
        if (test.targetCube)
            target->SetFlag(PIECEFLAG_HYPERCUBE);
        EXPECT_TRUE(goal->TrySwap(moving, 3, 4, false, true, false)) << test.name;
        EXPECT_EQ(TileEffects(), test.digs) << test.name;
        // The swap just begun is dropped, so that the next case does not start with one in flight.
        mBoard.mSwapDataVector.clear();
    }
}

TEST_F(HiddenObjects, OnlyASwapsFirstMatchDigsUnlessCascadesAreOff) {
    struct Case {
        const char* name;
        bool swapHeld;
        bool neverCascades;
        bool digs;
    };
    const Case cases[] = {
        {"cascade", false, false, false},
        {"swap's match", true, false, true},
        {"cascade with cascades off", false, true, true},
    };
    for (const Case& test : cases) {
        HiddenObjectGoal* goal = Start({{"ItemSet", L"1"}});
        // Set in each case, because the flag belongs to the board and outlasts the goal.
        mBoard.mNeverAllowCascades = test.neverCascades;
        MatchSet set;
        for (int col = 2; col < 5; ++col)
            set.mPieces.push_back(mBoard.GetPieceAt(5, col));
        mBoard.mSwapDataVector.clear();
        if (test.swapHeld) {
            SwapData swap;
            // The swap pairs the middle gem of the match with one outside it, in row 4, column 7.
            // Only one of the three matched gems was swapped, yet all three cells are expected to
            // dig.
            swap.mPieceA = mBoard.GetPieceAt(4, 7);
            swap.mPieceB = set.mPieces[1];
            mBoard.mSwapDataVector.push_back(swap);
        }
        std::vector<MatchSet> sets = {set};
        std::vector<Piece*> matched = set.mPieces;
        goal->SetsMatched(sets, matched, test.swapHeld);
        EXPECT_EQ(TileEffects(), test.digs ? 3 : 0) << test.name;
        // A dug cell gets a positive timer even without a refill rate, as kNeverRefill is itself
        // above 0; a cell that was not dug has none.
        for (int col = 2; col < 5; ++col)
            EXPECT_EQ(goal->mTiles[5][col].mRefillTimer > 0, test.digs) << test.name << " column " << col;
        mBoard.mSwapDataVector.clear();
    }
}

TEST_F(HiddenObjects, DugCellsOpenAndFillAgainOnTheirClocks) {
    struct Case {
        const wchar_t* refill; // null: no refill key
        // Steps after the dig: fully open, the sand starting back, fully
        // covered again; -1 when it never happens.
        int opens;
        int refillMoves;
        int covered;
    };
    // The opening starts on the step after the dig and takes 50 steps; the
    // refill is set when the timer runs out, 200 steps after the dig, and
    // takes 50 steps of the board's clock.
    const Case cases[] = {
        {nullptr, 51, -1, -1}, {L"2", 51, 201, 250}, {L"0.3", 51, 52, 101}, {L"0", -1, -1, -1}, {L"-1", -1, -1, -1}};
    // With 0.3 the timer runs out at step 30, while the sand is still opening. The refill waits
    // for the opening to end at step 51, first shows at step 52 and is done at 51 + 50 = 101. With
    // a rate of 0 or below the cell never opens at all.
    for (const Case& test : cases) {
        Params params = {{"ItemSet", L"1"}};
        if (test.refill != nullptr)
            params["RefillRateSec"] = test.refill;
        HiddenObjectGoal* goal = Start(params);
        // Row 7 never holds an object, so nothing is found here that could disturb the timing.
        goal->RevealTile(0, 7);
        int opens = -1;
        int refillMoves = -1;
        int covered = -1;
        // The last event expected is at step 250, so 600 steps are ample to show that a -1 really
        // means it did not happen.
        for (int step = 1; step <= 600; ++step) {
            Steps(1);
            const double reveal = goal->GetReveal(0, 7);
            // Each event is recorded once and only after the one before it. Without that order the
            // covered state at the start would pass for a finished refill.
            if (opens < 0 && reveal >= 1)
                opens = step;
            else if (opens >= 0 && refillMoves < 0 && reveal < 1)
                refillMoves = step;
            else if (refillMoves >= 0 && covered < 0 && reveal <= 0)
                covered = step;
        }
        const std::string name = test.refill != nullptr ? NarrowString(test.refill) : "none";
        EXPECT_EQ(opens, test.opens) << name;
        EXPECT_EQ(refillMoves, test.refillMoves) << name;
        EXPECT_EQ(covered, test.covered) << name;
    }
}

TEST_F(HiddenObjects, ADigAgainRestartsTheRefillAndCellsDueTogetherFillTogether) {
    HiddenObjectGoal* goal = Start({{"ItemSet", L"1"}, {"RefillRateSec", L"1"}});
    goal->RevealTile(0, 7);
    goal->RevealTile(7, 7);
    Steps(80);
    goal->RevealTile(7, 7);
    // (0, 7) is due at step 100, (7, 7) now at step 180.
    Steps(25);
    // Step 105: the first cell has been filling since step 100. The second would have been due
    // then too, but its new dig at step 80 moved it to 180.
    EXPECT_LT(goal->GetReveal(0, 7), 1.0);
    EXPECT_EQ(goal->GetReveal(7, 7), 1.0);
    // These two come due at step 205, while (7, 7) is filling: they wait
    // until it has filled at step 230, then fill together.
    goal->RevealTile(0, 0);
    // Dug at step 105 with a 100-tick timer, hence due at 205.
    goal->RevealTile(7, 0);
    Steps(60);
    // Step 165: the first cell's fill ran from 100 to 150.
    EXPECT_EQ(goal->GetReveal(0, 7), 0.0);
    Steps(50);
    // Step 215: the second cell began at 180 and is about 35 of its 50 steps in, so the pair due
    // at 205 is still fully open.
    EXPECT_GT(goal->GetReveal(7, 7), 0.0);
    EXPECT_LT(goal->GetReveal(7, 7), 1.0);
    EXPECT_EQ(goal->GetReveal(0, 0), 1.0);
    EXPECT_EQ(goal->GetReveal(7, 0), 1.0);
    Steps(25);
    // Step 240: the second cell finished at 230, and the waiting pair is about 10 steps into its
    // own fill.
    EXPECT_EQ(goal->GetReveal(7, 7), 0.0);
    EXPECT_LT(goal->GetReveal(0, 0), 1.0);
    // Exact equality is meant: cells that fill together share one progress.
    EXPECT_EQ(goal->GetReveal(0, 0), goal->GetReveal(7, 0));
}

TEST_F(HiddenObjects, NothingMovesWhileTheGameIsHeldAndTimersWaitWhileTheClockIsStopped) {
    HiddenObjectGoal* goal = Start({{"ItemSet", L"1"}, {"RefillRateSec", L"1"}});
    goal->RevealTile(0, 7);
    mBoard.mTimed = true;
    mBoard.mClockRunning = false;
    Steps(120);
    // A held game freezes the goal's tick, the opening sand and the refill timer alike, so the
    // timer below still has its full 100 ticks.
    EXPECT_EQ(goal->mTick, 0);
    EXPECT_EQ(goal->GetReveal(0, 7), 0.0);
    EXPECT_EQ(goal->mTiles[7][0].mRefillTimer, 100);
    mBoard.mClockRunning = true;
    mBoard.mClockStopped = true;
    // Sixty steps are more than the 51 the sand needs to open, while the stopped clock must not
    // take a single tick off the timer.
    Steps(60);
    EXPECT_EQ(goal->mTick, 60);
    EXPECT_EQ(goal->GetReveal(0, 7), 1.0) << "the sand opens on the goal's clock";
    EXPECT_EQ(goal->mTiles[7][0].mRefillTimer, 100) << "the refill waits for the game clock";
}

TEST_F(HiddenObjects, ObjectsUncoveredTogetherAreFound150UpdatesApartAndStayFound) {
    // Long enough a refill for all three to be found before the sand returns.
    HiddenObjectGoal* goal = Start({{"ItemSet", L"1"}, {"RefillRateSec", L"6"}});
    for (const HiddenObject& object : goal->mObjects)
        OpenObject(object);
    Steps(51);
    // All three objects are bare by now, but only one may be found at a time.
    ASSERT_EQ(Found(), 1);
    // The first reveal, updated twice when it began, must be 150 updates old.
    HiddenObjectRevealEffect* first = nullptr;
    // Only one reveal has begun, so whichever entry the loop ends on should be it. The null check
    // below catches another kind of effect.
    for (auto& [type, effect] : goal->mObjectEffects->mEffectMap)
        first = dynamic_cast<HiddenObjectRevealEffect*>(effect);
    ASSERT_NE(first, nullptr);
    // The gap counts from the reveal's own age, so the steps it has already run are taken off.
    // Stopping one step short first pins the second find to the exact step.
    const int wait = HiddenObjectGoal::kRevealGap - first->mAge;
    Steps(wait - 1);
    EXPECT_EQ(Found(), 1);
    Steps(1);
    EXPECT_EQ(Found(), 2);
    Steps(HiddenObjectGoal::kRevealGap);
    EXPECT_EQ(Found(), 3);
    EXPECT_EQ(mBoard.mLevelPoints, 3);
    // The sand has long filled in again; what was found stays found, and
    // every reveal ends on the plaque.
    Steps(600);
    // The refill comes due 600 ticks after the dig, and the steps above add up to well over that
    // plus the 50 it takes to fill.
    EXPECT_EQ(goal->GetReveal(goal->mObjects[0].mCol, goal->mObjects[0].mRow), 0.0);
    EXPECT_EQ(Found(), 3);
    for (const HiddenObject& object : goal->mObjects)
        EXPECT_TRUE(object.mOnPlaque);
    // A landed reveal leaves the map, so the first pointer must no longer be used here.
    EXPECT_TRUE(goal->mObjectEffects->mEffectMap.empty());
}

TEST_F(HiddenObjects, TheRevealFlightRunsThroughItsPhasesOnTheGoalsClock) {
    HiddenObjectGoal* goal = Start({{"ItemSet", L"2"}});
    OpenObject(goal->mObjects[0]);
    Steps(51);
    ASSERT_EQ(Found(), 1);
    auto* flight = dynamic_cast<HiddenObjectRevealEffect*>(goal->mObjectEffects->mEffectMap.begin()->second);
    ASSERT_NE(flight, nullptr);
    // The find and the reveal's first updates fall within the same step, so the flight is already
    // in phase 1 when it is first seen.
    EXPECT_EQ(flight->mState, 1);
    // The effect points into the goal's own list and not at a copy, which is how landing can set
    // mOnPlaque on it.
    EXPECT_EQ(flight->mObject, &goal->mObjects[0]);
    int last = flight->mState;
    bool held = false;
    for (int step = 0; step < 1000 && !goal->mObjects[0].mOnPlaque; ++step) {
        // Holding the game midway stops the flight where it is.
        if (step == 100 && !held) {
            mBoard.mTimed = true;
            mBoard.mClockRunning = false;
            const float x = flight->mX;
            const float y = flight->mY;
            Steps(30);
            EXPECT_EQ(flight->mX, x);
            EXPECT_EQ(flight->mY, y);
            // The board stays timed; letting the clock run again is enough to set the flight
            // going.
            mBoard.mClockRunning = true;
            held = true;
        }
        Steps(1);
        // The flight may be gone once its object is on the plaque, so its state is read only
        // before that.
        if (goal->mObjects[0].mOnPlaque)
            break;
        EXPECT_GE(flight->mState, last) << "phases never go back";
        last = flight->mState;
    }
    // Shows that the flight lasted beyond step 100; had it landed earlier, the hold would have
    // gone untested.
    EXPECT_TRUE(held);
    EXPECT_TRUE(goal->mObjects[0].mOnPlaque);
    // The last phase seen before landing.
    EXPECT_EQ(last, 3);
}

} // namespace
} // namespace Gliv
