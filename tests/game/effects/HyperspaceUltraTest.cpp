// The 3D level transition run headless on a recorded flight made here: the
// steps it tells the board and the frames they fall on, the gems' landings,
// the camera's projection and the projected gems.

#include "game/app/HyperspaceAnimData.h"
#include "game/app/OrvoApp.h"
#include "game/effects/HyperspaceUltra.h"
#include "foundation/GlivMatrix.h"

#include "EffectTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace Gliv {
namespace {

constexpr int kFrames = 300;
constexpr int kPieceBase = 100;

// A flight that pulls the camera back along z while the gems stay on a grid;
// cell c lands at frame 262 + c, except cell 63, which never gets a start
// frame and lands when the flight ends.
HyperspaceAnimData MakeFlight()
{
    HyperspaceAnimData anim;
    anim.mFrameCount = kFrames;
    auto track = [](float x, float y, float z0, float dz) {
        HyperspaceAnimData::Track keys(kFrames);
        for (int f = 0; f < kFrames; ++f) {
            keys[f].mPos[0] = x;
            keys[f].mPos[1] = y;
            keys[f].mPos[2] = z0 + dz * static_cast<float>(f);
            for (float& s : keys[f].mScale)
                s = 1.0f;
        }
        return keys;
    };
    anim.mCameraTrack = track(0, 0, 3420, 1);
    anim.mBoardTrack = track(0, 0, 0, 0);
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col) {
            anim.mCellTracks[row][col] = track(128.0f * (col - 3.5f), 128.0f * (3.5f - row), 0, 0);
            anim.mStartFrame[row][col] = row * 8 + col == 63 ? kFrames : 262 + row * 8 + col;
        }
    return anim;
}

class FlightBoard : public Testing::FakeEffectsBoard {
public:
    void EffectsHyperspaceEvent(int step) override
    {
        mEvents.push_back({step, mTransition->mTicks, mTransition->GetFrame()});
    }
    int GetEffectsHyperspaceType() override { return mType; }
    int GetEffectsCellPieceId(int row, int col) override { return kPieceBase + row * 8 + col; }
    bool GetEffectsPieceLook(int pieceId, int& color, float& overlay) override
    {
        color = (pieceId - kPieceBase) % 7;
        overlay = 0;
        return true;
    }
    void SetEffectsPieceOwnAlpha(int pieceId, float alpha) override
    {
        mAlphaLog[pieceId].push_back({alpha, mTransition->GetFrame()});
    }

    struct Event {
        int mStep, mTick, mFrame;
        bool operator==(const Event&) const = default;
    };
    struct AlphaChange {
        float mAlpha;
        int mFrame;
    };
    std::vector<Event> mEvents;
    std::map<int, std::vector<AlphaChange>> mAlphaLog;
    HyperspaceUltra* mTransition = nullptr;
    int mType = 0;
};

class HyperspaceUltraTest : public testing::Test {
protected:
    HyperspaceUltraTest() : mAnim(MakeFlight()) { mApp.mArtRes = 1200; }

    // Runs until the board is told step 5, at most `limit` updates.
    void Fly(HyperspaceUltra& transition, int limit = 2000)
    {
        mBoard.mTransition = &transition;
        for (int i = 0; i < limit && (mBoard.mEvents.empty() || mBoard.mEvents.back().mStep != 5); ++i)
            transition.Update();
    }

    OrvoApp mApp;
    HyperspaceAnimData mAnim;
    FlightBoard mBoard;
};

TEST_F(HyperspaceUltraTest, TellsTheBoardItsSixStepsOnTheirFrames)
{
    HyperspaceUltra transition(&mBoard, &mAnim);
    EXPECT_TRUE(transition.IsUsing3DTransition());
    Fly(transition);
    for (const auto& e : mBoard.mEvents)
        std::printf("event %d at update %d, frame %d\n", e.mStep, e.mTick, e.mFrame);
    ASSERT_EQ(mBoard.mEvents.size(), 6u);
    // Launch at once; the gems fade in after 161 updates of the camera's
    // slide, then the animation runs a frame per two updates.
    EXPECT_EQ(mBoard.mEvents[0], (FlightBoard::Event{0, 1, 0}));
    EXPECT_EQ(mBoard.mEvents[1].mFrame, 0);
    EXPECT_GT(mBoard.mEvents[1].mTick, 162);
    EXPECT_LT(mBoard.mEvents[1].mTick, 180);
    // Phases change at the start of an update, before the animation steps:
    // a frame reached on an update is acted on by the next one.
    const int entry = mBoard.mEvents[1].mTick;
    EXPECT_EQ(mBoard.mEvents[2], (FlightBoard::Event{2, entry + 2 * 95, 95}));
    EXPECT_EQ(mBoard.mEvents[3], (FlightBoard::Event{3, entry + 2 * 250, 250}));
    EXPECT_EQ(mBoard.mEvents[4], (FlightBoard::Event{4, entry + 2 * (kFrames - 1), kFrames - 1}));
    EXPECT_EQ(mBoard.mEvents[5], (FlightBoard::Event{5, mBoard.mEvents[4].mTick + 1, kFrames - 1}));
    EXPECT_EQ(transition.mPhase, HyperspaceUltra::Phase_Done);
}

