// The board's construction, reset, teardown, geometry and lookups, run
// headless: an application without Init, a profile and no device.

#include "audio/CustomBassMusicInterface.h"
#include "foundation/MersenneTwister.h"
#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/board/Announcement.h"
#include "game/board/Board.h"
#include "game/board/Piece.h"
#include "game/effects/Effect.h"
#include "game/effects/EffectsManager.h"
#include "game/effects/PointsManager.h"
#include "game/profile/BadgeManager.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Gliv {
namespace {

class BoardCore : public testing::Test {
protected:
    BoardCore() {
        mApp.mProfile = new Profile();
        // Set before any Board is built, because the constructor copies these flags into the board
        // and its replay.
        mApp.mProfile->mFlags = 0x5;
    }

    OrvoApp mApp;
};

// A child widget that reports its own deletion.
class WatchedWidget : public Widget {
public:
    explicit WatchedWidget(bool* deleted) : mDeleted(deleted) {}
    // Writes through the pointer, so the flag must outlive the widget and the board that owns it.
    ~WatchedWidget() override { *mDeleted = true; }

    bool* mDeleted;
};

// Counts the calls of the settle hook.
class SettleBoard : public Board {
public:
    // Replaces the base hook without calling it, so only the count changes.
    void BoardSettled() override { ++mSettledCalls; }

