// The Diamond Mine board on the built game data: the end of a game plays the
// digging animation's death and its sound once, and only in the mine; the
// treasure piles up inside the chest.

#include "animation/QuilAnim.h"
#include "game/GameGLScene.h"
#include "game/MineStart.h"
#include "game/modes/DigBoard.h"
#include "game/quest/DigGoal.h"
#include "game/quest/DigGoalSupport.h"
#include "game/resources/ResourceTable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace Gliv {
namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

class DigBoardGLTest : public Testing::GLSceneSuite<kWidth, kWidth> {
protected:
    void SetUp() override { SetUpScene({.width = kWidth, .height = kHeight, .backBufferHeight = kWidth}); }
    void TearDown() override { TearDownScene(); }

    int DeathSounds() const {
        const int sound = GetSoundById(GetResourceIdByName("SOUND_DIAMOND_MINE_DEATH"));
        return static_cast<int>(std::count(mSounds.mRequests.begin(), mSounds.mRequests.end(), sound));
    }
};

TEST_F(DigBoardGLTest, TheEndOfAMineGamePlaysTheDeathOnce) {
    QuilAnim* digging = GetQuilAnimById(GetResourceIdByName("QUILANIM_QUEST_DIG_DIAMONDMINEUI"));
    ASSERT_NE(digging, nullptr);
    // No sound is loaded here, so every sound shares one id and the GAME OVER
    // voice is counted beside the death: every game over says it once, the
    // mine adds its death once, and neither is asked for again.
    struct Case {
        bool secret;
        int sounds;
    };
    for (const Case c : {Case{true, 2}, Case{false, 1}}) {
        SCOPED_TRACE(c.secret ? "the mine" : "a dig quest");
        mSounds.mRequests.clear();
        DigBoard board;
        // Dirt in every row: the game may end at once.
        Testing::StartMine(board, c.secret, {{"Goal", L"DIG"}, {"Time", L"90"}, {"Grids", std::wstring(64, L'1')}});
        EXPECT_EQ(digging->mCurrentLabel, "idle");

        board.GameOver(false);
        EXPECT_EQ(digging->mCurrentLabel, c.secret ? "death" : "idle");
        EXPECT_EQ(DeathSounds(), c.sounds);

        // Asked again once the game is over, it neither restarts the death
        // nor plays its sound again.
        digging->Play("idle", true);
        board.mGameStats[kStatGameOver] = 40;
        board.GameOver(false);
        EXPECT_EQ(digging->mCurrentLabel, "idle");
        EXPECT_EQ(DeathSounds(), c.sounds);
    }
}

// Where the chest stands is data, and so is where the pile lies: moving one
// without the other sends the treasure to open dirt.
TEST_F(DigBoardGLTest, TheTreasurePilesUpInsideTheChest) {
    const int chestId = GetResourceIdByName("IMAGE_QUEST_DIG_BOARD_CHEST_BOTTOM");
    Image* chest = GetImageById(chestId);
    ASSERT_NE(chest, nullptr);
    const int left = GetImageOffsetXById(chestId);
    const int top = GetImageOffsetYById(chestId);
    const int right = left + chest->GetWidth() * 1200 / DigSupport::ArtHeight();
    const int bottom = top + chest->GetHeight() * 1200 / DigSupport::ArtHeight();

    DigBoard board;
    Testing::StartMine(board, true);
    DigGoal* goal = board.GetDigGoal();
    ASSERT_NE(goal, nullptr);
    EXPECT_GT(goal->mPileWidth, 0);
    EXPECT_GT(goal->mPileHeight, 0);
    EXPECT_GE(goal->mPileX, left);
    EXPECT_GE(goal->mPileY, top);
    EXPECT_LE(goal->mPileX + goal->mPileWidth, right);
    EXPECT_LE(goal->mPileY + goal->mPileHeight, bottom);
    for (int i = 0; i < 300; ++i) {
        const bool artifact = i % 7 == 0;
        const TPoint<int> at = goal->GetPileLandingPoint(40, 40, artifact);
        SCOPED_TRACE(i);
        EXPECT_TRUE(at.mX >= left && at.mX <= right && at.mY >= top && at.mY <= bottom)
            << at.mX << "," << at.mY << " outside " << left << "," << top << " " << right << "," << bottom;
    }
}

} // namespace
} // namespace Gliv
