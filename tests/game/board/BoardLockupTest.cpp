// A player who moves at any moment must never freeze the board: swaps of
// gems still falling, records of arrived swaps, a star moved into a run
// while its own storm runs, a star set off in flight, and the hint that
// comes back after every pause.

#include "BoardTickTestSupport.h"

#include "game/board/LightningStorm.h"
#include "tests/game/BoardStanding.h"
#include "tools/boardsim/BoardSim.h"
#include "tools/boardsim/Soak.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace Gliv::Testing {
namespace {

// A settled board with no runs and no hints.
void StartStuckBoard(Board& board) {
    board.Reset();
    board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
    board.mHasSettled = true;
    LayOutGems(board, kStuckGems);
}

// Runs the board until it rests with no swap in play, failing at the first
// tick a gem is found in no cell, or in two.
void ExpectRestWithEveryGem(Board& board, const char* what) {
    for (int tick = 0; tick < 1000 && !(board.IsBoardStill() && board.mSwapDataVector.empty()); ++tick) {
        board.DoUpdate();
        const std::string lost = BoardSim::GemsOffTheGrid(board);
        if (!lost.empty()) {
            ADD_FAILURE() << what << " at tick " << tick << ": " << lost << "\n" << GemColors(board);
            break;
        }
    }
    EXPECT_TRUE(board.IsBoardStill()) << what << "\n" << GemColors(board);
    EXPECT_EQ(board.mPieceMap.size(), static_cast<size_t>(kBoardRows * kBoardCols)) << what;
}

class LockupFixture : public HeadlessBoardTest {
protected:
    LockupFixture() { StartStuckBoard(mBoard); }

    void Run(int ticks) {
        for (int tick = 0; tick < ticks; ++tick)
            mBoard.DoUpdate();
    }

    // Gem A at (2,5) swapped with its right neighbour completes a run of its
    // colour to its left; the swap has just arrived, and A is then lifted
    // off its cell by lift pixels, falling at velocity. Returns A.
    Piece* ArriveSwapWithALiftedGem(float lift, float velocity) {
        Piece* a = mBoard.GetPieceAt(2, 5);
        Piece* b = mBoard.GetPieceAt(2, 6);
        mBoard.GetPieceAt(2, 3)->mColor = a->mColor;
        mBoard.GetPieceAt(2, 4)->mColor = a->mColor;
        SwapData swap;
        swap.mPieceA = a;
        swap.mPieceB = b;
        swap.mDeltaRow = 0;
        swap.mDeltaCol = 1;
        swap.mMatched = true;
        mBoard.mSwapDataVector.push_back(swap);
        // Arrived just now, as the swap's end stamps its gems.
        mBoard.mTickCount = 10;
        a->mSwapEndTick = b->mSwapEndTick = mBoard.mTickCount;
        a->mY -= lift;
        a->mFallVelocity = velocity;
        return a;
    }

