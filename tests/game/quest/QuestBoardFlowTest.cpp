// A quest's way to its end: the completion countdown and what happens along
// it, the lost game and its way back to the quest map, the secret modes'
// way to their menu, and the high scores.

#include "QuestTestSupport.h"

#include "framework/Dialog.h"
#include "game/app/DialogIds.h"
#include "game/profile/HighScoreMgr.h"
#include "game/effects/Background.h"
#include "graphics/DeviceImage.h"
#include "graphics/Graphics.h"
#include "graphics/MemoryImage.h"
#include "widgets/WidgetManager.h"

#include <array>
#include <cstdint>
#include <random>

namespace Gliv::Testing {
namespace {

// No run and no move anywhere: colours climb along every row and column.
constexpr std::array<const char*, kBoardRows> kStuckGems = {"01234560", "12345601", "23456012", "34560123",
                                                           "45601234", "56012345", "60123456", "01234560"};

// Records what the flow calls: the badge check (with the quest-done flag it
// saw) and the way out.
class WatchedBoard : public QuestBoard {
public:
    // Both values are copied before the base call, so they show what the badge check finds on
    // entry and not what it leaves behind. Quest 11 is looked up at [1][3], which fits eight
    // quests to a row: 11 = 1 * 8 + 3.
    void CheckBadges() override {
        const Profile* profile = gOrvoApp->mProfile;
        mBadgeChecks.push_back({GetStat(kStatGameEnding), profile->mQuestDone[1][3]});
        QuestBoard::CheckBadges();
    }
    // An exit taken while the completion countdown is still above zero is recorded as -1, so a
    // test that expects 0 or a game-over count fails on it.
    void GameOverExit() override {
        mExitCounts.push_back(mGameStats[kStatGameEnding] > 0 ? -1 : GetStat(kStatGameOver));
        QuestBoard::GameOverExit();
    }

    struct BadgeCheck {
        int mCountdown;
        int mDoneFlag;
    };
    std::vector<BadgeCheck> mBadgeChecks;
    // The game-over count at each GameOverExit; 0 when completion led there.
    std::vector<int> mExitCounts;
};

class QuestFlow : public QuestBoardTest {
protected:
    static constexpr int kQuestId = 11;

    QuestFlow() {
        mApp.mHighScoreMgr = new HighScoreMgr();
        mApp.mQuestMenu = &mMenu;
        // The quest's help was seen, so nothing holds the board for it.
        mApp.mProfile->mQuestHelpShown[kQuestId] = 1;
    }
    // The app is inherited from the base fixture and so outlives mMenu, which is destroyed with
    // this class. The pointer has to be cleared here, before mMenu goes.
    ~QuestFlow() override {
        mApp.mQuestMenu = nullptr;
        for (int id : {38, 41})
            mApp.KillDialog(id);
    }

    // SetParams, Reset and NewGame run in that order, and only then are the dealt gems swapped for
    // kStuckGems, since NewGame would deal over them. With no run and no move on the board, gems
    // cannot clear by themselves and disturb the counts the tests read.
    std::unique_ptr<WatchedBoard> Start(const Params& params, bool secret = false) {
        std::unique_ptr<WatchedBoard> board(NewQuestBoard<WatchedBoard>(secret ? 1001 : kQuestId, secret));
        board->SetParams(params);
        board->Reset();
        board->NewGame();
        for (int row = 0; row < kBoardRows; ++row)
            for (int col = 0; col < kBoardCols; ++col) {
                // The cell is emptied as well as freed, so CreatePiece does not meet a pointer to
                // the deleted piece.
                delete board->mBoard[row][col];
                board->mBoard[row][col] = nullptr;
                // The digit is the colour number: row 2, column 1 holds '3', and '3' - '0' gives
                // colour 3.
                board->CreatePiece(row, col)->mColor = kStuckGems[row][col] - '0';
            }
        return board;
    }

    void OpenDialog(int id) { mApp.AddDialog(id, new Dialog(nullptr, nullptr, id, true, L"", L"", L"", 0)); }