    int mSettledCalls = 0;
};

// A timed mode, for the answers that follow the time limit.
class TimedBoard : public Board {
public:
    // The limit is the only thing changed; the other timed answers are derived from it.
    int GetTimeLimit() override { return 60; }
};

TEST_F(BoardCore, NewBoardIsEmptyAndOwnsItsLayers) {
    Board board;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            EXPECT_EQ(board.GetPieceAt(row, col), nullptr);
    EXPECT_TRUE(board.mPieceMap.empty());

    ASSERT_NE(board.mPointsManager, nullptr);
    ASSERT_NE(board.mPreFXManager, nullptr);
    ASSERT_NE(board.mPostFXManager, nullptr);
    EXPECT_TRUE(board.HasWidget(board.mPointsManager));
    EXPECT_TRUE(board.HasWidget(board.mPostFXManager));
    // The board draws the layer under the gems itself.
    EXPECT_FALSE(board.HasWidget(board.mPreFXManager));
    EXPECT_EQ(board.mPreFXManager->mWidth, mApp.mWidth);
    EXPECT_EQ(board.mPostFXManager->mHeight, mApp.mHeight);

    // Seven colours, 0 to 6, each in the pool twice.
    EXPECT_EQ(board.mColorPool, (std::vector<int>{0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6}));
    EXPECT_EQ(board.mTutorialFlags, 0x5);
    EXPECT_EQ(board.mRecordedReplay.mTutorialFlags, 0x5);
    EXPECT_NE(board.mBadgeManager, nullptr);
    EXPECT_EQ(board.mBackground, nullptr);
    // No level yet: the first SetupBackground for a new level steps this to 0.
    EXPECT_EQ(board.mBackgroundIdx, -1);
    // The last of the eight rows, counted from 0 at the top.
    EXPECT_EQ(board.mFillBottomRow, 7);
    EXPECT_DOUBLE_EQ(board.mHudSlide.GetOutValue(), 0.0);
    EXPECT_DOUBLE_EQ(board.mHudAlpha.GetOutValue(), 1.0);
    EXPECT_DOUBLE_EQ(board.mBoardFadeCurve.GetOutValue(), 1.0);
    EXPECT_DOUBLE_EQ(board.mBoardZoomCurve.GetOutValue(), 1.0);
    EXPECT_NE(board.mFlagMask.mSet & kFlagUpdate, 0);
    EXPECT_FALSE(board.mClip);
    // Headless: no device, so no meter images.
    EXPECT_EQ(board.mSpeedBonusImages[0], nullptr);
}

TEST_F(BoardCore, FirstPieceTakesIdOneSoIdZeroNamesNoPiece) {
    Board board;
    Piece* first = board.CreatePiece(2, 3);
    Piece* second = board.CreatePiece(2, 4);
    EXPECT_EQ(first->mId, 1);
    EXPECT_EQ(second->mId, 2);
    EXPECT_EQ(board.mNextPieceId, 3);
    EXPECT_EQ(board.GetPieceById(0), nullptr);
    EXPECT_EQ(board.GetPieceById(1), first);
    // A cell is 128 units wide and high, and x comes from the column while y comes from the row.
    // Positions are relative to the board, without its offset on the screen.
    EXPECT_EQ(first->mX, 3 * 128.0f);
    EXPECT_EQ(first->mY, 2 * 128.0f);
    EXPECT_EQ(board.GetPieceAt(2, 3), first);
}

TEST_F(BoardCore, CreatingInAnOccupiedCellRemovesThePieceThere) {
    Board board;
    Piece* old = board.CreatePiece(2, 3);
    Piece* partner = board.CreatePiece(2, 4);
    // Read now, because the old piece is gone once its cell is filled again.
    const int oldId = old->mId;
    // The old piece is half way through a swap and was the last one clicked.
    SwapData& swap = board.mSwapDataVector.emplace_back();
    // The reference points into the board's vector, which the second CreatePiece empties, so it
    // must not be used after that.
    swap.mPieceA = old;
    swap.mPieceB = partner;
    // Half way between columns 3 and 4, so the check below can tell whether the cancelled swap put
    // the partner back in its own column.
    partner->mX = 3.5f * 128.0f;
    board.mMouseUpPiece = old;

    Piece* fresh = board.CreatePiece(2, 3);
    EXPECT_EQ(board.GetPieceAt(2, 3), fresh);
    EXPECT_NE(fresh->mId, oldId);
    EXPECT_EQ(board.GetPieceById(oldId), nullptr);
    EXPECT_EQ(board.GetPieceById(fresh->mId), fresh);
    EXPECT_TRUE(board.mSwapDataVector.empty());
    // Removing one side of a swap ends the swap, and the survivor snaps back to column 4 instead
    // of staying between cells.
    EXPECT_EQ(partner->mX, 4 * 128.0f);
    // The pointer to the clicked piece has to be cleared with the piece, or it would dangle.
    EXPECT_EQ(board.mMouseUpPiece, nullptr);
    EXPECT_EQ(board.GetPieceAt(2, 4), partner);
}

TEST_F(BoardCore, EachBoardSeedsItselfFromTheGlobalSource) {
    // Reads the next two values of the global source and then rewinds it with the same seed, so
    // that the two boards draw those values in the order they are built. Another call of Rand in
    // between would break the match.
    SeedRandom(1234);
    const int firstSeed = Rand();
    const int secondSeed = Rand();
    SeedRandom(1234);
    Board first;
    Board second;
    MersenneTwister expectFirst;
    expectFirst.Seed(static_cast<unsigned>(firstSeed));
    MersenneTwister expectSecond;
    expectSecond.Seed(static_cast<unsigned>(secondSeed));
    // Equal states show more than an equal seed: the constructor must not have drawn from its own
    // generator yet.
    EXPECT_EQ(first.mRand.GetState(), expectFirst.GetState());
    EXPECT_EQ(second.mRand.GetState(), expectSecond.GetState());
    EXPECT_NE(first.mRand.GetState(), second.mRand.GetState());
}

TEST_F(BoardCore, TeardownDeletesChildrenAndLeavesBoundEffectsAlive) {
    bool childDeleted = false;
    // Owned outside the board's scope, so it can be inspected after the board has gone.
    auto effect = std::make_unique<Effect>(0);
    {
        Board board;
        board.AddWidget(new WatchedWidget(&childDeleted));
        Piece* piece = board.CreatePiece(4, 4);
        piece->BindEffect(effect.get());
        // No pointer is kept, because the constructor adds the banner to the board's own list. It
        // makes teardown run with a banner still showing.
        new Announcement(&board, L"GAME OVER");
        EXPECT_EQ(effect->mPieceId, piece->mId);
        EXPECT_EQ(effect->mRefCount, 1);
    }
    EXPECT_TRUE(childDeleted);
    // Zero names no piece, so the effect can't look up one that has been deleted. The reference
    // taken by the binding is released too.
    EXPECT_EQ(effect->mPieceId, 0);
    EXPECT_EQ(effect->mRefCount, 0);
}

TEST_F(BoardCore, TeardownEasesADippedMusicBack) {
    CustomBassMusicInterface music(nullptr, nullptr);
    mApp.mMusicInterface = &music;
    // A dip in force when the board goes, which teardown has to ease away rather than cut off.
    music.mDuckCurve.SetConstant(0.6);
    { Board board; }
    // The music interface is a local that dies before the application does, so the application
    // must not keep its address.
    mApp.mMusicInterface = nullptr;
    // It starts where the dip stood and falls from there.
    EXPECT_NEAR(music.mDuckCurve.GetOutValue(), 0.6, 0.02);
    // After 20 steps the curve has to be on its way down, and after 200 more it has to be at rest
    // at 0.
    for (int i = 0; i < 20; ++i)
        music.mDuckCurve.IncInValue();
    EXPECT_LT(music.mDuckCurve.GetOutValue(), 0.55);
    for (int i = 0; i < 200; ++i)
        music.mDuckCurve.IncInValue();
    EXPECT_NEAR(music.mDuckCurve.GetOutValue(), 0.0, 1e-6);

    // The case without a dip: teardown finds nothing to ease, and the curve has to be a linear one
    // afterwards.
    music.mDuckCurve.SetConstant(0);
    mApp.mMusicInterface = &music;
    { Board board; }
    mApp.mMusicInterface = nullptr;
    EXPECT_EQ(music.mDuckCurve.mType, CurvedVal::TYPE_LINEAR);
}

TEST_F(BoardCore, CellLookupsFollowTheGrid) {
    Board board;
    struct Case {
        int value;
        int cell;
    };
    // The cases sit on both sides of each edge: 127 / 128 is cell 0 and 128 / 128 is cell 1, while
    // 1024 is 8 * 128 and off the board. For -1 a plain integer division would give cell 0, so the
    // negative side needs its own handling.
    for (Case c : {Case{-1, -1}, Case{0, 0}, Case{127, 0}, Case{128, 1}, Case{640, 5}, Case{1023, 7},
                   Case{1024, -1}}) {
        EXPECT_EQ(board.GetColAt(c.value), c.cell) << c.value;
        EXPECT_EQ(board.GetRowAt(c.value), c.cell) << c.value;
    }
    // Cell to position, relative to the board: 3 * 128 = 384.
    EXPECT_EQ(board.GetColX(3), 384);
    EXPECT_EQ(board.GetRowY(7), 896);
    EXPECT_EQ(board.GetPieceAt(-1, 0), nullptr);
    EXPECT_EQ(board.GetPieceAt(0, 8), nullptr);
    EXPECT_EQ(board.GetPieceAt(8, 0), nullptr);
}

TEST_F(BoardCore, BoardEdgesFollowTheLayoutOffsets) {
    Board board;
    EXPECT_EQ(board.GetBoardX(), 523);
    EXPECT_EQ(board.GetBoardY(), 75);
    board.mLayoutOffsetX = 40;
    board.mLayoutOffsetY = -10;
    EXPECT_EQ(board.GetBoardX(), 563);
    EXPECT_EQ(board.GetBoardY(), 65);
    // The middle is half of eight cells, 4 * 128 = 512, from the moved left edge.
    EXPECT_EQ(board.GetBoardMidX(), 563 + 512);

    Piece* piece = board.CreatePiece(1, 2);
    // Screen positions add the board's edge to the piece's own position, here 563 + 2 * 128. The
    // row and column lookups below work from the piece's position without that edge.
    EXPECT_EQ(piece->GetScreenX(), 563.0f + 256.0f);
    EXPECT_EQ(piece->GetScreenY(), 65.0f + 128.0f);
    EXPECT_EQ(piece->GetScreenCenterX(), 563.0f + 256.0f + 64.0f);
    EXPECT_EQ(piece->GetScreenCenterY(), 65.0f + 128.0f + 64.0f);
    EXPECT_EQ(piece->FindColFromX(), 2);
    EXPECT_EQ(piece->FindRowFromY(), 1);
    // Just above the board, as for a gem dropping in. It must read as row -1, not be rounded into
    // row 0.
    piece->mY = -20;
    EXPECT_EQ(piece->FindRowFromY(), -1);
}

TEST_F(BoardCore, PointLookupFindsThePieceWhoseCellHoldsThePoint) {
    Board board;
    Piece* piece = board.CreatePiece(3, 3);
    // A falling gem is found where it is drawn, not in its cell.
    piece->mY = 300;
    EXPECT_EQ(board.GetPieceAtPoint(384, 300), piece);
    // The last point inside: the piece covers x from 384 to 511 and y from 300 to 427. One unit
    // further, at 512 or 428, misses it.
    EXPECT_EQ(board.GetPieceAtPoint(511, 427), piece);
    EXPECT_EQ(board.GetPieceAtPoint(512, 300), nullptr);
    EXPECT_EQ(board.GetPieceAtPoint(400, 428), nullptr);
    EXPECT_EQ(board.GetPieceAtPoint(-5, -5), nullptr);
}

TEST_F(BoardCore, SelectedPieceIsTheFirstInRowOrder) {
    Board board;
    EXPECT_EQ(board.GetSelectedPiece(), nullptr);
    // Created first but lower on the board, so the test fails if the search follows the order of
    // creation.
    Piece* late = board.CreatePiece(5, 0);
    Piece* early = board.CreatePiece(2, 6);
    late->mSelected = true;
    early->mSelected = true;
    EXPECT_EQ(board.GetSelectedPiece(), early);
}

TEST_F(BoardCore, DuplicateIdKeepsTheOlderPieceInTheMap) {
    Board board;
    Piece* original = board.CreatePiece(0, 0);
    // Shares the original's id without taking a cell. Neither its construction nor its deletion
    // may touch the map entry that belongs to the original.
    auto duplicate = std::make_unique<Piece>(&board, original->mId);
    EXPECT_EQ(board.GetPieceById(original->mId), original);
    // A given id leaves the board's counter alone.
    EXPECT_EQ(board.mNextPieceId, 2);
    duplicate.reset();
    EXPECT_EQ(board.GetPieceById(original->mId), original);

    // Empties the cell before the piece is deleted by hand, so the board's teardown doesn't meet a
    // dangling pointer.
    board.mBoard[0][0] = nullptr;
    const int id = original->mId;
    delete original;
    EXPECT_EQ(board.GetPieceById(id), nullptr);
    EXPECT_EQ(board.GetPieceById(-1), nullptr);
}

TEST_F(BoardCore, MoveCreditKeepsTheLargerId) {
    Board board;
    Piece* piece = board.CreatePiece(0, 0);
    EXPECT_EQ(board.UpdatePieceMoveId(piece, 4), 4);
    // The smaller id is ignored, and the return value is the credit the piece holds afterwards.
    EXPECT_EQ(board.UpdatePieceMoveId(piece, 2), 4);
    EXPECT_EQ(piece->mMoveCreditId, 4);
}

TEST_F(BoardCore, MaxMoveStatLooksAtEveryMoveRecord) {
    Board board;
    EXPECT_EQ(board.GetMaxMoveStat(kStatCoinFlips), 0);
    board.mMoveDataVector.resize(3);
    board.mMoveDataVector[0].mStats[kStatCoinFlips] = 4;
    // The largest value sits in the middle, so taking just the first or the last record would
    // fail.
    board.mMoveDataVector[1].mStats[kStatCoinFlips] = 9;
    board.mMoveDataVector[2].mStats[kStatCoinFlips] = 2;
    EXPECT_EQ(board.GetMaxMoveStat(kStatCoinFlips), 9);
}

TEST_F(BoardCore, StillAndMovableFollowEachCondition) {
    Board board;
    Piece* piece = board.CreatePiece(2, 2);
    ASSERT_TRUE(board.IsPieceStill(piece));
    ASSERT_TRUE(board.IsPieceMovable(piece));

    struct Case {
        const char* what;
        void (*apply)(Board&, Piece*);
        bool still;
        bool movable;
    };
    // Still and movable are separate answers. A falling piece isn't still but may be moved, and a
    // piece fixed in place is still but may not be. The other states rule out both.
    const Case cases[] = {
        {"falling", [](Board&, Piece* p) { p->mFallVelocity = 2; }, false, true},
        {"above its cell", [](Board&, Piece* p) { p->mY -= 1; }, false, true},
        {"swapping",
         [](Board& b, Piece* p) {
             SwapData swap;
             swap.mPieceA = p;
             b.mSwapDataVector.push_back(swap);
         },
         false, false},
        {"about to explode", [](Board&, Piece* p) { p->mExplodeDelay = 3; }, false, false},
        {"sliding", [](Board&, Piece* p) { p->mSlidePct.SetConstant(0.5); }, false, false},
        {"held", [](Board&, Piece* p) { p->SetFlag(PIECEFLAG_HELD); }, false, false},
        {"fixed in place", [](Board&, Piece* p) { p->mCanMove = false; }, true, false},
    };
    for (const Case& c : cases) {
        // A board of its own for each case, so one condition doesn't add to the next.
        Board fresh;
        Piece* p = fresh.CreatePiece(2, 2);
        c.apply(fresh, p);
        EXPECT_EQ(fresh.IsPieceStill(p), c.still) << c.what;
        EXPECT_EQ(fresh.IsPieceMovable(p), c.movable) << c.what;
        EXPECT_EQ(fresh.IsPieceSwapping(p), std::string(c.what) == "swapping") << c.what;
    }
}

TEST_F(BoardCore, BoardIsStillWhenNothingMovesAndNoRunIsLeft) {
    SettleBoard board;
    Piece* a = board.CreatePiece(7, 0);
    Piece* b = board.CreatePiece(7, 1);
    Piece* c = board.CreatePiece(7, 2);
    // Colours 1, 2, 1 make no run. Setting the middle one to 1 later completes a run of three.
    a->mColor = 1;
    b->mColor = 2;
    c->mColor = 1;

    // A countdown alone is enough to keep the board from being still, even when each piece rests
    // in its cell.
    board.mSettleCountdown = 5;
    EXPECT_FALSE(board.IsBoardStill());
    board.mSettleCountdown = 0;
    b->mFallVelocity = 1;
    EXPECT_FALSE(board.IsBoardStill());
    EXPECT_FALSE(board.IsReadyForGameOver());
    b->mFallVelocity = 0;
    // The pieces rest now, but a run of three is waiting to be cleared, so the board still isn't
    // still.
    b->mColor = 1;
    EXPECT_FALSE(board.IsBoardStill());
    EXPECT_FALSE(board.mHasSettled);
    // Asking while the answer is no must not fire the hook.
    EXPECT_EQ(board.mSettledCalls, 0);

    b->mColor = 2;
    EXPECT_TRUE(board.IsBoardStill());
    EXPECT_TRUE(board.IsReadyForGameOver());
    // The first still moment settles the board once.
    EXPECT_TRUE(board.mHasSettled);
    // The queries have a side effect: the first one to find the board still sets mHasSettled and
    // calls the hook. The second query finds the flag set and doesn't call it again.
    EXPECT_EQ(board.mSettledCalls, 1);
}

TEST_F(BoardCore, TutorialIsWantedOnlyWhenNothingHoldsItBack) {
    Board board;
    // One bit for each tutorial: bit 3 set means that tutorial 3 is no longer wanted, while 2
    // still is.
    board.mTutorialFlags = 1 << 3;
    EXPECT_TRUE(board.WantTutorial(2));
    EXPECT_FALSE(board.WantTutorial(3));
    // Each obstacle is set alone and then undone, so a refusal can only come from the one being
    // tested.
    board.mBlazingSpeed = 0.2f;
    EXPECT_FALSE(board.WantTutorial(2));
    board.mBlazingSpeed = 0;
    board.mTimeUpPending = true;
    EXPECT_FALSE(board.WantTutorial(2));
    board.mTimeUpPending = false;
    // Shares the word with the tutorials' bits but switches all of them off, as tutorial 2 shows
    // here.
    board.mTutorialFlags |= 1 << FLAG_HINTS_OFF;
    EXPECT_FALSE(board.WantTutorial(2));
}

TEST_F(BoardCore, TimedAnswersFollowTheTimeLimit) {
    Board untimed;
    TimedBoard timed;
    EXPECT_FALSE(untimed.IsTimedMode());
    EXPECT_TRUE(untimed.WantLevelBar());
    EXPECT_FALSE(untimed.WantCountdownBar());
    EXPECT_TRUE(timed.IsTimedMode());
    EXPECT_FALSE(timed.WantLevelBar());
    EXPECT_TRUE(timed.WantCountdownBar());

    // The real-time clock runs in a timed game, unpaused, while the
    // application is active.
    EXPECT_FALSE(untimed.IsRealTimeActive());
    EXPECT_TRUE(timed.IsRealTimeActive());
    // Pausing and losing the application's focus are tried one at a time, as either one has to
    // stop the clock.
    timed.mPaused = true;
    EXPECT_FALSE(timed.IsRealTimeActive());
    timed.mPaused = false;
    mApp.mActive = false;
    EXPECT_FALSE(timed.IsRealTimeActive());
}

TEST_F(BoardCore, SpeedFactorsAndAlphasDeriveFromTheirCurves) {
    Board board;
    board.mSpeedCurve.SetConstant(2.0);
    // Falling follows the speed curve only in part: at 2.0 gems fall 1.65 times as fast, while
    // swaps and matches take the full factor.
    EXPECT_FLOAT_EQ(board.GetFallSpeedFactor(), 1.65f);
    EXPECT_FLOAT_EQ(board.GetSwapSpeedFactor(), 2.0f);
    EXPECT_FLOAT_EQ(board.GetMatchSpeedFactor(), 2.0f);

    board.mBoardFadeCurve.SetConstant(0.8);
    board.mPauseFade = 0.25f;
    EXPECT_FLOAT_EQ(board.GetBoardAlpha(), 0.8f);
    EXPECT_FLOAT_EQ(board.GetHudAlpha(), 0.8f);
    // Only the pieces fade with the pause: 0.8 * (1 - 0.25) = 0.6. The board and the HUD stay at
    // the 0.8 of the fade curve.
    EXPECT_FLOAT_EQ(board.GetPieceAlpha(), 0.6f);
}

TEST_F(BoardCore, GameInProgressUntilItEndsOrIsEnding) {
    Board board;
    EXPECT_TRUE(board.IsGameInProgress());
    // Either counter is enough to end play, so each is set while the other is 0.
    board.mGameStats[kStatGameEnding] = 1;
    EXPECT_FALSE(board.IsGameInProgress());
    board.mGameStats[kStatGameEnding] = 0;
    board.mGameStats[kStatGameOver] = 1;
    EXPECT_FALSE(board.IsGameInProgress());
}

TEST_F(BoardCore, TitleIsCreatedEmptyWhenMissing) {
    Board board;
    // Asking for a missing title adds an empty entry to mParams, so this getter changes the board.
    EXPECT_EQ(board.GetTitle(), L"");
    EXPECT_EQ(board.mParams.count("Title"), 1u);
    board.mParams["Title"] = L"Classic";
    EXPECT_EQ(board.GetTitle(), L"Classic");
}

TEST_F(BoardCore, EffectsLayersSeeLivePiecesOnly) {
    Board board;
    Piece* piece = board.CreatePiece(1, 1);
    piece->mAlpha.SetConstant(0.5);
    piece->mColor = 4;
    piece->mOverlayAmount = 0.3f;
    float x = 0, y = 0, alpha = 0;
    ASSERT_TRUE(board.GetEffectsPiece(piece->mId, x, y, alpha));
    // The effects layers get screen positions, so the board's edge at 523, 75 is added to the
    // cell's 128, 128.
    EXPECT_EQ(x, 523.0f + 128.0f);
    EXPECT_EQ(y, 75.0f + 128.0f);
    EXPECT_FLOAT_EQ(alpha, 0.5f);
    int color = -1;
    float overlay = 0;
    ASSERT_TRUE(board.GetEffectsPieceLook(piece->mId, color, overlay));
    EXPECT_EQ(color, 4);
    EXPECT_FLOAT_EQ(overlay, 0.3f);
    // An id without a piece gives false, which is how an effect learns that its piece has gone.
    EXPECT_FALSE(board.GetEffectsPiece(999, x, y, alpha));
    EXPECT_FALSE(board.GetEffectsPieceLook(999, color, overlay));
    EXPECT_EQ(board.GetPostEffectsManager(), board.mPostFXManager);

    board.mGameOverSlide.SetConstant(1);
    // The slide standing at its end value isn't enough; the game must also be over.
    EXPECT_FALSE(board.IsGameOverSlideDone());
    board.mGameStats[kStatGameOver] = 1;
    EXPECT_TRUE(board.IsGameOverSlideDone());
}

TEST_F(BoardCore, AnnouncementJoinsTheBoardAndLeavesWhenItHasFaded) {
    Board board;
    auto* banner = new Announcement(&board, L"LEVEL 2");
    ASSERT_EQ(board.mAnnouncements.size(), 1u);
    EXPECT_EQ(board.mAnnouncements[0], banner);
    EXPECT_EQ(banner->mX, board.GetBoardMidX());
    // The banner is placed at the board's centre, 512 units being half its height.
    EXPECT_EQ(banner->mY, board.GetBoardY() + 512);
    EXPECT_TRUE(banner->mDarkenBoard);
    EXPECT_TRUE(banner->mBlocksPlay);
    int ticks = 0;
    // The limit keeps the loop finite if a banner never leaves. The front is fetched again on each
    // pass, because the Update that ends the banner takes it off the list.
    while (!board.mAnnouncements.empty() && ticks < 10000) {
        board.mAnnouncements.front()->Update();
        ++ticks;
    }
    EXPECT_TRUE(board.mAnnouncements.empty());
    // The banner's alpha runs over 250 steps of 0.004.
    EXPECT_GT(ticks, 200);
    // 1 / 0.004 is 250 steps, and the window around it leaves room for a few ticks either way.
    EXPECT_LT(ticks, 300);
}

TEST_F(BoardCore, BadgeLevelsComeFromTheProfile) {
    mApp.mProfile->mBadgeLevels[0] = 3;
    // Out of range on purpose, while badge 0 holds a level that is accepted.
    mApp.mProfile->mBadgeLevels[1] = 99;
    BadgeManager badges(nullptr);
    EXPECT_EQ(badges.mBadges[0]->mLevel, 3);
    EXPECT_EQ(badges.mBadges[0]->mStartLevel, 3);
    // A level the profile cannot hold reads as none.
    EXPECT_EQ(badges.mBadges[1]->mLevel, 0);
    mApp.mProfile->mBadgeLevels[0] = 4;
    // The manager copied the levels when it was built, so a change in the profile shows only after
    // a reload. The start level moves along with the level, so the reload doesn't look like a
    // badge earned in this game.
    badges.ReloadLevels();
    EXPECT_EQ(badges.mBadges[0]->mLevel, 4);
    EXPECT_EQ(badges.mBadges[0]->mStartLevel, 4);
}

} // namespace
} // namespace Gliv
