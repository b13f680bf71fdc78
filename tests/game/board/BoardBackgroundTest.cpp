// The board's choice of background for its levels, run headless: which
// background each call puts up, where, and what it does with the old one.

#include "foundation/StringUtils.h"
#include "game/app/OrvoApp.h"
#include "game/board/Board.h"
#include "game/effects/Background.h"
#include "game/effects/LevelBackgrounds.h"
#include "game/profile/Profile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Gliv {
namespace {

class BoardBackground : public testing::Test {
protected:
    BoardBackground() {
        // Set before a test builds its Board, which works with the application's profile.
        mApp.mProfile = new Profile();
        // Art of 600 lines for a design of 1200, so design units are halved into pixels.
        mApp.mArtRes = 600;
    }

    OrvoApp mApp;
};

class NoBackgroundBoard : public Board {
public:
    bool WantsBackground() override { return false; }
};

TEST_F(BoardBackground, EachNewLevelStepsToTheNextBackground) {
    // With a set of its own, a board walks through it and wraps around: {5, 2} gives 5, 2 and then
    // 5 again. With an empty set, ChooseLevelBackground picks from the level index.
    const struct {
        std::vector<int> mSet;
        std::vector<int> mExpected;
    } cases[] = {
        {{}, {ChooseLevelBackground(0, {}), ChooseLevelBackground(1, {}), ChooseLevelBackground(2, {})}},
        {{5, 2}, {5, 2, 5}},
    };
    for (const auto& c : cases) {
        Board board;
        board.mBackgroundIdxSet = c.mSet;
        // One before the first level, so the first new level steps to index 0.
        board.mBackgroundIdx = -1;
        for (size_t level = 0; level < c.mExpected.size(); ++level) {
            board.SetupBackground(true);
            // The index keeps counting levels and doesn't wrap with the set: it is 2 when the set
            // gives 5 for the second time.
            EXPECT_EQ(board.mBackgroundIdx, static_cast<int>(level));
            ASSERT_NE(board.mBackground, nullptr);
            EXPECT_EQ(board.mBackground->mPath, GetLevelBackgroundPath(c.mExpected[level])) << "level " << level;
            EXPECT_EQ(board.GetEffectsBackground(), board.mBackground);
        }
    }
}

TEST_F(BoardBackground, KeepsTheLevelWhenNotNewAndSpansTheWideScreen) {
    Board board;
    board.mBackgroundIdx = 4;
    // Passing false puts up the background of the current index without stepping on, as after a
    // level already begun.
    board.SetupBackground(false);
    EXPECT_EQ(board.mBackgroundIdx, 4);
    ASSERT_NE(board.mBackground, nullptr);
    EXPECT_EQ(board.mBackground->mPath, GetLevelBackgroundPath(ChooseLevelBackground(4, {})));
    // 1920 x 1200 design units from x = -160, at 600 lines.
    EXPECT_EQ(board.mBackground->mX, -80);
    EXPECT_EQ(board.mBackground->mY, 0);
    EXPECT_EQ(board.mBackground->mWidth, 960);
    EXPECT_EQ(board.mBackground->mHeight, 600);
}

TEST_F(BoardBackground, TheCommandLineBackgroundReplacesTheLevelsAndABoardMayHaveNone) {
    // Set before SetupBackground, which then uses this path as it stands in place of the level's.
    mApp.mTestBackground = "images\\1200\\backgrounds\\reef\\reef.qam";
    Board board;
    board.SetupBackground(true);
    ASSERT_NE(board.mBackground, nullptr);
    EXPECT_EQ(board.mBackground->mPath, L"images\\1200\\backgrounds\\reef\\reef.qam");

    NoBackgroundBoard bare;
    bare.SetupBackground(true);
    // The override wins even while the command-line path is still set.
    EXPECT_EQ(bare.mBackground, nullptr);
}

} // namespace
} // namespace Gliv
