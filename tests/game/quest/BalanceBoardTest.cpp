// The balance quest run headless: the beam's tilt from the pans, the pans'
// caps, the colours refills favour, the cascade limit, and the fire and ice
// effects and looped sounds at the ends and the middle of the tilt.

#include "game/board/BoardMatchTestSupport.h"
#include "game/board/Piece.h"
#include "game/quest/BalanceBoard.h"
#include "game/quest/QuestTestSupport.h"
#include "particles/PIEffect.h"
#include "particles/PILayer.h"
#include "tests/game/quest/ChallengeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace Gliv {
namespace {

using Params = std::map<std::string, std::wstring>;
using Testing::RecordingSoundInstance;

class BalanceBoardTest : public Testing::ChallengeBoardTest {
protected:
    // Frames until the beam passes its end, counting the game ticks.
    static int TicksToLose(BalanceBoard& board) {
        int ticks = 0;
        // A beam that stays put would loop forever, so the frame count is bounded. Ticks are
        // summed by difference because a frame need not advance the game tick, as on a paused
        // board.
        for (int frame = 0; frame < 100000 && std::fabs(board.mTilt) <= 1; ++frame) {
            const int before = board.mGameTicks;
            board.Update();
            ticks += board.mGameTicks - before;
        }
        return ticks;
    }

    static float EmissionOf(PIEffect* effect, int layer) {
        return effect->GetLayer(layer)->GetEmitter(0)->mEmissionScale;
    }
};

TEST_F(BalanceBoardTest, TheBeamMovesByThePanDifferenceOverBalanceClampedAndDivided) {
    struct Case {
        int ice, fire;
        const wchar_t *balance, *divisor;
        float perTick;
    };
    // The step is (ice - fire) / Balance, clamped to -1..1, then divided by RollSpeedDivisor. For
    // 8 ice, 8 / 4 = 2 is clamped to 1 and gives 0.001; for 2 ice, 0.5 / 1000 gives 0.0005. A
    // negative Balance turns the direction round: 1 / -2 / 100 = -0.005. A zero or empty parameter
    // leaves the beam still instead of dividing by zero.
    const Case cases[] = {
        {8, 0, L"4", L"1000", 0.001f},  {0, 8, L"4", L"1000", -0.001f}, {2, 0, L"4", L"1000", 0.0005f},
        {3, 3, L"4", L"1000", 0.0f},    {1, 0, L"-2", L"100", -0.005f}, {5, 0, L"0", L"1000", 0.0f},
        {5, 0, L"4", L"0", 0.0f},       {5, 0, L"", L"", 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ice) + " ice, " + std::to_string(c.fire) + " fire");
        BalanceBoard board;
        Start(board, {{"Gems", L"20"}, {"Balance", c.balance}, {"RollSpeedDivisor", c.divisor}});
        ASSERT_TRUE(board.CanPlay());
        board.mIceCount = c.ice;
        board.mFireCount = c.fire;
        const int before = board.mGameTicks;
        board.Update();
        ASSERT_EQ(board.mGameTicks, before + 1);
        EXPECT_FLOAT_EQ(board.mTilt, c.perTick);
        EXPECT_FALSE(std::isnan(board.mTilt));
    }
}

TEST_F(BalanceBoardTest, ALevelBeamWithEightMoreIceReachesTheLosingTiltAfter1001Ticks) {
    BalanceBoard board;
    Start(board, {{"Gems", L"20"}, {"Balance", L"4"}, {"RollSpeedDivisor", L"1000"}});
    board.mIceCount = 8;
    // Each tick adds 0.001. After 1000 ticks the sum is about 1, which does not yet count as past
    // the end, so it takes one more.
    EXPECT_EQ(TicksToLose(board), 1001);
    // The update that carries the tilt past 1 does not end the game; the next one sees it and
    // does.
    EXPECT_EQ(board.GetStat(kStatGameOver), 0);
    board.Update();
    EXPECT_GT(board.GetStat(kStatGameOver), 0);
    // The ice pan hangs lower, the fire pan higher, by 360 units a tilt.
    EXPECT_NEAR(board.GetPanPos(BalanceBoard::kIceSide).second - board.GetPanPos(BalanceBoard::kFireSide).second,
                2 * 360 * board.mTilt, 1e-3);
}

