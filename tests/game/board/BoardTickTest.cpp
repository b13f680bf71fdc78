// The board's clock: whole ticks from frames, what holds a tick back (the
// pause, dialogs, the opening countdown), queued moves on their own tick, and
// the steps of the game tick that count time (hint, voices, the end of a
// game). Boards are laid out by hand and run headless.

#include "BoardTickTestSupport.h"

#include "framework/Dialog.h"
#include "game/board/Announcement.h"
#include "game/resources/ResourceTable.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv::Testing {
namespace {

// Runs only the part of the tick before the game logic; the logic itself is
// counted, with the tick at which it ran.
class HeldBoard : public Board {
public:
    // By the time the game logic runs the counter has been raised, so the first tick is recorded
    // as 1.
    void UpdateGame() override { mGameTicksRun.push_back(mTickCount); }
    int GetTimeLimit() override { return mTimeLimit; }

    // Zero means an untimed game.
    int mTimeLimit = 0;
    std::vector<int> mGameTicksRun;
};

class TickFixture : public testing::Test {
protected:
    TickFixture() { mApp.mProfile = new Profile(); }
    // The application holds plain pointers to dialogs that mDialogs owns. mDialogs is declared
    // after mApp and so destroyed first; without this loop mApp would be left with pointers to
    // freed dialogs.
    ~TickFixture() override {
        for (auto& [id, dialog] : mDialogs)
            mApp.mDialogsById.erase(id);
    }

    void OpenDialog(int id) {
        // The fixture keeps the ownership, and the application gets a plain pointer under the same
        // id.
        mDialogs[id] = std::make_unique<Dialog>(nullptr, nullptr, id, true, L"", L"", L"", 0);
        mApp.mDialogsById[id] = mDialogs[id].get();
    }
    void CloseDialog(int id) {
        // Taken out of the application's map before it is freed, so no lookup can find a deleted
        // dialog.
        mApp.mDialogsById.erase(id);
        mDialogs.erase(id);
    }