    QuestMenuDouble mMenu;
};

TEST_F(QuestFlow, ACompletedQuestSettlesAnnouncesChecksBadgesAndLeaves) {
    auto board = Start({{"Title", L"Done"}});
    board->LevelUp();
    board->LevelUp();
    EXPECT_EQ(board->GetStat(kStatGameEnding), 200) << "a second level-up starts no second countdown";
    EXPECT_TRUE(board->mGameOverCalled);

    // A gem still falling holds the countdown at its start.
    Piece* falling = board->GetPieceAt(0, 0);
    // Moving the gem off its resting place is enough to make the board count as not still.
    falling->mY = -64;
    int updates = 0;
    // The loop ends on the first update that lowers the count, and the check inside then proves
    // that the board had come to rest by that update. The bound of 1000 turns a countdown that
    // never starts into a failure instead of a hang.
    for (; updates < 1000 && board->GetStat(kStatGameEnding) == 200; ++updates) {
        board->Update();
        if (board->GetStat(kStatGameEnding) < 200) {
            EXPECT_TRUE(board->IsBoardStill());
        }
    }
    EXPECT_GT(updates, 1) << "the countdown waited for the falling gem";

    // The map and its announcement belong to the first few steps, so the run stops at 197 to look
    // at them well before the badge check at 100.
    for (updates = 0; updates < 1000 && board->GetStat(kStatGameEnding) > 197; ++updates)
        board->Update();
    EXPECT_EQ(mMenu.mShown, 1);
    EXPECT_EQ(mMenu.mReturns, 1);
    ASSERT_NE(mMenu.mAnnouncement, nullptr);
    EXPECT_EQ(mMenu.mAnnouncement->mText, L"QUEST\nCOMPLETED");
    EXPECT_TRUE(mMenu.mAnnouncementFlag);
    EXPECT_TRUE(board->mReturningToMap);

    for (updates = 0; updates < 1000 && board->mExitCounts.empty(); ++updates)
        board->Update();
    ASSERT_EQ(board->mBadgeChecks.size(), 1u);
    EXPECT_EQ(board->mBadgeChecks[0].mCountdown, 100);
    EXPECT_EQ(board->mBadgeChecks[0].mDoneFlag, 1) << "the badges see the quest as done";
    EXPECT_EQ(mApp.mProfile->mQuestDone[1][3], 0) << "and the flag is put back";
    // A single 0 says three things: the way out was taken once, the countdown had run out, and no
    // game-over count was running.
    EXPECT_EQ(board->mExitCounts, (std::vector<int>{0}));
    EXPECT_EQ(board->GetStat(kStatGameEnding), 0);
}

// Specials set off by a finished quest go off in turn and their storms
// strike more of them; left alone, the board comes to rest and the quest
// leaves, however the specials lie.
TEST_F(QuestFlow, ACompletedQuestWithStormsUnderWayReachesItsEndUnaided) {
    constexpr int kEndBound = 4000;
    // Fixed seeds make each layout repeatable. The raw output of mt19937 is set by the C++
    // standard, and taking it modulo a number keeps the same draws on every platform, which the
    // library distributions do not promise.
    for (unsigned seed : {3u, 17u, 101u}) {
        SCOPED_TRACE(seed);
        auto board = Start({{"Title", L"Storms"}});
        std::mt19937 dice(seed);
        for (int count = 0; count < 12; ++count) {
            const int row = static_cast<int>(dice() % kBoardRows);
            Piece* gem = board->GetPieceAt(row, static_cast<int>(dice() % kBoardCols));
            // The same cell may be drawn twice; a gem that is already special is left as it is, so
            // a board can hold fewer than twelve specials.
            if (gem->mFlags != 0)
                continue;
            if (dice() % 2 == 0)
                board->MakeStarGem(gem, false);
            else
                board->MakeFlameGem(gem, false);
        }
        // The storm has to start from a star gem, so the board is searched row by row for one. The
        // assertion below guards against a seed that dealt only flame gems.
        Piece* first = nullptr;
        for (int row = 0; row < kBoardRows && first == nullptr; ++row)
            for (int col = 0; col < kBoardCols && first == nullptr; ++col)
                if (Piece* gem = board->GetPieceAt(row, col); gem->IsFlagSet(PIECEFLAG_STAR))
                    first = gem;
        ASSERT_NE(first, nullptr);
        // The special goes off before LevelUp, so the countdown begins with a storm already under
        // way, which the assertion on mLightningStorms confirms.
        board->TriggerSpecial(first, first);
        board->LevelUp();
        ASSERT_EQ(board->GetStat(kStatGameEnding), 200);
        ASSERT_FALSE(board->mLightningStorms.empty());
        int updates = 0;
        for (; updates < kEndBound && board->mExitCounts.empty(); ++updates)
            board->Update();
        // The countdown drops by one an update at most, so 200 updates is its shortest run and
        // anything above that is time spent waiting.
        EXPECT_GT(updates, 200) << "the countdown waited for the storms";
        EXPECT_EQ(board->mExitCounts, (std::vector<int>{0})) << "still waiting after " << updates << " updates, "
                                                             << board->mLightningStorms.size() << " storms";
        // Dialog 41 holds the completion countdown, so one left open here would stall the next
        // seed's board.
        mApp.KillDialog(38);
        mApp.KillDialog(41);
    }
}

TEST_F(QuestFlow, TheCountdownHoldsForATutorialAtFiftyAndForDialog41) {
    auto board = Start({{"Title", L"Held"}});
    board->LevelUp();
    // Starting at 60 skips the settling and the badge check at 100. Thirty updates would reach 30
    // if nothing held the count; with the tutorial waiting it takes ten steps to 50 and stays
    // there for the other twenty.
    board->mGameStats[kStatGameEnding] = 60;
    DeferredTutorial tutorial;
    tutorial.mTutorialId = 5;
    board->mDeferredTutorials.push_back(tutorial);
    for (int i = 0; i < 30; ++i)
        board->Update();
    EXPECT_EQ(board->GetStat(kStatGameEnding), 50);
    board->mDeferredTutorials.clear();
    board->Update();
    EXPECT_EQ(board->GetStat(kStatGameEnding), 49);

    OpenDialog(41);
    for (int i = 0; i < 5; ++i)
        board->Update();
    EXPECT_EQ(board->GetStat(kStatGameEnding), 49);
    // The dialog was opened as 41 and is closed through the constant, so the last check also ties
    // kDialogHoldsCompletion to that number.
    mApp.KillDialog(kDialogHoldsCompletion);
    board->Update();
    EXPECT_EQ(board->GetStat(kStatGameEnding), 48);
}

TEST_F(QuestFlow, WithoutAQuestMenuTheBadgeCheckTouchesNoQuestFlag) {
    mApp.mQuestMenu = nullptr;
    auto board = Start({{"Title", L"Alone"}});
    board->LevelUp();
    // The next update takes the count from 101 to 100, the step at which the badges are checked.
    board->mGameStats[kStatGameEnding] = 101;
    board->Update();
    ASSERT_EQ(board->mBadgeChecks.size(), 1u);
    EXPECT_EQ(board->mBadgeChecks[0].mDoneFlag, 0);
    // The whole table is searched, so a flag set for some other quest would show as well.
    for (const auto& relic : mApp.mProfile->mQuestDone)
        for (const unsigned char flag : relic)
            EXPECT_EQ(flag, 0);
}

TEST_F(QuestFlow, ALostQuestReturnsToTheMapAndLeavesOnce) {
    auto board = Start({{"Title", L"Lost"}});
    board->GameOver(true);
    EXPECT_EQ(board->GetStat(kStatGameOver), 1);
    int updates = 0;
    for (; updates < 2000 && board->GetStat(kStatGameOver) < 300; ++updates)
        board->Update();
    // The loop stops as soon as the count reads 300; one more update makes sure the work due at
    // that count has been done.
    board->Update();
    EXPECT_EQ(mMenu.mShown, 1) << "the map shows under the board at 300; count " << board->GetStat(kStatGameOver);
    EXPECT_EQ(mMenu.mAnnouncement, nullptr);
    for (updates = 0; updates < 2000 && board->mExitCounts.empty(); ++updates)
        board->Update();
    ASSERT_FALSE(board->mExitCounts.empty());
    EXPECT_GE(board->mExitCounts[0], 400);
    EXPECT_LT(board->mExitCounts[0], 420) << "the zoom away ends the wait early";
    // Updates go on after the exit to show that the board does not return to the map a second
    // time.
    for (int i = 0; i < 50; ++i)
        board->Update();
    EXPECT_TRUE(board->mExitTaken);
    EXPECT_EQ(mMenu.mReturns, 1);
}

// A board leaving for the map is drawn from the picture of the screen taken
// as it began to leave, shrinking and fading over the map; the map takes the
// clicks meanwhile.
TEST_F(QuestFlow, ALeavingBoardShrinksAndFadesFromItsPictureOfTheScreen) {
    mApp.mWidgetManager->mVirtualArea = TRect<int>(0, 0, 1600, 1200);
    auto board = Start({{"Title", L"Leaving"}});
    board->Resize(0, 0, 1600, 1200);
    // The manager gets a plain pointer while the unique_ptr keeps the board, so the board must be
    // removed from the manager before the test ends.
    mApp.mWidgetManager->AddWidget(board.get());
    board->mZoomCentreX = 500;
    board->mZoomCentreY = 400;
    board->ReturnToQuestMap(nullptr, false);
    ASSERT_TRUE(board->mReturningToMap);
    // The test reads and writes raw pixels, so the picture has to be a MemoryImage and not just
    // some kind of image.
    auto* picture = dynamic_cast<MemoryImage*>(board->GetScreenPicture());
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->GetWidth(), 1600);
    EXPECT_EQ(picture->GetHeight(), 1200);
    if (board->mBackground != nullptr) {
        EXPECT_FALSE(board->mBackground->mVisible) << "the picture holds the backdrop";
    }
    EXPECT_EQ(mApp.mWidgetManager->GetWidgetAt(800, 600, nullptr, nullptr), nullptr)
        << "clicks go through the leaving board";

