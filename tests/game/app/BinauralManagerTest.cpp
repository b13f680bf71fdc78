// Binaural tones: the pattern reader, the channel pairs and the glides that set
// each ear's rate and volume over time.

#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "game/app/BinauralManager.h"
#include "game/app/OrvoApp.h"
#include "support/RecordingSoundInstance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cwchar>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Gliv {
namespace {

using Testing::RecordingSoundInstance;

class FakeToneSounds : public SoundManager {
public:
    SoundInstance* GetSoundInstance(unsigned id) override {
        mAskedIds.push_back(id);
        if (mLeft-- <= 0)
            return nullptr;
        auto tone = std::make_unique<RecordingSoundInstance>(id);
        // Values no call of the manager leaves, so that each one it makes shows.
        tone->mPitch = 99.0;
        tone->mAutoRelease = true;
        mTones.push_back(std::move(tone));
        return mTones.back().get();
    }

    // Instances still to hand out.
    int mLeft = 100;
    std::vector<unsigned> mAskedIds;
    std::vector<std::unique_ptr<RecordingSoundInstance>> mTones;
};

constexpr int kToneId = 7;

const wchar_t* const kThetaDefs = L"theta: 200+10/20\nalpha: 300-8/40\n";

class BinauralTones : public testing::Test {
protected:
    BinauralManager& Load(const std::wstring& text) {
        mManager.LoadSequenceText(text);
        return mManager;
    }
    // Runs frames numbered from mFrame on until the pattern's clock reaches seconds.
    void RunTo(double seconds) {
        while (mManager.mTime + 0.005 < seconds)
            mManager.Update(++mFrame);
    }
    RecordingSoundInstance& Left() { return *static_cast<RecordingSoundInstance*>(mManager.mChannels.at(0).mLeft); }
    RecordingSoundInstance& Right() { return *static_cast<RecordingSoundInstance*>(mManager.mChannels.at(0).mRight); }