    Board mBoard;
};

// A gem still on its way down is no gem to swap, whichever end of the swap
// it is at; nor is a gem already set off, such as a hypercube whose storm
// runs, which would fire again with every swap.
TEST_F(LockupFixture, GemsFallingOrSetOffAreNotSwapped) {
    struct Case {
        const char* what;
        bool movedGem; // the state is given to the moved gem, else to its target
        float velocity;
        float lift;
        bool triggered;
        bool allowed;
    };
    const Case cases[] = {
        {"at rest", true, 0, 0, false, true},
        {"moved gem falling", true, 3, 0, false, false},
        {"moved gem above its cell", true, 0, 40, false, false},
        {"target gem falling", false, 3, 20, false, false},
        {"moved gem set off", true, 0, 0, true, false},
        {"target gem set off", false, 0, 0, true, false},
    };
    for (const Case& c : cases) {
        Piece* gem = mBoard.GetPieceAt(4, 3);
        Piece* target = mBoard.GetPieceAt(4, 4);
        Piece* changed = c.movedGem ? gem : target;
        changed->mFallVelocity = c.velocity;
        changed->mY = static_cast<float>(changed->mRow * kCellSize) - c.lift;
        changed->mTriggered = c.triggered;
        EXPECT_EQ(mBoard.CanSwap(gem, 4, 4), c.allowed) << c.what;
        EXPECT_EQ(mBoard.QueueSwap(gem, 4, 4, false, true, false), c.allowed) << c.what;
        changed->mFallVelocity = 0;
        changed->mY = static_cast<float>(changed->mRow * kCellSize);
        changed->mTriggered = false;
        mBoard.mQueuedMoves.clear();
    }
}

// An arrived swap whose run still waits moves none of its gems: a gem of it
// caught in mid-air must fall, come to rest and be matched with its run,
// not hang there while the record waits for that very run.
TEST_F(LockupFixture, ArrivedSwapRecordsDoNotHoldGemsInTheAir) {
    const Piece* a = ArriveSwapWithALiftedGem(60, 2);
    const int aId = a->mId;
    Run(400);
    EXPECT_EQ(mBoard.GetPieceById(aId), nullptr) << "the run was never matched\n" << GemColors(mBoard);
    EXPECT_TRUE(mBoard.mSwapDataVector.empty());
    EXPECT_TRUE(mBoard.IsBoardStill()) << GemColors(mBoard);
}

// The record of an arrived swap is the move waiting for its run; once a gem
// of it is no longer at rest in its arrived cell, the record lets go of it at
// the next tick instead of holding it as part of the move until the run it
// waited for happens to be matched.
TEST_F(LockupFixture, AnArrivedSwapLetsGoOfAGemThatLeftItsCell) {
    struct Case {
        const char* what;
        float lift;
        float velocity;
    };
    const Case cases[] = {
        {"lifted and falling", 60, 2},
        {"lifted, not yet falling", 40, 0},
    };
    for (const Case& c : cases) {
        StartStuckBoard(mBoard);
        ArriveSwapWithALiftedGem(c.lift, c.velocity);
        mBoard.DoUpdate();
        EXPECT_TRUE(mBoard.mSwapDataVector.empty()) << c.what << ": the record still holds the gem in the air";
    }
}

// A gem of an arrived swap that drops into a gap opened under it leaves the
// move's run: the record goes with the drop, so that a game saved in that
// very update (the board saves whenever it is still) keeps no record whose
// gems no longer stand side by side, which no load would take.
TEST_F(LockupFixture, AGameSavedAsAGemOfAnArrivedSwapDropsLoads) {
    struct Case {
        const char* what;
        int gapCol;
    };
    const Case cases[] = {
        {"the moved gem drops", 5},
        {"the other gem drops", 6},
    };
    for (const Case& c : cases) {
        StartStuckBoard(mBoard);
        ArriveSwapWithALiftedGem(0, 0);
        const Piece* dropping = mBoard.GetPieceAt(2, c.gapCol);
        mBoard.RemovePiece(mBoard.GetPieceAt(3, c.gapCol));
        mBoard.FillInBlanks(true);
        ASSERT_EQ(dropping->mRow, 3) << c.what << ": the gem did not drop\n" << GemColors(mBoard);
        Buffer saved;
        ASSERT_TRUE(mBoard.SaveGameState(saved)) << c.what;
        Board taken;
        taken.Reset();
        EXPECT_TRUE(taken.LoadGameState(saved, true)) << c.what;
        EXPECT_EQ(Standing(taken), Standing(mBoard)) << c.what;
    }
}

// Saves made before the record went with the drop could hold an arrived swap
// whose moved gem had dropped a cell: such a game loads, without the record,
// which the next update would have retired.
TEST_F(LockupFixture, AnOlderSaveCaughtAsAGemOfAnArrivedSwapDroppedLoadsWithoutItsRecord) {
    Piece* a = ArriveSwapWithALiftedGem(0, 0);
    mBoard.RemovePiece(mBoard.GetPieceAt(3, 5));
    mBoard.mBoard[3][5] = a;
    mBoard.mBoard[2][5] = nullptr;
    a->mRow = 3;
    a->mFallVelocity = 1;
    ASSERT_EQ(mBoard.mSwapDataVector.size(), 1u);
    Buffer saved;
    ASSERT_TRUE(mBoard.SaveGameState(saved));
    Board taken;
    taken.Reset();
    ASSERT_TRUE(taken.LoadGameState(saved, true));
    EXPECT_TRUE(taken.mSwapDataVector.empty());
    ASSERT_NE(taken.GetPieceAt(3, 5), nullptr);
    EXPECT_EQ(taken.GetPieceAt(3, 5)->mId, a->mId);
}

// A star gem swapped into a run while the storm it started still runs: the
// run is matched like any other and leaves the board.
TEST_F(LockupFixture, AStarMovedIntoARunWhileItStormsLeavesNoDestroyedGem) {
    Piece* star = mBoard.GetPieceAt(0, 7);
    star->mColor = 5;
    star->SetFlag(PIECEFLAG_STAR);
    mBoard.GetPieceAt(7, 1)->mColor = 5;
    mBoard.GetPieceAt(7, 2)->mColor = 5;
    mBoard.mLightningStorms.push_back(new LightningStorm(&mBoard, star, kStormStar));
    // The star comes down to the bottom row's corner, beside its colour.
    Piece* corner = mBoard.GetPieceAt(7, 0);
    std::swap(mBoard.mBoard[0][7], mBoard.mBoard[7][0]);
    std::swap(star->mRow, corner->mRow);
    std::swap(star->mCol, corner->mCol);
    std::swap(star->mX, corner->mX);
    std::swap(star->mY, corner->mY);
    bool destroyedLeft = false;
    for (int tick = 0; tick < 3000 && !(mBoard.IsBoardStill() && mBoard.mMoveDataVector.empty()); ++tick)
        mBoard.DoUpdate();
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            if (Piece* gem = mBoard.GetPieceAt(row, col))
                destroyedLeft = destroyedLeft || gem->mDestroyed;
    EXPECT_FALSE(destroyedLeft) << GemColors(mBoard);
    EXPECT_TRUE(mBoard.mLightningStorms.empty());
    EXPECT_TRUE(mBoard.IsBoardStill()) << GemColors(mBoard);
}

// A storm strikes the gem of each cell it passes, even where another gem is
// drawn over that cell: a run frozen for the storm must not be passed by and
// left on the board for good, destroyed and waiting.
TEST_F(LockupFixture, AStormStrikesAFrozenGemThatAnotherGemOverlaps) {
    Piece* star = mBoard.GetPieceAt(5, 5);
    star->SetFlag(PIECEFLAG_STAR);
    mBoard.mLightningStorms.push_back(new LightningStorm(&mBoard, star, kStormStar));
    Piece* frozen = mBoard.GetPieceAt(3, 5);
    frozen->mDestroyed = true;
    frozen->mCanMove = false;
    frozen->mScale.SetConstant(1);
    // The gem above is caught part way into the frozen gem's cell.
    Piece* over = mBoard.GetPieceAt(2, 5);
    over->mCanMove = false;
    over->mY += 100;
    const int frozenId = frozen->mId;
    Run(3000);
    EXPECT_EQ(mBoard.GetPieceById(frozenId), nullptr) << "the frozen gem was never struck\n" << GemColors(mBoard);
    EXPECT_TRUE(mBoard.mLightningStorms.empty());
    EXPECT_TRUE(mBoard.IsBoardStill()) << GemColors(mBoard);
}

// A star caught in flight by a flame blast: its storm holds it part way down,
// above the cell it is falling to, and its last step sets it off as a flame
// where it is seen. It must go with that blast, not stay behind still
// charged from leading the storm, where no later storm strikes it and a run
// it joins stays destroyed for good.
TEST_F(LockupFixture, AStarSetOffInFlightGoesWithItsOwnBlast) {
    for (int row = 2; row <= 4; ++row)
        mBoard.RemovePiece(mBoard.GetPieceAt(row, 2));
    Piece* star = mBoard.GetPieceAt(5, 2);
    star->SetFlag(PIECEFLAG_STAR);
    star->mY = static_cast<float>(mBoard.GetRowY(2) + 17);
    star->mFallVelocity = 6;
    star->mExplodeSourceFlags = 1 << PIECEFLAG_FLAME;
    const int starId = star->mId;
    mBoard.mLightningStorms.push_back(new LightningStorm(&mBoard, star, kStormStar));
    for (int tick = 0; tick < 3000 && !(mBoard.mLightningStorms.empty() && mBoard.IsBoardStill()); ++tick)
        mBoard.DoUpdate();
    EXPECT_EQ(mBoard.GetPieceById(starId), nullptr) << "the star outlived its own blast\n" << GemColors(mBoard);
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            if (const Piece* gem = mBoard.GetPieceAt(row, col)) {
                EXPECT_EQ(gem->mElectrocutePercent, 0) << "gem at " << row << "," << col << " still charged";
            }
        }
    EXPECT_TRUE(mBoard.mLightningStorms.empty());
    EXPECT_TRUE(mBoard.IsBoardStill()) << GemColors(mBoard);
}