TEST_F(HyperspaceUltraTest, GemsWaitHiddenAndReappearOnTheirLandingFrame)
{
    HyperspaceUltra transition(&mBoard, &mAnim);
    Fly(transition);
    // Cell 10 lands at frame 272: hidden when the landing phase starts, back
    // when its frame comes.
    const auto& cell10 = mBoard.mAlphaLog[kPieceBase + 10];
    ASSERT_GE(cell10.size(), 2u);
    EXPECT_EQ(cell10[0].mAlpha, 0.0f);
    EXPECT_EQ(cell10[0].mFrame, 250);
    EXPECT_EQ(cell10[1].mAlpha, 1.0f);
    EXPECT_EQ(cell10[1].mFrame, 272);
    // The cell without a start frame reappears only as the flight ends.
    const auto& cell63 = mBoard.mAlphaLog[kPieceBase + 63];
    ASSERT_FALSE(cell63.empty());
    EXPECT_EQ(cell63.back().mAlpha, 1.0f);
    EXPECT_EQ(cell63.back().mFrame, kFrames - 1);
    for (const auto& [piece, changes] : mBoard.mAlphaLog)
        EXPECT_EQ(changes.back().mAlpha, 1.0f) << "piece " << piece << " stays hidden";
    for (const auto& row : transition.mGems)
        for (const auto& gem : row)
            EXPECT_FALSE(gem.mActive);
}

TEST_F(HyperspaceUltraTest, EnteringThePhaseItIsInChangesNothing)
{
    HyperspaceUltra transition(&mBoard, &mAnim);
    mBoard.mTransition = &transition;
    transition.Update();
    ASSERT_EQ(transition.mPhase, HyperspaceUltra::Phase_Launch);
    const std::size_t events = mBoard.mEvents.size();
    for (int i = 0; i < 100; ++i)
        transition.Update();
    EXPECT_EQ(mBoard.mEvents.size(), events);
    EXPECT_EQ(transition.mPhase, HyperspaceUltra::Phase_Launch);
}

TEST_F(HyperspaceUltraTest, TheProjectionNarrowsItsDepthRangeInTheTube)
{
    struct Case {
        float mFar, mZScale, mZOffset;
    };
    for (const Case& c : {Case{30000, 1.0033445f, -100.33446f}, Case{100000, 1.001001f, -100.1001f}}) {
        Graphics3D::PerspectiveCamera camera;
        HyperspaceUltra::ComputeProjection(camera, 1.6f, c.mFar);
        GlivMatrix4 m;
        camera.GetProjectionMatrix(&m);
        EXPECT_NEAR(m.m[2][2], c.mZScale, 1e-6);
        EXPECT_NEAR(m.m[3][2], c.mZOffset, 1e-3);
        EXPECT_FLOAT_EQ(m.m[2][3], 1.0f);
        // A vertical field of view of 19.9 degrees.
        EXPECT_NEAR(m.m[1][1], 5.7004f, 1e-3);
        EXPECT_NEAR(m.m[0][0], m.m[1][1] / 1.6f, 1e-5);
    }
}

TEST_F(HyperspaceUltraTest, GemsProjectAroundTheScreenCentreAndSortFarToNear)
{
    // Tilt the board so that the rows lie at different distances.
    for (int row = 0; row < 8; ++row)
        for (int col = 0; col < 8; ++col)
            for (auto& key : mAnim.mCellTracks[row][col])
                key.mPos[2] = -40.0f * static_cast<float>(row);
    HyperspaceUltra transition(&mBoard, &mAnim);
    mBoard.mTransition = &transition;
    while (transition.mPhase != HyperspaceUltra::Phase_GemsIn)
        transition.Update();
    transition.Update();
    ASSERT_EQ(transition.mGemList.size(), 64u);
    for (std::size_t i = 1; i < transition.mGemList.size(); ++i)
        EXPECT_GE(transition.mGemList[i - 1]->mDistance, transition.mGemList[i]->mDistance);
    // The camera still slides in from the side, so compare gems with each
    // other: right of the middle is further right on screen, the top row
    // higher, and nearer gems carry larger effects.
    const auto& gems = transition.mGems;
    EXPECT_LT(gems[3][3].mScreenX, gems[3][4].mScreenX);
    EXPECT_GT(gems[0][3].mScreenY, gems[7][3].mScreenY);
    EXPECT_GT(gems[0][0].mSize, gems[7][0].mSize);
    EXPECT_GT(gems[3][3].mScreenZ, 0.0f);
    EXPECT_LT(gems[3][3].mScreenZ, 1.0f);
}

} // namespace
} // namespace Gliv