    FakeToneSounds mSounds;
    int mFrame = 0;
    BinauralManager mManager{&mSounds, kToneId};
};

TEST_F(BinauralTones, DefinitionLinesGiveOneToneOrSilence) {
    struct Case {
        const wchar_t* mLine;
        size_t mTones;
        double mCarrier, mBeat, mAmplitude;
    };
    const Case cases[] = {
        {L"theta: 200+10/20", 1, 200, 10, 0.2},
        {L"theta: 200-10/20", 1, 200, -10, 0.2},
        // The sign is any one character: only a minus turns the beat round.
        {L"theta:200 10/50", 1, 200, 10, 0.5},
        {L"theta:  4.5+0.25/100 150+4/10", 1, 4.5, 0.25, 1.0},
        {L"theta: -", 0, 0, 0, 0},
        {L"theta: 200+10", 0, 0, 0, 0},
        {L"theta: 200+10 /20", 0, 0, 0, 0},
        {L"theta: 200+nan/20", 0, 0, 0, 0},
        {L"theta:", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::string(c.mLine, c.mLine + std::wcslen(c.mLine)));
        Load(std::wstring(c.mLine) + L"\n");
        ASSERT_EQ(mManager.mToneSets.count(L"theta"), 1u);
        const auto& tones = mManager.mToneSets[L"theta"].mTones;
        ASSERT_EQ(tones.size(), c.mTones);
        if (c.mTones == 1) {
            EXPECT_DOUBLE_EQ(tones[0].mCarrier, c.mCarrier);
            EXPECT_DOUBLE_EQ(tones[0].mBeat, c.mBeat);
            EXPECT_DOUBLE_EQ(tones[0].mAmplitude, c.mAmplitude);
        }
    }
}

TEST_F(BinauralTones, LinesAreReadAsTheirModeAndPlaceSay) {
    Load(L"  #DESC:  Deep calm  \r\n"
         L"#desc: not a description\n"
         L"no colon here\n"
         L"spaced : 100+1/10\n"
         L"theta: 200+10/20\n"
         L"theta: 250+5/30\n"
         L"NOW theta\n"
         L"late: 300+5/10\n"
         L"\n"
         L"+00:00:30\n"
         L"+00:01 theta\n"
         L"+00:01:00 ghost ->\n"
         L"+00:02:00 theta");
    EXPECT_EQ(mManager.mDescription, L"Deep calm");
    EXPECT_EQ(mManager.mToneSets.count(L"spaced "), 1u);
    // A later definition replaces an earlier one of the same name.
    EXPECT_DOUBLE_EQ(mManager.mToneSets[L"theta"].mTones.at(0).mCarrier, 250);
    // After NOW a definition is a timeline line, and not a valid one.
    EXPECT_EQ(mManager.mToneSets.count(L"late"), 0u);
    // The fade-in entry, theta, and the unknown name that plays silence; the
    // broken lines and the last, unterminated one add nothing.
    ASSERT_EQ(mManager.mSequence.size(), 3u);
    EXPECT_EQ(mManager.mSequence[0].mToneSet, &mManager.mToneSets[L"alloff"]);
    EXPECT_EQ(mManager.mSequence[0].mStartTime, 0);
    EXPECT_TRUE(mManager.mSequence[0].mSlide);
    EXPECT_EQ(mManager.mSequence[1].mToneSet, &mManager.mToneSets[L"theta"]);
    EXPECT_EQ(mManager.mSequence[1].mStartTime, 2);
    EXPECT_FALSE(mManager.mSequence[1].mSlide);
    EXPECT_EQ(mManager.mSequence[2].mStartTime, 60);
    EXPECT_TRUE(mManager.mSequence[2].mSlide);
    EXPECT_TRUE(mManager.mToneSets[L"ghost"].mTones.empty());
}

TEST_F(BinauralTones, OnePairOfLoopingTonesPanToTheEars) {
    Load(kThetaDefs);
    ASSERT_EQ(mManager.mChannels.size(), 1u);
    EXPECT_EQ(mSounds.mAskedIds, (std::vector<unsigned>{kToneId, kToneId}));
    for (RecordingSoundInstance* tone : {&Left(), &Right()}) {
        EXPECT_EQ(tone->mGroup, OrvoApp::kZenBinauralGroup);
        EXPECT_EQ(tone->mVolume, 0.0);
        EXPECT_TRUE(tone->mPlaying);
        EXPECT_TRUE(tone->mLooping);
        EXPECT_FALSE(tone->mAutoRelease);
    }
    EXPECT_EQ(Left().mPan, -10000);
    EXPECT_EQ(Right().mPan, 10000);

    // A new pattern keeps the pair; a file without tones makes none.
    Load(kThetaDefs);
    EXPECT_EQ(mSounds.mTones.size(), 2u);
    BinauralManager silent(&mSounds, kToneId);
    silent.LoadSequenceText(L"NOW nothing\n");
    EXPECT_TRUE(silent.mChannels.empty());
}

TEST_F(BinauralTones, APairWithoutItsRightEarIsNotKept) {
    mSounds.mLeft = 1;
    Load(kThetaDefs);
    EXPECT_TRUE(mManager.mChannels.empty());
    ASSERT_EQ(mSounds.mTones.size(), 1u);
    EXPECT_EQ(mSounds.mTones[0]->mReleases, 1);
}

TEST_F(BinauralTones, ThePairIsReleasedWithTheManager) {
    {
        BinauralManager manager(&mSounds, kToneId);
        manager.LoadSequenceText(kThetaDefs);
    }
    ASSERT_EQ(mSounds.mTones.size(), 2u);
    for (const auto& tone : mSounds.mTones)
        EXPECT_EQ(tone->mReleases, 1);
}

TEST_F(BinauralTones, EarsFollowTheTimeline) {
    Load(std::wstring(kThetaDefs) +
         L"NOW theta\n+00:00:30 theta ->\n+00:01:00 alpha\n+00:01:30 alpha ->\n+00:02:00 nothing\n");
    struct Moment {
        double mSeconds;
        double mLeftHz, mRightHz, mAmplitude;
    };
    // Half way through the fade-in at theta's pitch, the glide to alpha and
    // alpha's fade out at its own pitch. Each moment falls on a frame that
    // also sets the volumes.
    const Moment moments[] = {
        {1.0, 200, 210, 0.1},
        {45.0, 250, 251, 0.3},
        {52.5, 275, 271.5, 0.35},
        {105.0, 300, 292, 0.2},
    };
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.mSeconds);
        RunTo(m.mSeconds);
        ASSERT_EQ(mFrame % 25, 0);
        EXPECT_NEAR(Left().mRate * 500, m.mLeftHz, 1e-3);
        EXPECT_NEAR(Right().mRate * 500, m.mRightHz, 1e-3);
        EXPECT_NEAR(Left().mVolume, m.mAmplitude, 1e-5);
        EXPECT_NEAR(Right().mVolume, m.mAmplitude, 1e-5);
        EXPECT_EQ(Left().mPitch, 0.0);
        EXPECT_EQ(Right().mPitch, 0.0);
    }
}

