// The quest map's relic on its own: the state it is built in, its reveal
// and completion timings, the orbs it waits for, the reveal sweeps and the
// ambient streamers of each state.

#include "MenuTestSupport.h"

#include "audio/CustomBassMusicInterface.h"

#include "game/menus/BorderEffect.h"
#include "game/menus/QuestObject.h"
#include "game/menus/StreamerEffect.h"
#include "particles/PIEffect.h"
#include "resources/ResourceManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace Gliv {
namespace {

constexpr int kUpdateLimit = 2000;

// The flight of a quest orb, as the map starts it.
constexpr const char* kOrbLifeCurve = "b;0,1,0.01,1.5,#### T~###      P~### z####";
constexpr const char* kOrbTravelCurve = "b+0,1,0.01,1,#### X####        H~####~###";

class QuestRelicTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(mData.mLoaded) << mData.mResources->GetErrorText(); }

    // One update of the application clock, then the relic's update and one
    // step of its state machine; true when the state changed.
    bool Step(QuestObject& relic) {
        mApp.GlivAppBase::UpdateFrames();
        relic.Update();
        return relic.UpdateState();
    }

    // Steps until the state changes; the number of steps taken.
    int StepsToNextState(QuestObject& relic) {
        for (int i = 1; i <= kUpdateLimit; ++i)
            if (Step(relic))
                return i;
        return -1;
    }

    // An orb in flight to the relic's next socket, carrying the effect.
    void LaunchOrb(QuestObject& relic, PIEffect* effect) {
        auto* orb = new FloatyOrb();
        orb->mLifeCurve.SetCurve(kOrbLifeCurve);
        orb->mTravelCurve.SetCurve(kOrbTravelCurve);
        orb->mTargetSocket = relic.mDoneCount;
        orb->mEffect = effect;
        relic.mFloatyOrbs.push_back(orb);
        ++relic.mDoneCount;
    }

    Testing::TitleTestData mData;
    Testing::TitleTestApp& mApp = mData.mApp;
};

TEST_F(QuestRelicTest, IsBuiltInTheStateOfItsDoneCountWithThatStatesBorders) {
    struct Row {
        int done;
        int state;
        size_t persistentBorders;
    };
    for (const Row& row : {Row{0, 0, 2}, Row{3, 0, 2}, Row{4, 2, 0}, Row{7, 2, 0}, Row{8, 4, 1}}) {
        SCOPED_TRACE(row.done);
        QuestObject relic(nullptr, 1, row.done);
        EXPECT_EQ(relic.mState, row.state);
        EXPECT_EQ(relic.mBorders2.size(), row.persistentBorders);
        EXPECT_TRUE(relic.mBorders1.empty());
        EXPECT_EQ(relic.mStreamerScale, 230.0);
        // Nothing moves on its own in a built state.
        for (int i = 0; i < 50; ++i)
            EXPECT_FALSE(Step(relic));
        EXPECT_EQ(relic.mState, row.state);
    }
}

TEST_F(QuestRelicTest, RevealingTakes230UpdatesAndCompleting430) {
    struct Row {
        int builtWith;
        int entered;
        int updates;
        int after;
    };
    for (const Row& row : {Row{3, 1, 230, 2}, Row{7, 3, 430, 4}}) {
        SCOPED_TRACE(row.entered);
        QuestObject relic(nullptr, 0, row.builtWith);
        EXPECT_FALSE(Step(relic));
        relic.mDoneCount = row.builtWith + 1;
        ASSERT_TRUE(Step(relic));
        EXPECT_EQ(relic.mState, row.entered);
        EXPECT_EQ(StepsToNextState(relic), row.updates);
        EXPECT_EQ(relic.mState, row.after);
        EXPECT_FALSE(Step(relic));
    }
}

TEST_F(QuestRelicTest, TheRevealWaitsForTheOrbToLandAndItsBurstToEnd) {
    // A burst that outlives the orb: the relic's own emitter, which runs for
    // a few seconds once the orb has landed.
    BaseRes* record = mData.mResources->FindResource(ResType_PIEffect, "PIEFFECT_QUESTOBJ_EMIT");
    ASSERT_NE(record, nullptr);
    auto* burst = new PIEffect();
    ASSERT_TRUE(burst->LoadEffect(record->mPath));

    QuestObject relic(nullptr, 0, 3);
    LaunchOrb(relic, burst);
    int lifeEndedAt = -1;
    int burstEndedAt = -1;
    int revealedAt = -1;
    for (int update = 1; update <= kUpdateLimit && revealedAt < 0; ++update) {
        if (!relic.mFloatyOrbs.empty()) {
            FloatyOrb* orb = relic.mFloatyOrbs.front();
            if (lifeEndedAt < 0 && orb->mLifeCurve.HasReachedEnd())
                lifeEndedAt = update;
            if (burstEndedAt < 0 && !orb->mEffect->IsActive())
                burstEndedAt = update;
        }
        if (Step(relic))
            revealedAt = update;
    }
    // Four quests were done from the start; the reveal waited for the orb's
    // life and then for its burst, and started as the orb went.
    EXPECT_GT(lifeEndedAt, 140);
    EXPECT_GT(burstEndedAt, lifeEndedAt + 50);
    EXPECT_EQ(revealedAt, burstEndedAt);
    EXPECT_TRUE(relic.mFloatyOrbs.empty());
    EXPECT_EQ(relic.mState, QuestObject::kRevealing);
}