TEST_F(BalanceBoardTest, PansCollectTheirColourUpToGemsAndScoreTheirSum) {
    BalanceBoard board;
    Start(board, {{"Gems", L"2"}, {"Balance", L"4"}, {"RollSpeedDivisor", L"1000"}});
    // Each of the two pans holds up to Gems, so the target is 2 * 2.
    EXPECT_EQ(board.GetLevelPointsTarget(), 4);
    struct Drop {
        int color, lastColor, ice, fire;
    };
    // Blue fills the ice pan to its cap, red the fire pan; other colours and
    // a full pan change nothing; a gem without colour counts by the colour
    // it had.
    const Drop drops[] = {{6, -1, 1, 0}, {6, -1, 2, 0}, {6, -1, 2, 0}, {2, -1, 2, 0}, {-1, 0, 2, 1}, {0, 6, 2, 2}};
    // Colour 6 goes to ice and 0 to fire. mLastColor stands in when the gem's colour is -1: the
    // fifth drop reaches the fire pan through it, while the last drop has colour 0 and ignores the
    // 6 it had before.
    for (const Drop& drop : drops) {
        Piece* piece = NewPieceAt(board, 7, 0);
        piece->mColor = drop.color;
        piece->mLastColor = drop.lastColor;
        board.PieceDestroyed(piece);
        EXPECT_EQ(board.mIceCount, drop.ice);
        EXPECT_EQ(board.mFireCount, drop.fire);
        EXPECT_EQ(board.mLevelPoints, drop.ice + drop.fire);
        EXPECT_EQ(board.mPoints, drop.ice + drop.fire);
    }
}

TEST_F(BalanceBoardTest, RefillsFavourTheLighterPanAndTheRaisedSide) {
    struct Case {
        int ice, fire, balance;
        float tilt;
        std::vector<int> colors;
    };
    // The list starts with one 6 and one 0. The pull (ice - fire) / Balance then adds a 0 when
    // positive, a 6 when negative and both when zero; the tilt adds a 0 when positive, a 6 when
    // negative and nothing when level. With 3 ice, 1 fire, Balance 0 and tilt 0.2, that gives 6,
    // 0, then 6, 0, then 0.
    const Case cases[] = {
        {0, 0, 4, 0.0f, {6, 0, 6, 0}},  {4, 0, 4, 0.5f, {6, 0, 0, 0}},  {0, 4, 4, -0.5f, {6, 0, 6, 6}},
        {1, 0, 4, 0.0f, {6, 0, 0}},     {1, 0, -4, 0.0f, {6, 0, 6}},    {3, 1, 0, 0.2f, {6, 0, 6, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ice) + " ice, " + std::to_string(c.fire) + " fire, tilt " +
                     std::to_string(c.tilt));
        BalanceBoard board;
        Start(board, {{"Gems", L"20"}, {"Balance", std::to_wstring(c.balance)}, {"RollSpeedDivisor", L"100"}},
              false);
        board.mIceCount = c.ice;
        board.mFireCount = c.fire;
        board.mTilt = c.tilt;
        Piece* piece = NewPieceAt(board, 7, 0);
        // Neither pan takes colour 2, so destroying the piece leaves the counts set above as they
        // are.
        piece->mColor = 2;
        board.DestroyPiece(piece);
        EXPECT_TRUE(board.mUseExtraColors);
        EXPECT_EQ(board.mExtraColors, c.colors);
    }
}

