// The quest help and its gate, on the built data with a fresh profile: a
// first play waits behind the help with the timer held at 0 and starts when
// the help closes; a seen quest starts at its first settle; a secret mode
// shows its help once per profile, after a How to Play page asked for first; the help area reopens the help without
// starting the play again, and does nothing once the game has ended.

#include "foundation/CurvedVal.h"
#include "framework/DialogButton.h"
#include "game/app/DialogIds.h"
#include "game/app/OrvoDialog.h"
#include "game/board/BoardTypes.h"
#include "game/dialogs/DialogTestSupport.h"
#include "game/profile/Profile.h"
#include "game/quest/QuestBoard.h"
#include "game/quest/QuestHelpDialog.h"
#include "widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

namespace Gliv {
namespace {

// Counts the play starts; a time limit makes it a timed quest.
class CountingQuestBoard : public QuestBoard {
public:
    void QuestHelpDone() override { ++mPlayStarts; }
    int GetTimeLimit() override { return mTimeLimit; }

    int mPlayStarts = 0;
    int mTimeLimit = 0;
};

class QuestHelpGateTest : public Testing::GameDataTest {
protected:
    void SetUp() override
    {
        GameDataTest::SetUp();
        CurvedVal::SetUpdateCounter(&mCurveClock);
        mApp.mWidth = 1920;
        mApp.mHeight = 1200;
        mApp.mWidgetManager->mVirtualArea = TRect<int>(0, 0, 1920, 1200);
        mApp.mProfile = new Profile();
    }
    void TearDown() override
    {
        mApp.KillDialog(QuestHelpDialog::kDialogId);
        mApp.ProcessSafeDeleteWidgets();
        mApp.mBoard = nullptr;
        mBoard.reset();
        CurvedVal::SetUpdateCounter(nullptr);
        delete mApp.mProfile;
        mApp.mProfile = nullptr;
    }

    // A board as the factory leaves it: quest id and mode set, parameters
    // in, current, reset.
    CountingQuestBoard& Start(int questId, bool secret, const std::map<std::string, std::wstring>& params)
    {
        mApp.mBoard = nullptr;
        mBoard.reset(NewQuestBoard<CountingQuestBoard>(questId, secret));
        mBoard->SetParams(params);
        mBoard->Resize(0, 0, 1920, 1200);
        mApp.mBoard = mBoard.get();
        mBoard->Reset();
        return *mBoard;
    }

    QuestHelpDialog* Help() { return dynamic_cast<QuestHelpDialog*>(mApp.GetDialog(QuestHelpDialog::kDialogId)); }

    // Presses OK and runs updates until the dialog has zoomed away.
    void CloseHelp()
    {
        QuestHelpDialog* help = Help();
        ASSERT_NE(help, nullptr);
        ASSERT_NE(help->mFirstButton, nullptr);
        help->ButtonDepress(Dialog::kFirstButtonId);
        for (int i = 0; i < 200 && Help() != nullptr; ++i) {
            ++mCurveClock;
            help->Update();
        }
        ASSERT_EQ(Help(), nullptr);
        mApp.ProcessSafeDeleteWidgets();
    }

    double TimerCurve() { return mBoard->mQuestIntroCurve.GetOutValue(); }