    // What is drawn is the picture: mark it and draw the board at its
    // first, full-size step.
    std::uint32_t* bits = picture->GetBits();
    // Opaque green is a colour that shows plainly whether the picture was drawn. BitsChanged must
    // follow, because the pixels were written directly and the image has to be told.
    std::fill(bits, bits + picture->GetWidth() * picture->GetHeight(), 0xFF00FF00u);
    picture->BitsChanged();
    MemoryImage screen;
    screen.Create(1600, 1200);
    {
        // The inner block ends the Graphics before the screen's pixels are read.
        Graphics g(&screen);
        ModalFlags flags;
        board->DrawAll(&flags, &g);
    }
    // Row 600, column 800 is the middle of the 1600 by 1200 screen, at index 600 * 1600 + 800 =
    // 960800.
    const std::uint32_t pixel = screen.GetBits()[600 * 1600 + 800];
    EXPECT_GE((pixel >> 8) & 0xFFu, 0xF0u) << std::hex << pixel;
    EXPECT_EQ(pixel & 0xFF00FFu, 0u) << std::hex << pixel;

    double lastScale = board->GetZoomScale();
    double lastAlpha = board->GetZoomAlpha();
    EXPECT_DOUBLE_EQ(lastScale, 1.0);
    EXPECT_DOUBLE_EQ(lastAlpha, 1.0);
    for (int update = 1; update <= 200; ++update) {
        board->Update();
        // The scale may rise by up to 0.01 between updates, while the opacity may not rise at all.
        ASSERT_LE(board->GetZoomScale(), lastScale + 0.01) << "update " << update;
        ASSERT_LE(board->GetZoomAlpha(), lastAlpha) << "update " << update;
        lastScale = board->GetZoomScale();
        lastAlpha = board->GetZoomAlpha();
    }
    EXPECT_LT(lastScale, 0.05) << "back into the button";
    EXPECT_DOUBLE_EQ(lastAlpha, 0.0);