TEST_F(BalanceBoardTest, RefillsStopMakingMatchesOnceACascadePassesTheThreshold) {
    struct Case {
        const wchar_t* threshold;
        int cascades;
        const char* heard;
    };
    // A threshold of 0 means no limit, so nine cascades still allow matches. With 3, a count of
    // three is still allowed and four is the first to be refused.
    const Case cases[] = {{L"0", 9, "FillInBlanks:cascades"},
                          {L"3", 3, "FillInBlanks:cascades"},
                          {L"3", 4, "FillInBlanks:none"}};
    for (const Case& c : cases) {
        BalanceBoard board;
        Start(board, {{"Gems", L"20"}, {"Balance", L"4"}, {"CascadeThreshold", c.threshold}}, false);
        auto* goal = new Testing::GoalDouble(&board);
        // Overwriting mGoal would leak the goal the board already has, so it is deleted first. The
        // double writes down the fill mode it is told, which is how the test sees the board's
        // choice.
        delete board.mGoal;
        board.mGoal = goal;
        MoveData move;
        move.mStats[kStatCascades] = c.cascades;
        board.mMoveDataVector.push_back(move);
        board.FillInBlanks(true);
        ASSERT_FALSE(goal->mCalls.empty());
        EXPECT_EQ(goal->mCalls.back(), c.heard) << c.cascades << " cascades";
    }
}