// A flame gem set off while it falls blasts where it is seen, over the cell
// of another gem still on its way down. That gem is only caught by the
// blast: a special there fires its own blast in turn, and every gem the
// blast takes counts for the falling gem's move, whatever the caught gem
// carried.
TEST_F(LockupFixture, AFlameSetOffInFlightSetsOffTheSpecialItBlastsOver) {
    constexpr int kMoveId = 7;
    mBoard.mMoveDataVector.emplace_back();
    mBoard.mMoveDataVector.back().mMoveId = kMoveId;
    // Column 2 drops as one down to row 5, each gem 2 cells less 17 units
    // above its own: the flame of row 5 is seen in row 3, and row 3's gem,
    // seen in row 1, is the gem of the cell under the flame's centre.
    for (int row = 0; row <= 5; ++row) {
        Piece* gem = mBoard.GetPieceAt(row, 2);
        gem->mY -= 2 * kCellSize - 17;
        gem->mFallVelocity = 6;
    }
    Piece* flame = mBoard.GetPieceAt(5, 2);
    flame->SetFlag(PIECEFLAG_FLAME);
    flame->mMoveCreditId = kMoveId;
    flame->mExplodeDelay = 1;
    Piece* caught = mBoard.GetPieceAt(3, 2);
    caught->SetFlag(PIECEFLAG_FLAME);
    ASSERT_EQ(caught->mMoveCreditId, -1);
    const int caughtId = caught->mId;
    ASSERT_EQ(mBoard.GetRowAt(static_cast<int>(flame->GetScreenCenterY()) - mBoard.GetBoardY()), 3);

    const auto moveStats = [&]() -> const MoveData& { return mBoard.mMoveDataVector.front(); };
    mBoard.DoUpdate();
    ASSERT_EQ(mBoard.mMoveDataVector.size(), 1U);
    EXPECT_EQ(mBoard.GetStat(kStatFlameDetonated), 1);
    caught = mBoard.GetPieceById(caughtId);
    ASSERT_NE(caught, nullptr) << "the caught flame went without its blast\n" << GemColors(mBoard);
    EXPECT_FALSE(caught->mDestroyed);
    EXPECT_GT(caught->mExplodeDelay, 0) << "the caught flame was not set off";
    EXPECT_EQ(caught->mMoveCreditId, kMoveId);
    EXPECT_GT(mBoard.GetStat(kStatGemsDestroyed), 0);
    EXPECT_EQ(moveStats().mStats[kStatGemsDestroyed], mBoard.GetStat(kStatGemsDestroyed));
    EXPECT_EQ(moveStats().mStats[kStatPoints], mBoard.GetStat(kStatPoints));

    // The caught flame's own blast, still for the same move.
    for (int tick = 0; tick < 200 && mBoard.GetPieceById(caughtId) != nullptr; ++tick)
        mBoard.DoUpdate();
    EXPECT_EQ(mBoard.GetPieceById(caughtId), nullptr);
    ASSERT_FALSE(mBoard.mMoveDataVector.empty());
    EXPECT_EQ(mBoard.GetStat(kStatFlameDetonated), 2);
    EXPECT_EQ(moveStats().mStats[kStatFlameDetonated], 2);
    for (int tick = 0; tick < 3000 && !(mBoard.IsBoardStill() && mBoard.mMoveDataVector.empty()); ++tick)
        mBoard.DoUpdate();
    EXPECT_TRUE(mBoard.IsBoardStill()) << GemColors(mBoard);
}