    OrvoApp mApp;
    std::map<int, std::unique_ptr<Dialog>> mDialogs;
};

TEST_F(TickFixture, FrameUpdateRunsWholeTicksAndCarriesTheFraction) {
    class CountingBoard : public Board {
    public:
        float GetGameSpeed() override { return mSpeed; }
        void DoUpdate() override { ++mTicks; }
        float mSpeed = 1;
        int mTicks = 0;
    };
    struct Case {
        float speed;
        std::vector<int> ticksPerFrame;
    };
    // At speed 1.5 the first frame runs one tick and keeps 0.5; the second makes 2.0 and runs two.
    // At 0.25 the fourth frame is the first to fill a tick. These speeds are exact in binary, so
    // no rounding shifts a tick to another frame.
    const Case cases[] = {
        {1.0f, {1, 1, 1, 1}},
        {0.5f, {0, 1, 0, 1}},
        {1.5f, {1, 2, 1, 2}},
        {0.25f, {0, 0, 0, 1, 0, 0, 0, 1}},
        {2.0f, {2, 2}},
        {0.0f, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        // A new board for each speed, so no fraction is carried over from the case before.
        CountingBoard board;
        board.mSpeed = c.speed;
        std::vector<int> seen;
        for (size_t frame = 0; frame < c.ticksPerFrame.size(); ++frame) {
            const int before = board.mTicks;
            board.Update();
            seen.push_back(board.mTicks - before);
        }
        EXPECT_EQ(seen, c.ticksPerFrame) << "game speed " << c.speed;
        // Whatever is left over must be less than a tick; a whole one would mean that a frame ran
        // too few.
        EXPECT_GE(board.mUpdateFraction, 0.0f);
        EXPECT_LT(board.mUpdateFraction, 1.0f);
    }
}

TEST_F(TickFixture, FrameUpdateEasesThePlaySpeedTowardsItsTarget) {
    class CountingBoard : public Board {
    public:
        void DoUpdate() override { ++mTicks; }
        int mTicks = 0;
    };
    CountingBoard board;
    // GetGameSpeed is not overridden here, so the ticks per frame come from the board's own
    // easing.
    board.mPlaySpeedTarget = 3.0f;
    board.Update();
    // The first frame after the change does not jump to three ticks.
    EXPECT_EQ(board.mTicks, 1);
    for (int frame = 0; frame < 200; ++frame)
        board.Update();
    const int before = board.mTicks;
    board.Update();
    // After 200 frames the easing must have arrived: a frame now runs the full three ticks.
    EXPECT_EQ(board.mTicks - before, 3);
}

TEST_F(TickFixture, HeldPauseStopsATimedGameOnceTheFadeReachesThreeQuarters) {
    for (int limit : {60, 0}) {
        HeldBoard board;
        board.mTimeLimit = limit;
        board.mPaused = true;
        for (int tick = 0; tick < 40; ++tick)
            board.DoUpdate();
        if (limit > 0) {
            // 0.035 a tick: the 22nd tick brings the fade past 0.75.
            EXPECT_EQ(board.mGameTicksRun.size(), 21u);
            // After 21 ticks the fade stands at 21 * 0.035 = 0.735, below the limit; the next step
            // makes it 0.77 and holds that tick. The counter stops together with the game logic,
            // so held ticks are not counted.
            EXPECT_EQ(board.mTickCount, 21);
            EXPECT_GE(board.mPauseFade, 0.75f);
        } else {
            EXPECT_EQ(board.mGameTicksRun.size(), 40u) << "an untimed game never pauses this way";
            EXPECT_EQ(board.mPauseFade, 0.0f);
        }
    }
}

TEST_F(TickFixture, PauseLiftsAndTheFadeFallsBackFaster) {
    HeldBoard board;
    board.mTimeLimit = 60;
    board.mPaused = true;
    for (int tick = 0; tick < 40; ++tick)
        board.DoUpdate();
    board.mPaused = false;
    // The game logic runs in the very first tick after the pause is lifted, which makes 21 + 1
    // runs; the fade does not have to reach zero first.
    board.DoUpdate();
    EXPECT_EQ(board.mGameTicksRun.size(), 22u);
    for (int tick = 0; tick < 20; ++tick)
        board.DoUpdate();
    // Exactly zero, so the fall has to stop there and not pass below it.
    EXPECT_EQ(board.mPauseFade, 0.0f);
}

TEST_F(TickFixture, DialogsHoldTheTickWithoutCountingIt) {
    // The help, rank-up and unlock dialogs stop the tick; any other open
    // dialog stops the game logic too.
    for (int id : {19, 43, 39, 21}) {
        // A new board each time, so the tick counter starts from 0 for every dialog.
        HeldBoard board;
        OpenDialog(id);
        for (int tick = 0; tick < 5; ++tick)
            board.DoUpdate();
        EXPECT_TRUE(board.mGameTicksRun.empty()) << "dialog " << id;
        EXPECT_EQ(board.mTickCount, 0) << "dialog " << id;
        CloseDialog(id);
        board.DoUpdate();
        // The first tick after closing is number 1: the five held calls are neither counted nor
        // caught up.
        EXPECT_EQ(board.mGameTicksRun, std::vector<int>{1}) << "dialog " << id;
    }
}

TEST_F(TickFixture, TutorialStepFreezesTheBoardForItsTicks) {
    HeldBoard board;
    // Each held call takes one off the step, so 3 uses up three calls and the fourth runs the game
    // logic.
    board.mTutorialStep = 3;
    for (int tick = 0; tick < 3; ++tick)
        board.DoUpdate();
    EXPECT_TRUE(board.mGameTicksRun.empty());
    EXPECT_EQ(board.mTutorialStep, 0);
    board.DoUpdate();
    EXPECT_EQ(board.mGameTicksRun.size(), 1u);
}

// The tick at which each banner appeared, by text.
std::map<std::wstring, int> RunCountdown(HeldBoard& board, int ticks, CurvedVal* timerIntro = nullptr) {
    std::map<std::wstring, int> shown;
    for (int tick = 1; tick <= ticks; ++tick) {
        // New banners are found as the entries beyond the old size, which relies on them being
        // added at the end. The result is keyed by text, so a banner shown twice would keep its
        // later tick.
        const size_t before = board.mAnnouncements.size();
        board.DoUpdate();
        for (size_t i = before; i < board.mAnnouncements.size(); ++i)
            shown[board.mAnnouncements[i]->mText] = tick;
        // Done after the update of tick 200, so tick 201 is the first that can see the intro at
        // rest.
        if (timerIntro != nullptr && tick == 200)
            timerIntro->SetConstant(0);
    }
    return shown;
}

TEST_F(TickFixture, OpeningCountdownShowsItsBannersOnTime) {
    {
        HeldBoard untimed;
        untimed.mHasSettled = true;
        untimed.mGoTicks = 25;
        const auto shown = RunCountdown(untimed, 200);
        // The whole map is compared, so a second banner would fail the test as well as a wrong
        // tick.
        EXPECT_EQ(shown, (std::map<std::wstring, int>{{L"GO!", 25}}));
        const Announcement* go = untimed.mAnnouncements.back();
        EXPECT_FALSE(go->mDarkenBoard);
        EXPECT_FALSE(go->mBlocksPlay);
    }
    {
        HeldBoard timed;
        timed.mTimeLimit = 60;
        timed.mHasSettled = true;
        timed.mGetReadyTicks = 120;
        timed.mGoTicks = 120;
        const auto shown = RunCountdown(timed, 200);
        // Both counters start at 120 and run side by side. GET READY appears after ten ticks and
        // GO! when its own count is used up.
        EXPECT_EQ(shown, (std::map<std::wstring, int>{{L"GET READY", 10}, {L"GO!", 120}}));
    }
    {
        // Nothing counts down before the first deal has come to rest.
        HeldBoard unsettled;
        unsettled.mGoTicks = 25;
        EXPECT_TRUE(RunCountdown(unsettled, 100).empty());
        // The counter itself must be untouched; if it had run silently, GO! would come too early
        // once the board settles.
        EXPECT_EQ(unsettled.mGoTicks, 25);
    }
}

TEST_F(TickFixture, GoWaitsAtOneWhileTheTimerEntersAndTheBannersAreQuick) {
    HeldBoard timed;
    timed.mTimeLimit = 60;
    timed.mHasSettled = true;
    timed.mGoTicks = 120;
    // A constant 1 stands for an intro that is not yet at rest. GO! would be due at tick 120, but
    // its count stops at 1 until the curve is set to 0.
    timed.mTimerIntroCurve.SetConstant(1);
    const auto shown = RunCountdown(timed, 300, &timed.mTimerIntroCurve);
    EXPECT_EQ(shown.count(L"GO!"), 1u);
    // Held at 1 until tick 200, when the intro came to rest; shown one tick later.
    EXPECT_EQ(shown.at(L"GO!"), 201);

    const Announcement* standard = new Announcement(&timed, L"standard");
    const Announcement* go = timed.mAnnouncements.front();
    // The increment is how far a curve advances per step, so three times the standard value means
    // the banner is over in a third of the time.
    EXPECT_DOUBLE_EQ(go->mAlphaCurve.mIncrement, standard->mAlphaCurve.mIncrement * 3);
    EXPECT_DOUBLE_EQ(go->mScaleCurve.mIncrement, standard->mScaleCurve.mIncrement * 3);
}

// A board whose swaps are only recorded, to watch queued moves.
class SwapRecordingBoard : public HeldBoard {
public:
    // Reports success without moving anything, so the gems stay in their cells and a move run
    // twice would show up as a second entry. The last argument is not recorded.
    bool TrySwap(Piece* piece, int row, int col, bool forceSwap, bool playerMove, bool) override {
        mSwaps.push_back({mTickCount, piece->mId, row, col, forceSwap, playerMove});
        return true;
    }
    struct Swap {
        int tick, pieceId, row, col;
        bool force, player;
        // Lets whole vectors of swaps be compared in one expectation.
        bool operator==(const Swap&) const = default;
    };
    std::vector<Swap> mSwaps;
};

TEST_F(TickFixture, QueuedMovesRunOnTheirTickOnlyAndStaleOnesAreDropped) {
    SwapRecordingBoard board;
    board.Reset();
    LayOutGems(board, kOneMoveGems);
    // Brings the counter to 5, so there are earlier ticks for a stale move to belong to.
    for (int tick = 0; tick < 5; ++tick)
        board.DoUpdate();
    Piece* piece = board.GetPieceAt(2, 2);
    ASSERT_TRUE(board.QueueSwap(piece, 2, 3, true, true, true));
    // A move is stamped with the counter at the time of queuing, and the next DoUpdate is the one
    // that plays it.
    EXPECT_EQ(board.mQueuedMoves.back().mUpdateCount, 5);

    // A move queued in a tick that never ran, and one whose gem is gone.
    QueuedMove stale{2, board.GetPieceAt(0, 0)->mId, 0, 1, false, true, false};
    // Stamped for the tick about to run, so it gets as far as the search for its gem, and no gem
    // on the board has the id 9999.
    QueuedMove lost{5, 9999, 0, 1, false, true, false};
    board.mQueuedMoves.push_back(stale);
    board.mQueuedMoves.push_back(lost);

    board.DoUpdate();
    // The swap is recorded at 5, not 6: queued moves are played before the counter is raised,
    // while the game logic of the same call already sees the new number.
    const std::vector<SwapRecordingBoard::Swap> expected = {{5, piece->mId, 2, 3, true, true}};
    EXPECT_EQ(board.mSwaps, expected);
    // One stale move and one without its gem went through this tick, and the board must have
    // noticed that the queue no longer fits the game.
    EXPECT_TRUE(board.mReplayDesync);
    // Without a move in play the limit is the previous tick: the stale move
    // went at once, the two of this tick go once they are older than that.
    EXPECT_EQ(board.mQueuedMoves.size(), 2u);
    for (int tick = 0; tick < 3; ++tick)
        board.DoUpdate();
    EXPECT_EQ(board.mSwaps, expected) << "a queued move never runs late or twice";
    EXPECT_TRUE(board.mQueuedMoves.empty());
}

TEST_F(TickFixture, QueuedMovesStayWhileAnOlderMoveIsInPlay) {
    SwapRecordingBoard board;
    board.Reset();
    LayOutGems(board, kOneMoveGems);
    MoveData running;
    // The record dates from tick 0, older than the move queued at tick 3, and that holds back the
    // clearing of the queue.
    running.mUpdateCount = 0;
    board.mMoveDataVector.push_back(running);
    for (int tick = 0; tick < 3; ++tick)
        board.DoUpdate();
    ASSERT_TRUE(board.QueueSwap(board.GetPieceAt(1, 1), 1, 2, false, true, false));
    for (int tick = 0; tick < 10; ++tick)
        board.DoUpdate();
    // The move is played in its own tick and then just stays listed. The nine ticks after that
    // must not play it again.
    EXPECT_EQ(board.mSwaps.size(), 1u);
    EXPECT_EQ(board.mQueuedMoves.size(), 1u);
    // With the record gone nothing holds the limit back, so a single tick is enough to drop the
    // old entry.
    board.mMoveDataVector.clear();
    board.DoUpdate();
    EXPECT_TRUE(board.mQueuedMoves.empty());
}

// The real tick on a board at rest with moves left.
class LiveBoard : public Board {
public:
    // Records the tick and the force flag in place of showing the hint, so the board goes on
    // unchanged.
    void ShowHint(bool force) override { mHints.push_back({mTickCount, force}); }
    // Records the exit without leaving the game, so a test can see how often and when it was asked
    // for.
    void GameOverExit() override { mExits.push_back(mTickCount); }
    int GetHintDelay() override { return mHintDelay; }
    bool WantFreeSwaps() override { return mFreeSwaps; }

    std::vector<std::pair<int, bool>> mHints;
    std::vector<int> mExits;
    // In seconds: at 100 ticks a second, 15 comes to 1500 ticks.
    int mHintDelay = 15;
    bool mFreeSwaps = false;
};

class LiveTick : public HeadlessBoardTest {
protected:
    LiveTick() {
        mLive.Reset();
        mLive.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        mLive.mHasSettled = true;
    }

    void Run(int ticks) {
        for (int tick = 0; tick < ticks; ++tick)
            mLive.DoUpdate();
    }

    LiveBoard mLive;
};

TEST_F(LiveTick, HintComesAfterExactlyTheIdleDelay) {
    LayOutGems(mLive, kOneMoveGems);
    // One tick short of 15 * 100, so an early hint would be caught as well as a late one.
    Run(1499);
    EXPECT_TRUE(mLive.mHints.empty());
    Run(1);
    ASSERT_EQ(mLive.mHints.size(), 1u);
    EXPECT_EQ(mLive.mHints[0], std::make_pair(1500, false));
    // The hint must not come again straight away. The board still has a move, so the game must not
    // have ended either.
    Run(300);
    EXPECT_EQ(mLive.mHints.size(), 1u);
    EXPECT_EQ(mLive.mGameStats[kStatGameOver], 0);
}

TEST_F(LiveTick, BoardWithoutMovesEndsTheGameOnceStill) {
    struct Case {
        bool freeSwaps;
        bool levelUpPending;
        bool ends;
    };
    // The board has no move left. The game ends in the first tick unless free swaps are allowed or
    // a finished level is still to be handled.
    for (const Case& c : {Case{false, false, true}, Case{true, false, false}, Case{false, true, false}}) {
        LiveBoard board;
        board.Reset();
        board.mHasSettled = true;
        LayOutGems(board, kStuckGems);
        board.mFreeSwaps = c.freeSwaps;
        board.mLevelUpPending = c.levelUpPending;
        board.DoUpdate();
        EXPECT_EQ(board.mGameStats[kStatGameOver] > 0, c.ends)
            << "free swaps " << c.freeSwaps << ", level-up pending " << c.levelUpPending;
    }
}

TEST_F(LiveTick, CompletedLevelWaitsForAStillBoardThenMovesOn) {
    LayOutGems(mLive, kOneMoveGems);
    mLive.mLevelUpPending = true;
    // Stamped for tick 5, which the two ticks below do not reach, so the move is neither played
    // nor dropped and the queue stays filled.
    QueuedMove waiting{5, mLive.GetPieceAt(1, 0)->mId, 0, 0, false, true, false};
    mLive.mQueuedMoves.push_back(waiting);
    Run(2);
    EXPECT_EQ(mLive.mLevel, 0) << "a queued move holds the level back";
    mLive.mQueuedMoves.clear();
    Run(1);
    // Levels are counted from 0, while the banner shows the number plus one: mLevel 1 is announced
    // as LEVEL 2.
    EXPECT_EQ(mLive.mLevel, 1);
    EXPECT_FALSE(mLive.mLevelUpPending);
    EXPECT_EQ(mLive.mLevelPoints, 0);
    std::vector<std::wstring> banners;
    for (const Announcement* banner : mLive.mAnnouncements)
        banners.push_back(banner->mText);
    EXPECT_EQ(banners, (std::vector<std::wstring>{L"LEVEL\nCOMPLETE", L"LEVEL 2"}));
}

TEST_F(HeadlessBoardTest, NewGameDealsAFreshBoardAndLogsItsStart) {
    Board board;
    board.Reset();
    board.mParams["Title"] = L"Classic";
    // The statistic and the pause are set to values a new game must not keep, so their clearing
    // can be seen.
    board.mGameStats[kStatCoinFlips] = 9;
    board.mPaused = true;
    board.NewGame();
    int pieces = 0;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            pieces += board.GetPieceAt(row, col) != nullptr ? 1 : 0;
    // All 8 * 8 cells are filled at once, although the deal has not come to rest: mHasSettled is
    // still off below.
    EXPECT_EQ(pieces, 64);
    EXPECT_EQ(board.mGameStats[kStatCoinFlips], 0);
    EXPECT_FALSE(board.mPaused);
    EXPECT_FALSE(board.mHasSettled);
    EXPECT_EQ(board.mGetReadyTicks, 0);
    // An untimed game goes without GET READY, and its GO! count of 25 starts to run once the deal
    // has settled.
    EXPECT_EQ(board.mGoTicks, 25);
    EXPECT_NE(mApp.GetEventLogText().find("GameStart Title=\"Classic\""), std::string::npos);
}

TEST_F(LiveTick, FinishedGameIsLeftAfterFourHundredTicksWithNoDialogUp) {
    LayOutGems(mLive, kOneMoveGems);
    // The game is put into its finished state by hand. This statistic doubles as a counter that
    // rises by one each tick from here.
    mLive.mGameStats[kStatGameOver] = 1;
    mLive.mGameOverCalled = true;
    // Starting from 1, the count is 399 after 398 ticks. The next tick makes it 400 and leaves the
    // game.
    Run(398);
    EXPECT_TRUE(mLive.mExits.empty());
    Run(1);
    EXPECT_EQ(mLive.mExits.size(), 1u);
    EXPECT_EQ(mLive.mGameStats[kStatGameOver], 400);
}

TEST_F(LiveTick, QueuedVoicesPlayFortyTicksApart) {
    LayOutGems(mLive, kOneMoveGems);
    mLive.mQueuedVoices = {SOUND_VOICE_GOOD, SOUND_VOICE_EXCELLENT};
    std::vector<int> playedAt;
    for (int tick = 1; tick <= 100; ++tick) {
        const size_t before = mLive.mQueuedVoices.size();
        mLive.DoUpdate();
        // A voice counts as played when it leaves the queue. The first goes in the first tick and
        // the second 40 ticks later, at 41.
        if (mLive.mQueuedVoices.size() < before)
            playedAt.push_back(tick);
    }
    EXPECT_EQ(playedAt, (std::vector<int>{1, 41}));
    EXPECT_TRUE(mLive.mQueuedVoices.empty());
}

TEST_F(LiveTick, ClockCountsSecondsOnlyWhileItRuns) {
    LayOutGems(mLive, kOneMoveGems);
    Run(250);
    EXPECT_EQ(mLive.mGameTicks, 250);
    // 250 ticks are two and a half seconds, and only whole ones are counted. The board and the
    // player's profile must agree.
    EXPECT_EQ(mLive.mGameStats[kStatSecondsPlayed], 2);
    EXPECT_EQ(mApp.mProfile->mStats[kStatSecondsPlayed], 2);
    // These 100 ticks are used up by the scramble while the clock stays at 250; the tick after
    // them is the first to count again.
    mLive.mScrambleTicks = 100;
    Run(100);
    EXPECT_EQ(mLive.mGameTicks, 250) << "the clock waits while a scramble settles";
    Run(1);
    EXPECT_EQ(mLive.mGameTicks, 251);
    EXPECT_EQ(mLive.mScrambleTicks, 0);
}

TEST_F(LiveTick, DeferredSoundsPlayOnTheirClockTick) {
    LayOutGems(mLive, kOneMoveGems);
    // The second value is the clock tick on which the sound is due. An entry leaves the list when
    // its tick comes, so the size shows what is still waiting: both after 2 ticks, one after 3,
    // none after 10.
    mLive.mDeferredSounds.push_back({SOUND_VOICE_GO, 3, 1.0});
    mLive.mDeferredSounds.push_back({SOUND_VOICE_GO, 10, 1.0});
    Run(2);
    EXPECT_EQ(mLive.mDeferredSounds.size(), 2u);
    Run(1);
    EXPECT_EQ(mLive.mDeferredSounds.size(), 1u);
    Run(7);
    EXPECT_TRUE(mLive.mDeferredSounds.empty());
}

// A player opens the options mid-cascade and closes them again. The dialog
// holds the game, gems in mid-fall and all; once it closes the cascade plays
// on, the board's picture changes again (so a backdrop that kept a copy of
// the held board drops it), and the board comes to rest with the score and
// gems the same move makes with no dialog at all.
TEST_F(LiveTick, OptionsOpenedMidCascadeHoldTheBoardWhichThenEndsAsItWouldHave) {
    // Sets up both boards in the same way, up to the queued move that starts the cascade. An
    // ASSERT in here leaves just the lambda, not the test around it.
    const auto settled = [](LiveBoard& board) {
        // The same seed gives both boards the same refill gems, without which their final scores
        // and colours could not be compared.
        board.mRand.Seed(5);
        board.Reset();
        board.mTutorialFlags = 1 << FLAG_HINTS_OFF;
        board.mHasSettled = true;
        // A count below zero keeps the opening countdown out of the run, and the huge hint delay
        // does the same for hints.
        board.mGoTicks = -1;
        board.mHintDelay = 1 << 20;
        LayOutGems(board, kOneMoveGems);
        ASSERT_TRUE(board.QueueSwap(board.GetPieceAt(1, 0), 0, 0, false, true, false));
    };
    // The board may look still before the queued move has got going, so rest is not accepted in
    // the first frames. The limit of 3000 ends the loop if the board never settles; the
    // expectations after the call then fail.
    const auto runToRest = [](LiveBoard& board) {
        for (int frame = 0; frame < 3000 && !(frame > 10 && board.IsBoardStill() && board.mSwapDataVector.empty() && board.mQueuedMoves.empty()); ++frame)
            board.Update();
    };
    LiveBoard alone;
    settled(alone);
    runToRest(alone);
    ASSERT_TRUE(alone.IsBoardStill());
    ASSERT_GT(alone.mPoints, 0);

    settled(mLive);
    // Long enough for the swap to arrive and its match to start the cascade, but not for the board
    // to come to rest.
    for (int frame = 0; frame < 40; ++frame)
        mLive.Update();
    ASSERT_FALSE(mLive.IsBoardStill()) << "the cascade should be under way";
    auto options = std::make_unique<Dialog>(nullptr, nullptr, 21, true, L"", L"", L"", 0);
    mApp.mDialogsById[21] = options.get();
    // The counter and the colours are noted with the dialog already up, so a change during the
    // held frames shows against them.
    const int tickAtOpen = mLive.mTickCount;
    const std::string gemsAtOpen = GemColors(mLive);
    for (int frame = 0; frame < 300; ++frame)
        mLive.Update();
    EXPECT_EQ(mLive.mTickCount, tickAtOpen) << "the dialog holds the game";
    EXPECT_EQ(GemColors(mLive), gemsAtOpen);
    EXPECT_FALSE(mLive.IsBoardStill()) << "the held cascade is not at rest";
    // The pointer is removed from the application before the dialog is freed, as the next update
    // looks through that map.
    mApp.mDialogsById.erase(21);
    options.reset();

    // Noted after the dialog has gone and before the first free frame, so a change counted above
    // this value comes from the cascade playing on.
    const int changesAtClose = mLive.mShownChanges;
    for (int frame = 0; frame < 10; ++frame)
        mLive.Update();
    EXPECT_GT(mLive.mShownChanges, changesAtClose) << "the board stood still after the dialog closed";
    runToRest(mLive);
    EXPECT_TRUE(mLive.IsBoardStill());
    // If a held frame had drawn a random number or moved a gem, the cascade would have taken
    // another course than the one on the undisturbed board.
    EXPECT_EQ(mLive.mPoints, alone.mPoints);
    EXPECT_EQ(GemColors(mLive), GemColors(alone));
}

} // namespace
} // namespace Gliv::Testing
