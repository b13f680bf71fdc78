// The Classic board, run headless: points grow with the level while the level
// bar does not, the game ends on "NO MORE\nMOVES", the fifth level opens the
// first secret mode, and the end of a game books the score and shows its dialog.

#include "foundation/IFileDriver.h"
#include "framework/AppTestSupport.h"
#include "framework/Dialog.h"
#include "game/app/OrvoApp.h"
#include "game/board/Announcement.h"
#include "game/board/Piece.h"
#include "game/modes/ClassicBoard.h"
#include "game/dialogs/ClassicEndLevelDialog.h"
#include "game/profile/HighScoreMgr.h"
#include "game/profile/Profile.h"
#include "game/resources/ResourceTable.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

namespace Gliv {
namespace {

// No run and no move anywhere: colours climb along every row and column.
constexpr std::array<const char*, kBoardRows> kStuckGems = {"01234560", "12345601", "23456012", "34560123",
                                                            "45601234", "56012345", "60123456", "01234560"};

// Each test gets its own application and a profile named Ada, and drives boards directly by method
// calls, with no frame loop. mFolders is declared before mApp, so the folders are set up before
// the application exists and outlast its destruction.
class ClassicTest : public testing::Test {
protected:
    // The save folder is prepared before the profile is made, and the step is skipped when no file
    // driver is installed. The end of game test later looks for the name Ada in the top row of the
    // table.
    ClassicTest() {
        if (IFileDriver* driver = GetFileDriver())
            driver->InitSaveDataFolder();
        mApp.mProfile = new Profile();
        mApp.mProfile->mUserName = L"Ada";
    }

    std::filesystem::path HighScoreFile() { return mApp.GetSaveDataFolder() + "users/hiscores.dat"; }