    int mCurveClock = 0;
    std::unique_ptr<CountingQuestBoard> mBoard;
};

TEST_F(QuestHelpGateTest, AFirstPlayWaitsBehindTheHelpWithTheTimerHeldUntilItCloses)
{
    CountingQuestBoard& board = Start(5, false, {{"Title", L"FIRST STEPS"}, {"HelpText", L"Match gems."}});
    EXPECT_EQ(TimerCurve(), 0.0);
    board.BoardSettled();
    ASSERT_NE(Help(), nullptr);
    EXPECT_EQ(board.mPlayStarts, 0);
    EXPECT_FALSE(board.mHelpDone);
    EXPECT_FALSE(mApp.mProfile->ShouldShowTutorial(5));
    // Held while the help is up.
    for (int i = 0; i < 30; ++i) {
        ++mCurveClock;
        board.mQuestIntroCurve.IncInValue();
    }
    EXPECT_EQ(TimerCurve(), 0.0);

    CloseHelp();
    EXPECT_EQ(board.mPlayStarts, 1);
    EXPECT_TRUE(board.mHelpDone);
    // The timer fades in over 15 updates, pulsing from full down to rest.
    EXPECT_EQ(board.mTimerIntroCurve.GetOutValue(), 1.0);
    for (int i = 0; i < 15; ++i) {
        ++mCurveClock;
        board.mQuestIntroCurve.IncInValue();
    }
    EXPECT_NEAR(TimerCurve(), 1.0, 1e-6);
}

TEST_F(QuestHelpGateTest, ASeenQuestStartsAtItsFirstSettleWithoutTheHelp)
{
    mApp.mProfile->SetTutorialFlag(7, true);
    CountingQuestBoard& board = Start(7, false, {{"Title", L"AGAIN"}, {"HelpText", L"Match gems."}});
    EXPECT_EQ(TimerCurve(), 1.0);
    board.BoardSettled();
    EXPECT_EQ(Help(), nullptr);
    EXPECT_EQ(board.mPlayStarts, 1);
    EXPECT_TRUE(board.mHelpDone);
    // Nothing was held, so nothing fades in.
    EXPECT_FALSE(board.mTimerIntroCurve.IsInitialized());
}

TEST_F(QuestHelpGateTest, ASecretModeShowsItsHelpOncePerProfileAndNeverWithoutText)
{
    const int iceStorm = QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretIceStorm;
    CountingQuestBoard& first = Start(iceStorm, true, {{"Title", L"ICE STORM"}, {"HelpText", L"Keep the ice down."}});
    first.BoardSettled();
    ASSERT_NE(Help(), nullptr);
    EXPECT_EQ(first.mPlayStarts, 0);
    CloseHelp();
    EXPECT_EQ(mBoard->mPlayStarts, 1);

    CountingQuestBoard& next = Start(iceStorm, true, {{"Title", L"ICE STORM"}, {"HelpText", L"Keep the ice down."}});
    next.BoardSettled();
    EXPECT_EQ(Help(), nullptr);
    EXPECT_EQ(next.mPlayStarts, 1);

    const int poker = QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretPoker;
    CountingQuestBoard& silent = Start(poker, true, {{"Title", L"POKER"}});
    silent.BoardSettled();
    EXPECT_EQ(Help(), nullptr);
    EXPECT_EQ(silent.mPlayStarts, 1);
}

TEST_F(QuestHelpGateTest, ASecretModesRulesWaitForTheHelpPageAskedForBeforeThem)
{
    const int mine = QuestBoard::kSecretQuestIdBase + QuestBoard::kSecretDiamondMine;
    CountingQuestBoard& board = Start(mine, true, {{"Title", L"DIAMOND MINE"}, {"HelpText", L"Dig down."}});
    // The mode's How to Play page, queued as the game started, is up when
    // the board first comes to rest.
    auto* page = new OrvoDialog(nullptr, nullptr, kDialogHelp, true, L"HOW TO PLAY", L"", L"OK",
                                Dialog::ButtonMode_Footer);
    mApp.AddDialog(kDialogHelp, page);
    board.mHasSettled = true;
    board.BoardSettled();
    EXPECT_EQ(Help(), nullptr) << "the rules opened over the help page";
    for (int i = 0; i < 30; ++i) {
        board.DoUpdate();
        ++mCurveClock;
        board.mQuestIntroCurve.IncInValue();
    }
    EXPECT_EQ(Help(), nullptr);
    // Held, the rules hold the clock too.
    EXPECT_EQ(TimerCurve(), 0.0);
    EXPECT_EQ(board.mPlayStarts, 0);

    mApp.KillDialog(kDialogHelp);
    mApp.ProcessSafeDeleteWidgets();
    board.DoUpdate();
    ASSERT_NE(Help(), nullptr) << "the rules never followed the closed help page";
    EXPECT_EQ(board.mPlayStarts, 0);
    // Once only.
    CloseHelp();
    EXPECT_EQ(board.mPlayStarts, 1);
    board.DoUpdate();
    EXPECT_EQ(Help(), nullptr);
}

TEST_F(QuestHelpGateTest, ReopeningTheHelpFromThePanelNeverStartsThePlayAgain)
{
    CountingQuestBoard& board = Start(2, false, {{"Title", L"PANEL"}, {"HelpText", L"Match gems."}});
    board.CreateButtons();
    board.BoardSettled();
    CloseHelp();
    ASSERT_EQ(board.mPlayStarts, 1);

    board.ButtonDepress(QuestBoard::kHelpButtonId);
    ASSERT_NE(Help(), nullptr);
    CloseHelp();
    EXPECT_EQ(board.mPlayStarts, 1);

    // Once the game has ended the help area is dead.
    board.mGameStats[kStatGameOver] = 1;
    board.ButtonDepress(QuestBoard::kHelpButtonId);
    EXPECT_EQ(Help(), nullptr);
}

TEST_F(QuestHelpGateTest, TheHelpShowsTheQuestsTextsAsTheyStandOrTheFallback)
{
    // A per cent sign in a quest's text is text, not a format.
    Start(1, false, {{"Title", L"100% CLEAR"}, {"HelpText", L"Clear %d gems, %s style."}}).BoardSettled();
    ASSERT_NE(Help(), nullptr);
    EXPECT_EQ(Help()->mHeader, L"100% CLEAR");
    EXPECT_EQ(Help()->mLines, L"Clear %d gems, %s style.");
    EXPECT_EQ(Help()->mFirstButton->mLabel, L"OK");
    EXPECT_EQ(Help()->mBodyAlign, -1);
    mApp.KillDialog(QuestHelpDialog::kDialogId);

    Start(3, false, {{"Title", L"NO HELP"}}).BoardSettled();
    ASSERT_NE(Help(), nullptr);
    EXPECT_EQ(Help()->mLines, QuestHelpDialog::kMissingHelpText);
}

TEST_F(QuestHelpGateTest, TheTimeLimitReadsInMinutesAndSecondsBesideTheClock)
{
    const struct {
        int seconds;
        const wchar_t* shown;
    } cases[] = {{150, L"2:30"}, {59, L"0:59"}, {60, L"1:00"}, {605, L"10:05"}};
    for (const auto& c : cases)
        EXPECT_EQ(QuestHelpDialog::FormatTimeLimit(c.seconds), c.shown) << c.seconds;

    // Art at 1200 lines: design units are pixels. The clock takes 180 units
    // of the text's room on the right; the dialog is 1000 wide over the
    // board's middle, its OK button 200 wide in the middle.
    Start(4, false, {{"Title", L"UNTIMED"}, {"HelpText", L"Match gems."}}).BoardSettled();
    ASSERT_NE(Help(), nullptr);
    const int untimedRight = Help()->mBodyInsets.mRight;
    mApp.KillDialog(QuestHelpDialog::kDialogId);

    CountingQuestBoard& timed = Start(6, false, {{"Title", L"TIMED"}, {"HelpText", L"Match gems."}});
    timed.mTimeLimit = 150;
    timed.BoardSettled();
    QuestHelpDialog* help = Help();
    ASSERT_NE(help, nullptr);
    EXPECT_EQ(help->mBodyInsets.mRight, untimedRight + 180);
    EXPECT_EQ(help->mWidth, 1000);
    EXPECT_EQ(help->mX, timed.GetBoardMidX() - 500);
    EXPECT_EQ(help->mY, 600 - help->mHeight / 2 - 100);
    EXPECT_EQ(help->mFirstButton->mWidth, 200);
    EXPECT_EQ(help->mFirstButton->mX, 400);
    EXPECT_EQ(help->mZoomCenterX, timed.GetSidePanelX());
    EXPECT_EQ(help->mZoomCenterY, 820);
}

} // namespace
} // namespace Gliv
