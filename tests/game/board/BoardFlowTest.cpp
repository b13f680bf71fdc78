// The frame of a game, run headless: a new deal, the opening "GO!", the
// level change when the level's points are reached, the end of a game, the
// reset question, tutorial hints that hold the board, and a gem taken off the
// board in the middle of a swap.

#include "BoardTickTestSupport.h"

#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/board/Announcement.h"
#include "game/effects/Hyperspace.h"
#include "game/resources/ResourceTable.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Gliv::Testing {
namespace {

// True when some row or column holds three of a colour in a line.
bool HasRunOfThree(Board& board) {
    // An empty cell reads as -1, the same as a gem without a colour, so neither can be part of a
    // run.
    auto color = [&board](int row, int col) {
        Piece* piece = board.GetPieceAt(row, col);
        return piece != nullptr ? piece->mColor : -1;
    };
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col) {
            const int c = color(row, col);
            // Without this check three empty cells in a line would count as a run.
            if (c < 0)
                continue;
            // Looking right and down is enough, because a run is found from its leftmost or
            // topmost cell. The bounds are tested first so that no cell past the edge is asked
            // for.
            if (col + 2 < kBoardCols && color(row, col + 1) == c && color(row, col + 2) == c)
                return true;
            if (row + 2 < kBoardRows && color(row + 1, col) == c && color(row + 2, col) == c)
                return true;
        }
    return false;
}

int PieceCount(Board& board) {
    int count = 0;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            count += board.GetPieceAt(row, col) != nullptr ? 1 : 0;
    return count;
}

// Deals games and runs them tick by tick on a headless board. Run writes down when each banner
// text appears, and the tests then ask FirstBannerTick for that moment. The tick count and the
// banner notes belong to the fixture, so they go on across boards within one test.
class FlowTest : public HeadlessBoardTest {
protected:
    // Deals a seeded game as a mode's start-up does.
    void Deal(Board& board, unsigned seed) {
        // The seed is set before Reset and NewGame, so the deal made by NewGame follows from it.
        board.mRand.Seed(seed);
        board.Reset();
        board.NewGame();
    }

    // Runs ticks, noting each banner the tick it first shows.
    void Run(Board& board, int ticks) {
        for (int i = 0; i < ticks; ++i) {
            board.DoUpdate();
            // Counted after the update, so what the first update brings up is noted as tick 1.
            ++mTick;
            // A banner is known by its address together with its text, so one that changes its
            // text is noted again as a new one.
            std::set<std::pair<const Announcement*, std::wstring>> now;
            for (const Announcement* banner : board.mAnnouncements) {
                now.emplace(banner, banner->mText);
                if (mShown.count({banner, banner->mText}) == 0)
                    mBanners.emplace_back(mTick, banner->mText);
            }
            // The set is replaced, not added to, so a banner that has gone is forgotten and a
            // later one at the same address is noted. The old pointers are compared but not read
            // through.
            mShown = std::move(now);
        }
    }

    // The notes are in order of time, so the first match is the earliest; -1 means the text has
    // not been shown during Run.
    int FirstBannerTick(const std::wstring& text) const {
        for (const auto& [tick, shown] : mBanners)
            if (shown == text)
                return tick;
        return -1;
    }

    // Runs until the board first settles; the tick it settled on.
    int RunUntilSettled(Board& board) {
        // Goes one tick at a time so that mTick stops exactly on the settling tick. After 500
        // ticks it gives up and still returns mTick, so a test that depends on settling has to
        // check mHasSettled.
        for (int i = 0; i < 500 && !board.mHasSettled; ++i)
            Run(board, 1);
        return mTick;
    }

    // Lets a closing game dialog finish its zoom, as the frames would.
    void FinishClosing(int id) {
        // The dialog is looked up again on each pass because an update can end it and take it out
        // of the app; a kept pointer could then be stale.
        for (int i = 0; i < 200 && mApp.GetDialog(id) != nullptr; ++i)
            mApp.GetDialog(id)->Update();
    }