    Testing::ScopedHostFolders mFolders;
    OrvoApp mApp;
};

TEST_F(ClassicTest, PointsAreMultipliedByTheLevelButTheLevelBarIsNot) {
    struct Case {
        int level;
        float multiplier;
    };
    // Levels count from zero and the multiplier is the level plus one. At level 9, 50 points add
    // 500 to the score, while the level bar and the rank multiplier stay at 50 and 1.
    const Case cases[] = {{0, 1.0f}, {1, 2.0f}, {9, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        ClassicBoard board;
        board.mLevel = c.level;
        EXPECT_EQ(board.GetPointMultiplier(), c.multiplier);
        EXPECT_EQ(board.GetRankPointMultiplier(), 1.0f);
        board.AddPoints(0, 0, 50, Color(255, 255, 255));
        EXPECT_EQ(board.mPoints, static_cast<int>(50 * c.multiplier));
        EXPECT_EQ(board.mLevelPoints, 50);
    }
}

TEST_F(ClassicTest, NoMoveLeftEndsTheGameWithItsOwnBannerAndVoice) {
    ClassicBoard board;
    for (int row = 0; row < kBoardRows; ++row)
        for (int col = 0; col < kBoardCols; ++col)
            board.CreatePiece(row, col)->mColor = kStuckGems[row][col] - '0';
    // One update is enough for the board to find that these gems allow no move and to call the
    // game over by itself.
    board.DoUpdate();
    ASSERT_TRUE(board.mGameOverCalled);
    ASSERT_EQ(board.mAnnouncements.size(), 1u);
    EXPECT_EQ(board.mAnnouncements.front()->mText, L"NO MORE\nMOVES");
    EXPECT_EQ(mApp.mPendingVoiceId, GetSoundById(SOUND_VOICE_NOMOREMOVES));
    // A second call is refused and adds no second banner, so ending the game twice does no harm to
    // what is on screen.
    EXPECT_FALSE(board.GameOver(true));
    EXPECT_EQ(board.mAnnouncements.size(), 1u);
}

TEST_F(ClassicTest, TheFifthLevelOpensTheFirstSecretModeWhenItsTransitionEnds) {
    ClassicBoard board;
    // Level 3 is the fourth level. Steps 0 to 4 of the transition raise it to 4, the fifth, but
    // the mode must stay locked until step 5.
    board.mLevel = 3;
    for (int step = 0; step <= 4; ++step)
        board.HyperspaceEvent(step);
    EXPECT_EQ(board.mLevel, 4);
    EXPECT_FALSE(mApp.mProfile->mModeUnlocked[0]);
    board.HyperspaceEvent(5);
    EXPECT_TRUE(mApp.mProfile->mModeUnlocked[0]);
    EXPECT_NE(mApp.GetEventLogText().find("ModeUnlocked Mode=0"), std::string::npos);

    // Opened once: a later level does not open it again.
    board.HyperspaceEvent(5);
    const std::string log = mApp.GetEventLogText();
    // The inner search finds the first entry and the outer one starts a character past it, so npos
    // means the log holds exactly one.
    EXPECT_EQ(log.find("ModeUnlocked", log.find("ModeUnlocked") + 1), std::string::npos);

    // Both boards share one profile, so the flag is cleared before this one runs. It starts a
    // level lower, and the same six steps must leave the mode locked.
    ClassicBoard earlier;
    mApp.mProfile->mModeUnlocked[0] = false;
    earlier.mLevel = 2;
    for (int step = 0; step <= 5; ++step)
        earlier.HyperspaceEvent(step);
    EXPECT_FALSE(mApp.mProfile->mModeUnlocked[0]);
}

TEST_F(ClassicTest, EndOfGameBooksAHighScoreAndAlwaysShowsTheDialog) {
    struct Case {
        int points;
        bool entersTable;
    };
    // The last row of a new table holds 50000, so 49999 misses it by one point. 250000 takes the
    // top row and pushes the others down, which drops the 50000 and leaves 60000 last.
    const Case cases[] = {{49999, false}, {250000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.points);
        // Each case starts from a new table with no file on disk, so a file found afterwards can
        // only come from this game's score being saved.
        delete mApp.mHighScoreMgr;
        mApp.mHighScoreMgr = new HighScoreMgr();
        std::filesystem::remove(HighScoreFile());
        mApp.mFactories.mCreateEndLevelDialog = CreateEndLevelDialogFor;
        ClassicBoard board;
        board.mPoints = c.points;
        board.GameOverExit();

        const HighScoreTable& table = mApp.mHighScoreMgr->GetTable(ClassicBoard::kModeName);
        EXPECT_EQ(table.mEntries[9].mScore, c.entersTable ? 60000 : 50000);
        EXPECT_EQ(table.mEntries[0].mName == L"Ada", c.entersTable);
        EXPECT_EQ(std::filesystem::exists(HighScoreFile()), c.entersTable);
        // The stored rows must not keep the new mark once the game has been left, or a later
        // dialog would highlight an old score.
        for (const HighScoreEntry& entry : table.mEntries)
            EXPECT_FALSE(entry.mIsNew);

        auto* dialog = dynamic_cast<ClassicEndLevelDialog*>(mApp.GetDialog(ClassicEndLevelDialog::kId));
        ASSERT_NE(dialog, nullptr);
        ASSERT_EQ(dialog->mTopScores.size(), 5u);
        EXPECT_EQ(dialog->mTopScores[0].mScore, table.mEntries[0].mScore);
        // The dialog alone shows the row the game just made.
        EXPECT_EQ(dialog->mTopScores[0].mIsNew, c.entersTable);
        EXPECT_EQ(dialog->mFinalScore, c.points);

        // MAIN MENU takes the player out of the game.
        mApp.mBoard = &board;
        dialog->ButtonDepress(EndLevelDialog::Button_MainMenu);
        // The board lives on the stack of this loop, so the application must let go of it before
        // the case ends.
        mApp.mBoard = nullptr;
        EXPECT_TRUE(board.mExiting);
        // Without this, the lookup by id in the next case could find the dialog of this one.
        mApp.KillDialog(ClassicEndLevelDialog::kId);
    }
}

} // namespace
} // namespace Gliv