TEST_F(QuestRelicTest, WithoutABurstTheRevealStartsOnceTheOrbsLifeHasEnded) {
    QuestObject relic(nullptr, 2, 3);
    LaunchOrb(relic, nullptr);
    const int updates = StepsToNextState(relic);
    // The orb lives 150 updates; it is dropped by the update after that.
    EXPECT_GE(updates, 150);
    EXPECT_LE(updates, 152);
    EXPECT_TRUE(relic.mFloatyOrbs.empty());
    EXPECT_EQ(relic.mState, QuestObject::kRevealing);
}

TEST_F(QuestRelicTest, TheRevealLevelComesThroughInThirdsAsTheSweepsPass) {
    QuestObject relic(nullptr, 0, 3);
    relic.mDoneCount = 4;
    ASSERT_TRUE(Step(relic));
    ASSERT_EQ(relic.mState, QuestObject::kRevealing);
    ASSERT_EQ(relic.mBorders1.size(), 3u);
    for (const BorderEffect* sweep : relic.mBorders1)
        EXPECT_TRUE(sweep->mCounted);

    double highest = 0.0;
    int updatesToFull = -1;
    for (int update = 1; relic.mState == QuestObject::kRevealing && update < kUpdateLimit; ++update) {
        mApp.GlivAppBase::UpdateFrames();
        relic.Update();
        int below = 0;
        for (BorderEffect* sweep : relic.mBorders1)
            below += sweep->mCounted && sweep->mAlphaCurve.GetOutValue() < 0.6 ? 1 : 0;
        // Never further through than the sweeps that have passed allow.
        ASSERT_LE(relic.mRevealLevel, (3 - below) / 3.0 + 1e-9) << update;
        if (below >= 2) {
            ASSERT_LE(relic.mRevealLevel, 1.0 / 3.0 + 1e-9) << update;
        }
        if (relic.mRevealLevel >= 1.0 && updatesToFull < 0)
            updatesToFull = update;
        highest = std::max(highest, relic.mRevealLevel);
        relic.UpdateState();
    }
    // The first sweep waits 80 updates, the last 110: nothing comes through
    // before the first has passed, everything once the last has.
    EXPECT_DOUBLE_EQ(highest, 1.0);
    EXPECT_GT(updatesToFull, 110);
    EXPECT_LT(updatesToFull, 230);
    EXPECT_EQ(relic.mState, QuestObject::kRevealed);
    EXPECT_EQ(relic.mRevealLevel, 1.0);
}

TEST_F(QuestRelicTest, AmbientStreamersNumber150AndTurnGoldWhenCompleted) {
    // The peak opacity is p plus or minus its spread; both ends of the length
    // curve are scaled by one factor a + b t, t in [0, 1].
    struct Row {
        int done;
        size_t count;
        int color;
        double peakLow, peakHigh;
        double lengthFrom, lengthTo;
        double a, b;
    };
    const Row rows[] = {
        {0, 150, 0xE41DF6, 0.20, 0.90, 600, 900, 0.4, 0.55},
        {5, 150, 0x7B4CF3, 0.55, 0.95, 600, 900, 0.4, 0.45},
        {8, 70, 0xFFC22F, 0.80, 1.00, 500, 700, 0.55, 0.25},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.done);
        QuestObject relic(nullptr, 4, row.done);
        Step(relic);
        ASSERT_EQ(relic.mStreamers2.size(), row.count);
        for (const StreamerEffect* streamer : relic.mStreamers2) {
            EXPECT_EQ(streamer->mColor, row.color);
            EXPECT_EQ(streamer->mColor2, row.color);
            EXPECT_GE(streamer->mAlphaCurve.mOutMax, row.peakLow);
            EXPECT_LE(streamer->mAlphaCurve.mOutMax, row.peakHigh);
            const double scale = streamer->mLengthCurve.mOutMin / row.lengthFrom;
            EXPECT_GE(scale, row.a - 1e-6);
            EXPECT_LE(scale, row.a + row.b + 1e-6);
            EXPECT_NEAR(streamer->mLengthCurve.mOutMax, row.lengthTo * scale, 1e-3);
            EXPECT_NEAR(streamer->mInnerWidth, 0.3 * streamer->mOuterWidth, 1e-9);
            EXPECT_EQ(streamer->mInnerRadius, 150.0);
        }
        // Streamers that have faded out are replaced by the next update's
        // top-up; at most the few that ended this update are missing.
        for (int i = 0; i < 300; ++i)
            Step(relic);
        EXPECT_GE(relic.mStreamers2.size() + 3, row.count);
        EXPECT_LE(relic.mStreamers2.size(), row.count);
    }
}