    int mTick = 0;
    std::set<std::pair<const Announcement*, std::wstring>> mShown;
    std::vector<std::pair<int, std::wstring>> mBanners;
};

TEST_F(FlowTest, NewGameDealsABoardWithoutRunsAndWithAMove) {
    for (unsigned seed : {1u, 7u, 42u, 1234u, 99991u}) {
        Board board;
        // Left over from an earlier game, as it were: the 0 expected below shows that a new game
        // clears the statistics.
        board.mGameStats[kStatFirstColorDestroyed] = 3;
        Deal(board, seed);
        SCOPED_TRACE(seed);
        EXPECT_EQ(PieceCount(board), 64);
        EXPECT_FALSE(HasRunOfThree(board));
        EXPECT_TRUE(board.FindMove(nullptr, 0, kBoardRows, kBoardCols, nullptr, false));
        EXPECT_EQ(board.mGameStats[kStatFirstColorDestroyed], 0);
        EXPECT_FALSE(board.mLoadedSavedGame);
    }
}

TEST_F(FlowTest, NewGameReadsTheBackgroundParameters) {
    Board board;
    // The parameters are texts and have to be in place before the deal, because starting the game
    // is what reads them. The set keeps the order of its list.
    board.mParams["BackgroundIdx"] = L"7";
    board.mParams["BackgroundIdxSet"] = L"3,11,0";
    Deal(board, 5);
    EXPECT_EQ(board.mBackgroundIdx, 7);
    EXPECT_EQ(board.mBackgroundIdxSet, (std::vector<int>{3, 11, 0}));
}

TEST_F(FlowTest, UntimedGameSaysGoTwentyFiveTicksAfterSettlingAndNeverGetReady) {
    Board board;
    Deal(board, 3);
    const int settled = RunUntilSettled(board);
    ASSERT_TRUE(board.mHasSettled);
    Run(board, 60);
    // The 60 ticks run after settling leave room for the banner at 25, and would also show one
    // that came late.
    EXPECT_EQ(FirstBannerTick(L"GO!"), settled + 25);
    EXPECT_EQ(FirstBannerTick(L"GET READY"), -1);
    EXPECT_EQ(mApp.mPendingVoiceId, GetSoundById(SOUND_VOICE_GO));
    EXPECT_TRUE(board.CanPlay());
}

TEST_F(FlowTest, ReachingTheLevelTargetChangesLevelOnce) {
    Board board;
    Deal(board, 11);
    RunUntilSettled(board);
    // Gets past the opening "GO!", which comes 25 ticks after settling.
    Run(board, 30);
    // Exactly the target is enough; the points need not go beyond it.
    board.mLevelPoints = board.GetLevelPointsTarget();
    Run(board, 5);
    // mLevel counts from 0, so 1 is the second level. The banner says "LEVEL 2" for it, while the
    // log entry "LevelUp Level=1" names the level just completed.
    EXPECT_EQ(board.mLevel, 1);
    EXPECT_EQ(board.mLevelPoints, 0);
    EXPECT_FALSE(board.mLevelUpPending);
    const int complete = FirstBannerTick(L"LEVEL\nCOMPLETE");
    ASSERT_GT(complete, 0);
    EXPECT_EQ(FirstBannerTick(L"LEVEL 2"), complete);
    EXPECT_NE(mApp.GetEventLogText().find("LevelUp Level=1"), std::string::npos);
    // The next level is dealt by scrambling the old one: still no run, and a move.
    EXPECT_EQ(PieceCount(board), 64);
    EXPECT_FALSE(HasRunOfThree(board));
    EXPECT_TRUE(board.FindMove(nullptr, 0, kBoardRows, kBoardCols, nullptr, false));
    // Nobody plays in these ticks and the points are back at 0, so a second level change would
    // mean that the first was not finished properly.
    Run(board, 200);
    EXPECT_EQ(board.mLevel, 1);
}