// A gem swapped into an empty cell: whatever would fall into that cell, or
// be dealt into it at the top, waits for the swap instead of being covered
// by the arriving gem (and lost to the grid), on the way there and back.
TEST_F(LockupFixture, AGemSwappedIntoAGapIsNotCoveredByAFallingGem) {
    struct Case {
        const char* what;
        int gapRow, gapCol; // emptied just before the swap
        int fromRow, fromCol;
    };
    const Case cases[] = {
        {"up into a gap with gems above it", 2, 4, 3, 4},
        {"sideways into a gap with gems above it", 5, 2, 5, 3},
        {"up into a gap in the top row, where new gems enter", 0, 6, 1, 6},
        {"sideways into a gap in the top row", 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // A board of its own, so that a gem one case loses is not blamed
        // on the next.
        Board board;
        StartStuckBoard(board);
        board.RemovePiece(board.GetPieceAt(c.gapRow, c.gapCol));
        ASSERT_TRUE(board.TrySwap(board.GetPieceAt(c.fromRow, c.fromCol), c.gapRow, c.gapCol, false, true, false))
            << c.what;
        ExpectRestWithEveryGem(board, c.what);
    }
}

// Two gems sent into one empty cell: the second would arrive on top of the
// first and push it off the grid. Whenever the second is tried (at once,
// while the first travels, once it has made its run there), it is refused
// as long as the cell is promised, and no gem is ever lost.
TEST_F(LockupFixture, AGapTakesOneSwappedGemAtATime) {
    struct Case {
        const char* what;
        int secondRow, secondCol;
        int delay; // ticks between the two swaps
    };
    const Case cases[] = {
        {"from below at once", 4, 4, 0},
        {"from above at once", 2, 4, 0},
        {"from below while the first travels", 4, 4, 8},
        {"from above while the first travels", 2, 4, 20},
    };
    for (const Case& c : cases) {
        Board board;
        StartStuckBoard(board);
        // The first gem, arriving in the gap, completes a run of three in
        // its row.
        board.RemovePiece(board.GetPieceAt(3, 4));
        Piece* first = board.GetPieceAt(3, 5);
        board.GetPieceAt(3, 2)->mColor = first->mColor;
        board.GetPieceAt(3, 3)->mColor = first->mColor;
        ASSERT_TRUE(board.TrySwap(first, 3, 4, false, true, false)) << c.what;
        for (int tick = 0; tick < c.delay; ++tick)
            board.DoUpdate();
        ASSERT_TRUE(board.IsGapAwaitingSwap(3, 4)) << c.what << ": the first swap no longer holds its cell";
        Piece* second = board.GetPieceAt(c.secondRow, c.secondCol);
        EXPECT_FALSE(board.CanSwap(second, 3, 4)) << c.what;
        board.TrySwap(second, 3, 4, false, true, false);
        ExpectRestWithEveryGem(board, c.what);
    }
}

class HintCountingBoard : public Board {
public:
    void ShowHint(bool force) override {
        mHintTicks.push_back(mTickCount - mStartTick);
        Board::ShowHint(force);
    }
    int mStartTick = 0;
    std::vector<int> mHintTicks;
};

// The automatic hint comes after every pause of the hint delay: a second
// pause brings a second hint, and a move starts the wait again.
TEST(BoardHint, ComesAgainAfterEveryPauseAndEveryMove) {
    struct Case {
        const char* what;
        int swapAt; // -1: no move
        std::vector<int> hintAfter;
    };
    const int delay = Board().GetHintDelay() * 100;
    const Case cases[] = {
        {"idle", -1, {delay, 2 * delay, 3 * delay}},
        {"a move before the first hint", delay / 2, {delay / 2 + delay, delay / 2 + 2 * delay}},
        {"a move after the first hint", delay + 100, {delay, delay + 100 + delay}},
    };
    for (const Case& c : cases) {
        OrvoApp app;
        app.mProfile = new Profile();
        HintCountingBoard board;
        board.Reset();
        board.mHasSettled = true;
        LayOutGems(board, kOneMoveGems);
        board.mStartTick = board.mTickCount;
        const int ticks = c.hintAfter.back() + 200;
        for (int tick = 0; tick < ticks; ++tick) {
            // A move that makes no run: the gems go back and the board
            // looks as before.
            if (tick == c.swapAt) {
                ASSERT_TRUE(board.TrySwap(board.GetPieceAt(5, 3), 5, 4, false, true, false)) << c.what;
            }
            board.DoUpdate();
        }
        // Each hint comes within the swap's own ticks (there and back) of
        // the time asked.
        ASSERT_EQ(board.mHintTicks.size(), c.hintAfter.size()) << c.what << " first at " << (board.mHintTicks.empty() ? -1 : board.mHintTicks[0]);
        for (size_t i = 0; i < c.hintAfter.size(); ++i) {
            EXPECT_GE(board.mHintTicks[i], c.hintAfter[i]) << c.what << " hint " << i;
            EXPECT_LE(board.mHintTicks[i], c.hintAfter[i] + 100) << c.what << " hint " << i;
        }
    }
}

// The games the issue reported frozen, played by boardsim's own player:
// each must end at rest, Classic past its first level and Lightning with
// its time up.
TEST(BoardLockup, ReportedGamesEndAtRest) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> expected;
    };
    const std::string speed = std::string(GAME_DATA_DIR) + "/properties/speed.cfg";
    const Case cases[] = {
        {{"classic", "--seed", "1", "--ticks", "60000", "--autoplay", "yes"}, {"still yes"}},
        {{"lightning", "--seed", "14", "--ticks", "60000", "--autoplay", "yes", "--params", speed},
         {"still yes", "time up yes"}},
    };
    for (const Case& c : cases) {
        BoardSim::Options options;
        std::string error;
        ASSERT_TRUE(BoardSim::ParseArguments(c.args, &options, &error)) << error;
        std::ostringstream out;
        BoardSim::Run(options, out);
        for (const std::string& line : c.expected)
            EXPECT_NE(out.str().find("\n" + line), std::string::npos) << c.args[0] << ": " << line << "\n"
                                                                       << out.str().substr(0, 400);
        if (c.args[0] == "classic") {
            EXPECT_EQ(out.str().find("\nlevel 1 "), std::string::npos) << out.str().substr(0, 400);
        }
    }
}

} // namespace
} // namespace Gliv::Testing