TEST_F(BalanceBoardTest, EffectsAndLoopsFollowTheTiltAtBothEndsAndTheMiddle) {
    // The expected loudness comes from the board's own curve, so its two ends are checked first;
    // otherwise a silent curve could pass the cases below.
    const double full = BalanceBoard::SideVolume(1.0);
    EXPECT_GT(full, 0.5);
    EXPECT_EQ(BalanceBoard::SideVolume(0.0), 0.0);
    struct Case {
        float tilt;
        double flame, wind;
        bool iceWeights, fireWeights;
    };
    // A tilt of exactly 1 or -1 is the end of the range but not past it, so the game goes on and
    // the loops keep playing.
    const Case cases[] = {{-1.0f, full, 0.0, false, true}, {0.0f, 0.0, 0.0, false, false},
                          {1.0f, 0.0, full, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE("tilt " + std::to_string(c.tilt));
        BalanceBoard board;
        Start(board, {{"Gems", L"20"}, {"Balance", L"4"}, {"RollSpeedDivisor", L"1000"}});
        board.mTilt = c.tilt;
        // The recorder also holds the sounds of boards from earlier cases, so each case expects
        // one more than before and takes the newest.
        const size_t flames = mSounds.Of(SOUND_FLAMELOOP).size();
        const size_t winds = mSounds.Of(SOUND_COLD_WIND).size();
        // The loops start silent at the first update, then follow the tilt.
        board.Update();
        board.Update();
        ASSERT_EQ(mSounds.Of(SOUND_FLAMELOOP).size(), flames + 1);
        ASSERT_EQ(mSounds.Of(SOUND_COLD_WIND).size(), winds + 1);
        RecordingSoundInstance* flame = mSounds.Of(SOUND_FLAMELOOP).back();
        RecordingSoundInstance* wind = mSounds.Of(SOUND_COLD_WIND).back();
        EXPECT_TRUE(flame->mPlaying && flame->mLooping);
        EXPECT_TRUE(wind->mPlaying && wind->mLooping);
        EXPECT_DOUBLE_EQ(flame->mVolume, c.flame);
        EXPECT_DOUBLE_EQ(wind->mVolume, c.wind);
        // Level pans: the beam stays and the pulleys are quiet.
        EXPECT_EQ(board.mTilt, c.tilt);
        ASSERT_FALSE(mSounds.Of(SOUND_PULLEYS).empty());
        EXPECT_FALSE(mSounds.Of(SOUND_PULLEYS).back()->mPlaying);

        // Weights exist only on the side that has sunk, and both copies come and go together.
        EXPECT_EQ(board.mIceWeightBack != nullptr, c.iceWeights);
        EXPECT_EQ(board.mIceWeightFront != nullptr, c.iceWeights);
        EXPECT_EQ(board.mFireWeightBack != nullptr, c.fireWeights);
        EXPECT_EQ(board.mFireWeightFront != nullptr, c.fireWeights);
        PIEffect* snow = GetPIEffectById(PIEFFECT_BLOWING_SNOW);
        PIEffect* embers = GetPIEffectById(PIEFFECT_BOARD_FLAME_EMBERS);
        if (c.tilt > 0) {
            EXPECT_FLOAT_EQ(EmissionOf(snow, 0), static_cast<float>(full));
            EXPECT_GT(snow->mFrame, 0.0f);
            // The back copy shows layer 0 only, the front copy layer 1.
            EXPECT_FALSE(board.mIceWeightBack->GetLayer(1)->mVisible);
            EXPECT_FALSE(board.mIceWeightFront->GetLayer(0)->mVisible);
            EXPECT_FLOAT_EQ(EmissionOf(board.mIceWeightBack, 0),
                            static_cast<float>(BalanceBoard::WeightStrength(1.0)));
        } else {
            // Reset, and not run on.
            EXPECT_EQ(snow->mFrame, 0.0f);
        }
        if (c.tilt < 0) {
            EXPECT_FLOAT_EQ(EmissionOf(embers, 0), static_cast<float>(full));
            EXPECT_GT(embers->mFrame, 0.0f);
            EXPECT_FLOAT_EQ(EmissionOf(board.mFireWeightFront, 1),
                            static_cast<float>(BalanceBoard::WeightStrength(1.0)));
        } else {
            EXPECT_EQ(embers->mFrame, 0.0f);
        }
    }
}

TEST_F(BalanceBoardTest, ABeamThatMovesRunsThePulleysAndTheBoardReleasesEveryLoop) {
    {
        BalanceBoard board;
        Start(board, {{"Gems", L"20"}, {"Balance", L"4"}, {"RollSpeedDivisor", L"1000"}});
        board.mFireCount = 8;
        board.Update();
        board.Update();
        RecordingSoundInstance* pulleys = mSounds.Of(SOUND_PULLEYS).back();
        EXPECT_TRUE(pulleys->mPlaying && pulleys->mLooping);
        // Eight fire give a step of -0.001 a tick, and the pitch is that step times 10000 less 10,
        // so about -20. The step keeps its sign here.
        EXPECT_DOUBLE_EQ(pulleys->mPitch, -0.001f * 10000.0 - 10.0);
        // A paused board stops them once the pause has faded in and the
        // ticks stand still.
        board.mPaused = true;
        for (int frame = 0; frame < 60; ++frame)
            board.Update();
        const int ticks = board.mGameTicks;
        board.Update();
        EXPECT_EQ(board.mGameTicks, ticks);
        EXPECT_FALSE(pulleys->mPlaying);
    }
    // The inner block has ended, so the board's destructor has run. Exactly one release each means
    // no loop is leaked or released twice.
    for (int id : {SOUND_PULLEYS, SOUND_COLD_WIND, SOUND_FLAMELOOP})
        for (RecordingSoundInstance* sound : mSounds.Of(id))
            EXPECT_EQ(sound->mReleases, 1) << GetSoundById(id);
}

TEST_F(BalanceBoardTest, WithoutASoundDeviceTheBoardPlaysOnSilently) {
    // The manager is present but hands out no instances; the request count below shows that the
    // board did ask.
    mSounds.mHandOut = false;
    BalanceBoard board;
    Start(board, {{"Gems", L"20"}, {"Balance", L"4"}, {"RollSpeedDivisor", L"100"}});
    board.mIceCount = 8;
    for (int frame = 0; frame < 200; ++frame)
        board.Update();
    EXPECT_GT(board.GetStat(kStatGameOver), 0);
    EXPECT_GT(mSounds.Requests(SOUND_PULLEYS), 0);
    // Now there is no manager at all. At -0.01 a tick, fifty frames bring the tilt to about -0.5,
    // short of the end, so a negative tilt is enough to show that the board still runs.
    mApp.mSoundManager = nullptr;
    BalanceBoard silent;
    Start(silent, {{"Gems", L"20"}, {"Balance", L"4"}, {"RollSpeedDivisor", L"100"}});
    silent.mFireCount = 8;
    for (int frame = 0; frame < 50; ++frame)
        silent.Update();
    EXPECT_LT(silent.mTilt, 0);
}

} // namespace
} // namespace Gliv