TEST_F(FlowTest, OnlyAMoveStillToRunHoldsTheLevelBack) {
    for (const bool waiting : {false, true}) {
        SCOPED_TRACE(waiting);
        Board board;
        Deal(board, 11);
        RunUntilSettled(board);
        Run(board, 30);
        board.LevelUp();
        // A move that ran a few ticks ago and waits for the queue's purge,
        // or one queued for a later tick.
        QueuedMove move;
        // A tick 50 ahead is still to come and holds the level change; a tick 5 back has passed,
        // and its entry does not count although it is still in the queue.
        move.mUpdateCount = waiting ? board.mTickCount + 50 : board.mTickCount - 5;
        move.mPieceId = board.GetPieceAt(7, 7)->mId;
        move.mRow = 7;
        move.mCol = 7;
        board.mQueuedMoves.push_back(move);
        // One update decides it: either the level rises and the pending mark is cleared, or both
        // stay as they are.
        board.UpdateGame();
        EXPECT_EQ(board.mLevel, waiting ? 0 : 1);
        EXPECT_EQ(board.mLevelUpPending, waiting);
    }
}

TEST_F(FlowTest, OnScreenTheLevelChangesThroughTheTransitionWidget) {
    Board board;
    // This is what makes the difference to the tests above: a board that belongs to a widget
    // manager changes level through a transition widget, a board without one changes it directly.
    mApp.mWidgetManager->AddWidget(&board);
    Deal(board, 11);
    RunUntilSettled(board);
    Run(board, 30);
    board.mLevelPoints = board.GetLevelPointsTarget();
    Run(board, 5);
    ASSERT_NE(board.mHyperspace, nullptr);
    // The request has been handed over to the transition, so it is no longer pending although the
    // level is still 0. Until the transition is done, the game cannot be ended either.
    EXPECT_FALSE(board.mLevelUpPending);
    EXPECT_EQ(board.mLevel, 0);
    EXPECT_FALSE(board.GameOver(true));

    Widget* transition = board.mHyperspace;
    int updates = 0;
    int levelAt = -1;
    // The board lets go of the transition when it is over, so its pointer is tested before each
    // update and the local copy is not used after that.
    while (board.mHyperspace != nullptr && updates < 1000) {
        transition->Update();
        ++updates;
        if (levelAt < 0 && board.mLevel == 1)
            levelAt = updates;
    }
    // The level changes on update 200, in the middle of the transition, which goes on for some
    // updates after it.
    EXPECT_EQ(levelAt, 200);
    EXPECT_EQ(board.mHyperspace, nullptr);
    EXPECT_GT(updates, 200);
    EXPECT_EQ(board.mLevelPoints, 0);
    EXPECT_FALSE(HasRunOfThree(board));
    EXPECT_NE(FirstBannerTick(L"LEVEL\nCOMPLETE"), -1);
    bool levelBanner = false;
    // The transition was updated directly and not through Run, so a banner raised meanwhile is not
    // in the notes and has to be looked for on the board itself.
    for (const Announcement* banner : board.mAnnouncements)
        levelBanner = levelBanner || banner->mText == L"LEVEL 2";
    EXPECT_TRUE(levelBanner);
    // The board is a local object, so the manager must give it up before it is destroyed.
    mApp.mWidgetManager->RemoveWidget(&board);
}

TEST_F(FlowTest, BoardWithoutMovesEndsTheGameOnceWithItsBanner) {
    Board board;
    LayOutGems(board, kStuckGems);
    Run(board, 3);
    // Set to 1 in the first tick and counted on in each tick from then on.
    EXPECT_EQ(board.mGameStats[kStatGameOver], 4);
    EXPECT_TRUE(board.mGameOverCalled);
    EXPECT_EQ(FirstBannerTick(L"GAME OVER"), 1);
    // A game that is over cannot be ended a second time; the banner count and the log below
    // confirm it.
    EXPECT_FALSE(board.GameOver(true));
    Run(board, 3);
    int overs = 0;
    for (const auto& [tick, text] : mBanners)
        overs += text == L"GAME OVER" ? 1 : 0;
    EXPECT_EQ(overs, 1);
    const std::string log = mApp.GetEventLogText();
    EXPECT_NE(log.find("GameOver Level=1 Points=0"), std::string::npos);
    // The search starts one character after the first entry, so finding nothing means that the
    // game over was logged once.
    EXPECT_EQ(log.find("GameOver", log.find("GameOver") + 1), std::string::npos);
}