TEST_F(QuestRelicTest, TheRevealSpawnsFortyTransientStreamersAndClearsThemAfter150Updates) {
    QuestObject relic(nullptr, 0, 3);
    relic.mDoneCount = 4;
    ASSERT_TRUE(Step(relic));
    size_t most = 0;
    for (int i = 0; i < 149; ++i) {
        Step(relic);
        most = std::max(most, relic.mStreamers1.size());
        for (const StreamerEffect* streamer : relic.mStreamers1)
            ASSERT_EQ(streamer->mColor, 0x656410);
    }
    EXPECT_EQ(most, 40u);
    Step(relic);
    EXPECT_TRUE(relic.mStreamers1.empty());
    // The ambient ones went at the same moment and wait to come back.
    EXPECT_TRUE(relic.mStreamers2.empty());
    EXPECT_GT(relic.mAmbientDelay, 0);
}

TEST_F(QuestRelicTest, ResetRebuildsTheRelicFromItsDoneCount) {
    QuestObject relic(nullptr, 3, 3);
    relic.mDoneCount = 4;
    ASSERT_TRUE(Step(relic));
    LaunchOrb(relic, nullptr);
    for (int i = 0; i < 20; ++i)
        Step(relic);
    relic.Reset();
    EXPECT_EQ(relic.mState, QuestObject::kRevealed);
    EXPECT_TRUE(relic.mFloatyOrbs.empty());
    EXPECT_TRUE(relic.mBorders1.empty());
    EXPECT_TRUE(relic.mStreamers1.empty());
    EXPECT_TRUE(relic.mStreamers2.empty());
    EXPECT_EQ(relic.mRevealLevel, 1.0);
    EXPECT_EQ(relic.mInfo.mTrackLength, 353);
    EXPECT_EQ(relic.mInfo.mOffsetA, TPoint<int>(-2, -28));
}

TEST_F(QuestRelicTest, TheMusicDipsWhileARelicRevealsAndComesBackAfter) {
    CustomBassMusicInterface music(nullptr, nullptr);
    mApp.mMusicInterface = &music;
    music.mDuckCurve.SetConstant(0.0);
    QuestObject relic(nullptr, 0, 3);
    relic.mDoneCount = 4;
    ASSERT_TRUE(Step(relic));
    // The music's own updates step the dip: it is full within 25 of them.
    for (int i = 0; i < 25; ++i)
        music.mDuckCurve.IncInValue();
    EXPECT_NEAR(music.mDuckCurve.GetOutValue(), 1.0, 1e-6);
    while (relic.mState == QuestObject::kRevealing)
        Step(relic);
    // It eases back from where it stood: held a while, silent dip gone
    // within 100 updates.
    EXPECT_NEAR(music.mDuckCurve.GetOutValue(), 1.0, 0.02);
    for (int i = 0; i < 100; ++i)
        music.mDuckCurve.IncInValue();
    EXPECT_NEAR(music.mDuckCurve.GetOutValue(), 0.0, 1e-6);
    mApp.mMusicInterface = nullptr;
}

TEST(QuestObjectInfo, EachRelicHasItsOutlineCentresAndStreamerScale) {
    struct Row {
        int relic;
        int points;
        double scale;
        TPoint<int> image, mask, origin;
        const char* name;
    };
    const Row rows[] = {
        {0, 353, 210.0, {0, 125}, {-12, 92}, {-12, 280}, "QUESTOBJECT1"},
        {1, 251, 230.0, {-6, 90}, {-10, 90}, {-10, 75}, "QUESTOBJECT2"},
        {2, 349, 165.0, {10, 90}, {8, 90}, {7, -130}, "QUESTOBJECT3"},
        {3, 353, 225.0, {-2, -28}, {0, -28}, {0, 70}, "QUESTOBJECT4"},
        {4, 349, 150.0, {0, 50}, {0, 126}, {0, 120}, "QUESTOBJECT5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.relic);
        const QuestObjectInfo info = GetQuestObjectInfo(row.relic);
        EXPECT_EQ(info.mTrackLength, row.points);
        EXPECT_EQ(info.mBaseValue, row.scale);
        EXPECT_EQ(info.mValueScale, 1.0);
        EXPECT_EQ(info.mSizeScale, 1.0);
        EXPECT_EQ(info.mOffsetA, row.image);
        EXPECT_EQ(info.mMaskOffset, row.mask);
        EXPECT_EQ(info.mOffsetC, row.origin);
        EXPECT_STREQ(GetQuestObjectName(row.relic), row.name);
        ASSERT_NE(info.OutlineA(), nullptr);
        ASSERT_NE(info.OutlineB(), nullptr);
        // Outline B stands outside outline A: farther from the centre at
        // the top point.
        EXPECT_LT(info.OutlineB()[1], info.OutlineA()[1]);
    }
    for (const int outside : {-1, 5}) {
        const QuestObjectInfo info = GetQuestObjectInfo(outside);
        EXPECT_EQ(info.mTrackLength, 0);
        EXPECT_EQ(info.OutlineA(), nullptr);
        EXPECT_STREQ(GetQuestObjectName(outside), "");
    }
}

} // namespace
} // namespace Gliv