    // Played again, the board stands at full size and takes clicks.
    board->Reset();
    EXPECT_FALSE(board->IsZooming());
    EXPECT_EQ(board->GetScreenPicture(), nullptr);
    EXPECT_EQ(mApp.mWidgetManager->GetWidgetAt(800, 600, nullptr, nullptr), board.get());
    mApp.mWidgetManager->RemoveWidget(board.get());
}

TEST_F(QuestFlow, AGoalThatRefusesTheGameOverKeepsItRunning) {
    auto board = Start({{"Title", L"Refused"}});
    GoalDouble* goal = GiveGoal(*board);
    // The goal's answer decides whether the game may end; on a refusal GameOver returns false and
    // the count stays at 0, so the loss never starts.
    goal->mAnswer = false;
    EXPECT_FALSE(board->GameOver(true));
    EXPECT_EQ(board->GetStat(kStatGameOver), 0);
    // Allowed, but the level check completes the quest instead.
    goal->mAnswer = true;
    EXPECT_FALSE(board->GameOver(true));
    EXPECT_EQ(board->GetStat(kStatGameOver), 0);
}

TEST_F(QuestFlow, ASecretModeLossEndsInTheSecretMenu) {
    mApp.mFactories.mCreateSecretMenu = [] { return new Widget(); };
    auto board = Start({{"Title", L"Butterflies"}, {"RecordHighScores", L"false"}}, true);
    board->GameOver(true);
    for (int i = 0; i < 600 && board->mExitCounts.empty(); ++i)
        board->Update();
    ASSERT_FALSE(board->mExitCounts.empty());
    // The count must be exactly 400 here, where a lost quest is given a range from 400 up to 419.
    EXPECT_EQ(board->mExitCounts[0], 400) << "a secret mode does not zoom away to the map";
    EXPECT_NE(mApp.mSecretMenu, nullptr);
    EXPECT_EQ(mMenu.mShown, 0);
}

TEST_F(QuestFlow, HighScoresAreSubmittedOnCompletionAndOnLoss) {
    auto won = Start({{"Title", L"Scored"}, {"RecordHighScores", L"TRUE"}});
    // The name has to be set before LevelUp, because the score is entered during that call: the
    // table is read straight afterwards, with no update between.
    mApp.mProfile->mUserName = L"Ada";
    won->mLevelPoints = 777;
    won->LevelUp();
    const HighScoreTable& table = mApp.mHighScoreMgr->GetTable(L"Scored");
    EXPECT_EQ(table.mEntries[0].mName, L"Ada");
    EXPECT_EQ(table.mEntries[0].mScore, 777);

    auto lost = Start({{"Title", L"Scored Loss"}, {"RecordHighScores", L"TRUE"}, {"HighScoreBase", L"100"},
                       {"HighScoreIncr", L"50"}});
    // The two figures differ so that the table shows which one was submitted. With a base of 100
    // and a step of 50 the defaults begin 100, 150, 200, so 260 earns a place and 100 drops out.
    lost->mLevelPoints = 260;
    lost->mPoints = 9999;
    lost->GameOver(true);
    const HighScoreTable& lossTable = mApp.mHighScoreMgr->GetTable(L"Scored Loss");
    std::vector<int> scores;
    for (const HighScoreEntry& entry : lossTable.mEntries)
        scores.push_back(entry.mScore);
    EXPECT_EQ(std::count(scores.begin(), scores.end(), 260), 1) << "the level points, not the total";
    EXPECT_EQ(std::count(scores.begin(), scores.end(), 9999), 0);
    // The defaults climb from the base by the step; the new score pushed the
    // lowest out.
    EXPECT_EQ(std::count(scores.begin(), scores.end(), 150), 1);
    EXPECT_EQ(std::count(scores.begin(), scores.end(), 100), 0);
}

TEST_F(QuestFlow, AQuestWithATableEndsInTheEndLevelDialog) {
    std::vector<IAppBoard*> asked;
    std::vector<std::wstring> tables;
    mApp.mFactories.mCreateEndLevelDialog = [&asked, &tables](IAppBoard* board, const std::wstring& table) {
        asked.push_back(board);
        tables.push_back(table);
        return new Dialog(nullptr, nullptr, kDialogEndLevel, true, L"", L"", L"", 0);
    };
    auto board = Start({{"Title", L"Dialog"}, {"RecordHighScores", L"TRUE"}});
    // The exit is called directly, with no win or loss before it, and the second call must not ask
    // for another dialog.
    board->GameOverExit();
    board->GameOverExit();
    ASSERT_EQ(asked.size(), 1u) << "the way out is taken once";
    EXPECT_EQ(asked[0], board.get());
    EXPECT_EQ(tables[0], L"Dialog") << "the quest's own table";
    EXPECT_NE(mApp.GetDialog(kDialogEndLevel), nullptr);
    EXPECT_EQ(board->mEndLevelDialog, mApp.GetDialog(kDialogEndLevel));
    EXPECT_EQ(mMenu.mShown, 0);
}

TEST_F(QuestFlow, AQuestBoardGoneShowsTheMapsBackgroundAgain) {
    // The board is destroyed at once, and its destruction alone is what makes the map show its
    // background.
    Start({{"Title", L"Gone"}}).reset();
    EXPECT_EQ(mMenu.mBackgroundShown, 1);
    // A secret mode leaves the map alone.
    Start({{"Title", L"Secret"}}, true).reset();
    EXPECT_EQ(mMenu.mBackgroundShown, 1);
}

} // namespace
} // namespace Gliv::Testing