TEST_F(FlowTest, GameOverWaitsWhileTheGameCannotEnd) {
    struct Case {
        const char* name;
        void (*setUp)(Board&);
    };
    const Case cases[] = {
        {"already over", [](Board& b) { b.mGameOverCalled = true; }},
        {"counted over", [](Board& b) { b.mGameStats[kStatGameOver] = 1; }},
        {"ending", [](Board& b) { b.mGameStats[kStatGameEnding] = 5; }},
        {"level-up pending", [](Board& b) { b.mLevelUpPending = true; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Board board;
        c.setUp(board);
        // Read after the set-up, since one of the cases changes this very statistic; the call must
        // leave it at that value.
        const int stat = board.mGameStats[kStatGameOver];
        // Even a refused call takes the keyboard cursor off the board, so the column goes from 3
        // to -1.
        board.mKeyCursorCol = 3;
        EXPECT_FALSE(board.GameOver(true));
        EXPECT_EQ(board.mGameStats[kStatGameOver], stat);
        EXPECT_TRUE(board.mAnnouncements.empty());
        EXPECT_EQ(board.mKeyCursorCol, -1);
    }
    // The four boards share the app's log, so one look at the end covers every case.
    EXPECT_EQ(mApp.GetEventLogText().find("GameOver"), std::string::npos);
}

TEST_F(FlowTest, ConfirmedResetDealsANewGameAtTheFirstLevel) {
    Board board;
    Deal(board, 21);
    // Values of a game that is far along and already over, so that the reset has something to
    // clear.
    board.mLevel = 4;
    board.mPoints = 90000;
    board.mGameStats[kStatGameOver] = 12;
    board.mGameOverCalled = true;
    board.ButtonDepress(2);
    ASSERT_NE(mApp.GetDialog(kDialogReset), nullptr);

    // The second button declines: the dialog goes away and the game keeps its level 4.
    board.DialogButtonDepress(kDialogReset, Dialog::kSecondButtonId);
    FinishClosing(kDialogReset);
    EXPECT_EQ(mApp.GetDialog(kDialogReset), nullptr);
    EXPECT_EQ(board.mLevel, 4);

    board.ButtonDepress(2);
    board.DialogButtonDepress(kDialogReset, Dialog::kFirstButtonId);
    FinishClosing(kDialogReset);
    EXPECT_EQ(board.mLevel, 0);
    EXPECT_EQ(board.mPoints, 0);
    EXPECT_EQ(board.mGameStats[kStatGameOver], 0);
    EXPECT_FALSE(board.mGameOverCalled);
    EXPECT_TRUE(board.IsGameInProgress());
    EXPECT_EQ(PieceCount(board), 64);
    const std::string log = mApp.GetEventLogText();
    // The first entry comes from the deal at the start of the test, the second from the reset.
    EXPECT_NE(log.find("GameStart", log.find("GameStart") + 1), std::string::npos);
}

TEST_F(FlowTest, DeferredTutorialHoldsTheBoardUntilItsHintIsAnswered) {
    Board board;
    Deal(board, 8);
    RunUntilSettled(board);
    Run(board, 30);
    const int before = board.mTickCount;
    board.DeferTutorial(1, board.GetPieceAt(4, 4));
    Run(board, 1);
    EXPECT_GT(board.mTutorialStep, 0);
    Run(board, 60);
    ASSERT_NE(mApp.GetDialog(kDialogHint), nullptr);
    // Frozen: no game tick passes while the hint waits.
    const int frozen = board.mTickCount;
    // The updates still run but do not advance the game's own tick count while the hint is open.
    Run(board, 50);
    EXPECT_EQ(board.mTickCount, frozen);
    // By now 61 updates have run since the tutorial was deferred, yet at most two game ticks have
    // passed: the hold begins at once, not when the dialog appears.
    EXPECT_LE(frozen, before + 2);

    board.DialogButtonDepress(kDialogHint, Dialog::kFirstButtonId);
    FinishClosing(kDialogHint);
    EXPECT_TRUE(board.mDeferredTutorials.empty());
    Run(board, 20);
    EXPECT_GT(board.mTickCount, frozen);
    EXPECT_EQ(mApp.GetDialog(kDialogHint), nullptr);
    // The answered hint is remembered as a flag of the same number in the profile, so it is not
    // wanted again.
    EXPECT_FALSE(board.WantTutorial(1));
    EXPECT_TRUE(mApp.mProfile->HasFlag(1));
}

TEST_F(FlowTest, TutorialsWaitingAtTheLevelTargetDoNotHoldTheLevelBack) {
    Board board;
    Deal(board, 13);
    RunUntilSettled(board);
    Run(board, 30);
    board.QueueTutorial(2);
    board.QueueTutorial(3);
    // Tutorial 2 is already waiting, so queuing it again adds nothing and the list stays at two.
    board.QueueTutorial(2);
    EXPECT_EQ(board.mDeferredTutorials.size(), 2u);
    board.mLevelPoints = board.GetLevelPointsTarget();
    for (int answered = 0; answered < 2; ++answered) {
        for (int i = 0; i < 200 && mApp.GetDialog(kDialogHint) == nullptr; ++i)
            Run(board, 1);
        ASSERT_NE(mApp.GetDialog(kDialogHint), nullptr);
        // The target has been reached, but the level does not change under an open hint; it
        // follows after the second answer without further points.
        EXPECT_EQ(board.mLevel, 0);
        board.DialogButtonDepress(kDialogHint, Dialog::kFirstButtonId);
        FinishClosing(kDialogHint);
    }
    Run(board, 100);
    EXPECT_EQ(board.mLevel, 1);
}

TEST_F(FlowTest, NoMoreHintsStopsTutorialsInThisAndLaterGames) {
    Board board;
    Deal(board, 17);
    RunUntilSettled(board);
    board.QueueTutorial(2);
    // A second tutorial is left waiting so that the answer to the first can be seen to drop it
    // too.
    board.QueueTutorial(3);
    for (int i = 0; i < 200 && mApp.GetDialog(kDialogHint) == nullptr; ++i)
        Run(board, 1);
    ASSERT_NE(mApp.GetDialog(kDialogHint), nullptr);
    board.DialogButtonDepress(kDialogHint, Dialog::kSecondButtonId);
    FinishClosing(kDialogHint);
    EXPECT_TRUE(board.mDeferredTutorials.empty());
    EXPECT_TRUE(mApp.mProfile->HasFlag(FLAG_HINTS_OFF));
    EXPECT_FALSE(board.WantTutorial(5));

    // A new board with the same profile: the choice is kept in the profile, so queuing a tutorial
    // here has no effect.
    Board later;
    later.QueueTutorial(5);
    EXPECT_FALSE(later.WantTutorial(5));
    EXPECT_TRUE(later.mDeferredTutorials.empty());
}

TEST_F(FlowTest, GemLeftByARemovedSwapPartnerComesToRestInItsCell) {
    // Runs once with the swap's first gem removed and once with its second, since either may be
    // the one left behind.
    for (const bool removeMoved : {true, false}) {
        SCOPED_TRACE(removeMoved);
        Board board;
        LayOutGems(board, kOneMoveGems);
        Piece* moved = board.GetPieceAt(1, 0);
        Piece* other = board.GetPieceAt(0, 0);
        SwapData swap;
        swap.mPieceA = moved;
        swap.mPieceB = other;
        swap.mDeltaRow = -1;
        board.mSwapDataVector.push_back(swap);
        // Both gems are drawn 64 units off their cells, towards each other, as in the middle of a
        // swap.
        moved->mY -= 64;
        other->mY += 64;
        Piece* left = removeMoved ? other : moved;
        board.RemovePiece(removeMoved ? moved : other);
        EXPECT_TRUE(board.mSwapDataVector.empty());
        // The remaining gem is put exactly on its cell and not left to fall there: with the swap
        // gone, nothing else would bring a gem back that is drawn too low.
        EXPECT_EQ(left->mX, static_cast<float>(left->mCol * kCellSize));
        EXPECT_EQ(left->mY, static_cast<float>(left->mRow * kCellSize));
        EXPECT_TRUE(board.IsPieceStill(left));
    }
}

TEST_F(FlowTest, TheMouseOverASpecialGemOfAStillBoardAsksForItsTooltip) {
    struct Request {
        std::wstring title;
        std::wstring body;
        TPoint<int> anchor;
    };
    std::vector<Request> requests;
    // Takes the place of the real tooltip display and writes down what is asked for, so the test
    // can read the texts and the anchor.
    mApp.mFactories.mRequestTooltip = [&requests](Widget*, const std::wstring& title, const std::wstring& body,
                                                  const TPoint<int>& anchor, int, int, int, int, int) {
        requests.push_back({title, body, anchor});
    };
    Board board;
    mApp.mWidgetManager->AddWidget(&board);
    Deal(board, 11);
    RunUntilSettled(board);
    Run(board, 200);
    ASSERT_TRUE(board.IsBoardStill());
    board.GetPieceAt(3, 4)->SetFlag(PIECEFLAG_FLAME);

    WidgetManager& widgets = *mApp.mWidgetManager;
    const int art = mApp.mArtRes;
    auto pointAt = [&](int row, int col) {
        widgets.mMouseInside = true;
        // Board positions are in units of a screen 1200 high and the mouse is in pixels of the art
        // resolution. If that were 600, an offset of 300 units would become 150 pixels. Half a
        // cell is added to point at the middle of the gem.
        widgets.mLastMouseX = board.mX + (board.GetBoardX() + board.GetColX(col) + kCellSize / 2) * art / 1200;
        widgets.mLastMouseY = board.mY + (board.GetBoardY() + board.GetRowY(row) + kCellSize / 2) * art / 1200;
    };

    pointAt(3, 3);
    board.UpdateTooltip();
    EXPECT_TRUE(requests.empty()) << "a plain gem has nothing to explain";

    pointAt(3, 4);
    // Has to come after pointAt, which puts the mouse inside the window.
    widgets.mMouseInside = false;
    board.UpdateTooltip();
    EXPECT_TRUE(requests.empty()) << "the mouse is outside the window";

    pointAt(3, 4);
    board.UpdateTooltip();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].title, L"FLAME GEM");
    EXPECT_NE(requests[0].body.find(L"blast the gems around it"), std::wstring::npos);
    // Above the gem, at its middle.
    EXPECT_EQ(requests[0].anchor.mX, board.mX + (board.GetBoardX() + board.GetColX(4) + kCellSize / 2) * art / 1200);
    // No half cell is added here, unlike for the mouse: the anchor lies on the top edge of the
    // gem.
    EXPECT_EQ(requests[0].anchor.mY, board.mY + (board.GetBoardY() + board.GetRowY(3)) * art / 1200);

    mApp.DoDialog(77, true, L"Paused", L"", L"OK", Dialog::ButtonMode_Footer);
    board.UpdateTooltip();
    // The mouse is still over the flame gem, so the count staying at 1 is due to the dialog.
    EXPECT_EQ(requests.size(), 1u) << "no tooltip under a dialog";
    mApp.KillDialog(77);
}

} // namespace
} // namespace Gliv::Testing
