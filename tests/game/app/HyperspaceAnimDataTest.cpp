// Playback and sampling of a recorded 3D flight: a frame per two updates,
// half-way keys on the odd updates, angles turning the short way round.

#include "game/app/HyperspaceAnimData.h"

#include <gtest/gtest.h>

namespace Gliv {
namespace {

HyperspaceKey Key(float pos, float rot, float scale)
{
    HyperspaceKey key;
    for (int i = 0; i < 3; ++i) {
        key.mPos[i] = pos + static_cast<float>(i);
        key.mRot[i] = rot;
        key.mScale[i] = scale;
    }
    return key;
}

TEST(HyperspaceAnimData, AFrameLastsTwoStepsAndPlaybackHoldsOnTheLastFrame)
{
    HyperspaceAnimData anim;
    anim.mFrameCount = 3;
    int frames[6];
    for (int& frame : frames) {
        anim.Step();
        frame = anim.mFrame;
    }
    EXPECT_EQ((std::vector<int>(frames, frames + 6)), (std::vector<int>{0, 1, 1, 2, 2, 2}));
    anim.Reset();
    EXPECT_EQ(anim.mFrame, 0);
    EXPECT_EQ(anim.mStepCount, 0);
}

TEST(HyperspaceAnimData, OddStepsSampleHalfWayExceptOnTheLastFrame)
{
    HyperspaceAnimData anim;
    anim.mFrameCount = 2;
    const HyperspaceAnimData::Track track = {Key(10, 1.0f, 1), Key(20, 2.0f, 3)};

    HyperspaceKey even = anim.Sample(track);
    EXPECT_FLOAT_EQ(even.mPos[1], 11.0f);
    EXPECT_FLOAT_EQ(even.mScale[0], 1.0f);

    anim.Step(); // step 1, frame 0: half-way to frame 1
    const HyperspaceKey half = anim.Sample(track);
    EXPECT_FLOAT_EQ(half.mPos[0], 15.0f);
    EXPECT_FLOAT_EQ(half.mPos[2], 17.0f);
    EXPECT_FLOAT_EQ(half.mScale[1], 2.0f);
    EXPECT_NEAR(half.mRot[0], 1.5f, 1e-6);

    anim.Step(); // step 2, frame 1 (the last)
    anim.Step(); // step 3: odd, but there is no frame 2 to blend with
    const HyperspaceKey last = anim.Sample(track);
    EXPECT_EQ(anim.mFrame, 1);
    EXPECT_FLOAT_EQ(last.mPos[0], 20.0f);
    EXPECT_FLOAT_EQ(last.mScale[2], 3.0f);
}

TEST(HyperspaceAnimData, HalfWayAnglesTurnTheShortWayAndStayInOneTurn)
{
    struct Case {
        float mFrom, mTo, mHalf;
    };
    const Case cases[] = {
        {6.2f, 0.1f, 0.0084073f},  // forward through a full turn
        {0.1f, 6.2f, 0.0084073f},  // backward through zero
        {1.0f, 3.0f, 2.0f},        // plainly between
        {0.2f, 0.2f, 0.2f},
        {3.0f, 6.0f, 4.5f},        // just short of half a turn: no wrap
    };
    for (const Case& c : cases) {
        HyperspaceAnimData anim;
        anim.mFrameCount = 2;
        const HyperspaceAnimData::Track track = {Key(0, c.mFrom, 1), Key(0, c.mTo, 1)};
        anim.Step();
        EXPECT_NEAR(anim.Sample(track).mRot[2], c.mHalf, 1e-4) << c.mFrom << " -> " << c.mTo;
    }
}

TEST(HyperspaceAnimData, StartFramesOutsideTheBoardAreIgnored)
{
    HyperspaceAnimData anim;
    anim.SetStartFrame(2, 5, 260);
    anim.SetStartFrame(8, 0, 1);
    anim.SetStartFrame(0, -1, 1);
    EXPECT_EQ(anim.mStartFrame[2][5], 260);
    EXPECT_EQ(anim.mStartFrame[0][0], 0);
}

} // namespace
} // namespace Gliv