TEST_F(BinauralTones, RatesMoveEveryFrameAndVolumesFourTimesASecond) {
    Load(std::wstring(kThetaDefs) + L"NOW theta\n+00:00:02 theta ->\n+00:00:12 alpha\n");
    RunTo(2.0);
    double lastRate = Left().mRate;
    const int pitchCalls = Left().mPitchCalls;
    for (int frame = 0; frame < 50; ++frame) {
        const int volumeCalls = Left().mVolumeCalls;
        mManager.Update(++mFrame);
        EXPECT_EQ(Left().mVolumeCalls - volumeCalls, mFrame % 25 == 0 ? 1 : 0);
        EXPECT_NE(Left().mRate, lastRate);
        lastRate = Left().mRate;
    }
    EXPECT_EQ(Left().mPitchCalls - pitchCalls, 2);
}

TEST_F(BinauralTones, GlidesWithoutAStretchAheadHold) {
    // Two plain entries; a glide towards an entry at its own time; a last
    // entry that slides; a glide towards an earlier time. After the fade-in
    // nothing changes the tones any more.
    const wchar_t* const timelines[] = {
        L"NOW theta\n+00:01:00 alpha\n",
        L"NOW theta\n+00:00:05 theta ->\n+00:00:05 alpha\n+00:00:40 alpha\n",
        L"NOW theta\n+00:00:05 alpha ->\n",
        L"NOW theta\n+00:00:05 alpha ->\n+-1:00:00 theta\n",
    };
    for (const wchar_t* timeline : timelines) {
        SCOPED_TRACE(testing::Message() << std::string(timeline, timeline + std::wcslen(timeline)));
        Load(std::wstring(kThetaDefs) + timeline);
        double heldRate = -1;
        double heldVolume = -1;
        for (int frame = 1; frame <= 8900; ++frame) {
            mManager.Update(frame);
            if (mManager.mTime < 2.01)
                continue;
            if (heldRate < 0) {
                heldRate = Left().mRate;
                heldVolume = Left().mVolume;
            }
            ASSERT_EQ(Left().mRate, heldRate);
            ASSERT_EQ(Left().mVolume, heldVolume);
        }
        EXPECT_TRUE(std::isfinite(Left().mRate));
    }
}

TEST_F(BinauralTones, AnEmptyPatternFadesTheTonesOut) {
    Load(std::wstring(kThetaDefs) + L"NOW theta\n");
    ASSERT_TRUE(mManager.LoadSequence(""));
    EXPECT_EQ(mManager.mChannels.size(), 1u);
    Left().mVolume = Right().mVolume = 0.2;
    for (int frame = 0; frame < 19; ++frame)
        mManager.Update(frame);
    EXPECT_NEAR(Left().mVolume, 0.01, 1e-9);
    EXPECT_NEAR(Right().mVolume, 0.01, 1e-9);
    const int calls = Left().mVolumeCalls;
    for (int frame = 0; frame < 5; ++frame)
        mManager.Update(frame);
    EXPECT_LE(Left().mVolume, 0.0);
    EXPECT_LE(Left().mVolumeCalls - calls, 2);
}

TEST_F(BinauralTones, OverlongTimelineWordsSpoilOnlyTheirLine) {
    const std::wstring longName(BinauralManager::kMaxTimelineWord + 1, L'x');
    const std::wstring fits(BinauralManager::kMaxTimelineWord, L'y');
    Load(L"NOW a\n+00:00:01 " + longName + L"\n+00:00:02 " + fits + L" " + longName + L"\n");
    ASSERT_EQ(mManager.mSequence.size(), 3u);
    EXPECT_EQ(mManager.mSequence[2].mToneSet, &mManager.mToneSets[fits]);
    EXPECT_FALSE(mManager.mSequence[2].mSlide);
    EXPECT_EQ(mManager.mToneSets.count(longName), 0u);
}

} // namespace
} // namespace Gliv
