// Spoken announcements: one voice at a time, a single waiting slot, and the
// fade that makes room for an urgent one.

#include "audio/SoundManager.h"
#include "framework/AppTestSupport.h"
#include "game/app/OrvoApp.h"
#include "support/RecordingSoundInstance.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace Gliv {
namespace {

// Replaces the sound system so that the voice queue can be stepped frame by frame without audio.
// PlayVoice takes an instance from the fake and leaves it waiting; UpdateVoices starts, fades and
// releases voices. The fake owns the instances it makes, so a test can still read one after the
// application has released it. A test ends a voice by clearing mPlaying, which the next
// UpdateVoices notices. Samples skip the queue and start at once.
class FakeSounds : public SoundManager {
public:
    SoundInstance* GetSoundInstance(unsigned id) override {
        if (id == kMissing)
            return nullptr;
        mInstances.push_back(std::make_unique<Testing::RecordingSoundInstance>(id));
        return mInstances.back().get();
    }
    void SetVolume(int group, double volume) override { mGroupVolumes[group] = volume; }

    // The newest instance made for the sound.
    Testing::RecordingSoundInstance* Last(unsigned id) {
        // Searched from the back because one id can be asked for repeatedly, as voice 5 is in the
        // two passes of the fade test.
        for (auto it = mInstances.rbegin(); it != mInstances.rend(); ++it)
            if ((*it)->mId == id)
                return it->get();
        return nullptr;
    }

    static constexpr unsigned kMissing = 99;
    std::vector<std::unique_ptr<Testing::RecordingSoundInstance>> mInstances;
    std::map<int, double> mGroupVolumes;
};

class AppVoiceQueue : public testing::Test {
protected:
    AppVoiceQueue() { mApp.mSoundManager = &mSounds; }
    ~AppVoiceQueue() override {
        // The voices go back to the fake before the application lets them go.
        mApp.UpdateVoices();
        mApp.mSoundManager = nullptr;
    }

    Testing::ScopedHostFolders mFolders;
    FakeSounds mSounds;
    // Declared after mSounds, so the application is destroyed while the fake still exists.
    OrvoApp mApp;
};

TEST_F(AppVoiceQueue, ANewVoiceReplacesTheOneStillWaiting) {
    mApp.PlayVoice(1, 0, 1.0, -1);
    mApp.PlayVoice(2, -40, 0.7, -1);
    Testing::RecordingSoundInstance* first = mSounds.Last(1);
    // The replaced voice never started, yet its instance must still be released.
    EXPECT_TRUE(first->IsReleased());
    EXPECT_EQ(first->mPlayCount, 0);

    mApp.UpdateVoices();
    Testing::RecordingSoundInstance* second = mSounds.Last(2);
    EXPECT_EQ(second->mPlayCount, 1);
    // The queue watches the voice and releases it itself, so the instance must not do so when it
    // ends.
    EXPECT_FALSE(second->mAutoRelease);
    EXPECT_EQ(second->mGroup, OrvoApp::kVoiceGroup);
    EXPECT_DOUBLE_EQ(second->mVolume, 0.7);
    EXPECT_EQ(second->mPan, -40);
    EXPECT_EQ(mApp.mCurrentVoiceId, 2);
}

TEST_F(AppVoiceQueue, AnUrgentVoiceFadesTheCurrentOneOut) {
    // -2 always interrupts; the id of the voice that plays does too.
    for (const int key : {-2, 5}) {
        SCOPED_TRACE(key);
        mApp.PlayVoice(5, 0, 1.0, -1);
        mApp.UpdateVoices();
        Testing::RecordingSoundInstance* current = mSounds.Last(5);
        ASSERT_TRUE(current->mPlaying);

        mApp.PlayVoice(6, 0, 1.0, key);
        Testing::RecordingSoundInstance* urgent = mSounds.Last(6);
        int frames = 0;
        // The limit of 100 stops the loop should the fade never finish.
        while (!current->IsReleased() && frames < 100) {
            mApp.UpdateVoices();
            ++frames;
            if (!current->IsReleased()) {
                EXPECT_EQ(urgent->mPlayCount, 0);
            }
        }
        // A step of 0.05 per frame: 20 frames from full volume, and the
        // urgent voice starts in the frame the old one goes.
        EXPECT_EQ(frames, 20);
        EXPECT_EQ(urgent->mPlayCount, 1);
        EXPECT_EQ(mApp.mCurrentVoiceId, 6);
        // Ends the urgent voice so that the second key starts with nothing playing.
        urgent->mPlaying = false;
        mApp.UpdateVoices();
    }
}

TEST_F(AppVoiceQueue, AnOrdinaryVoiceWaitsForTheCurrentOneToEnd) {
    mApp.PlayVoice(5, 0, 1.0, -1);
    mApp.UpdateVoices();
    Testing::RecordingSoundInstance* current = mSounds.Last(5);
    // Key 3 is neither -2 nor the playing id 5, so this voice has to wait its turn.
    mApp.PlayVoice(7, 0, 1.0, 3);
    Testing::RecordingSoundInstance* waiting = mSounds.Last(7);
    // A fade takes 20 frames, so 50 are enough for an unwanted one to show.
    for (int frame = 0; frame < 50; ++frame)
        mApp.UpdateVoices();
    EXPECT_DOUBLE_EQ(current->mVolume, 1.0);
    EXPECT_EQ(waiting->mPlayCount, 0);

    current->mPlaying = false;
    // One update both releases the ended voice and starts the waiting one.
    mApp.UpdateVoices();
    EXPECT_TRUE(current->IsReleased());
    EXPECT_EQ(waiting->mPlayCount, 1);
}

TEST_F(AppVoiceQueue, AVoiceWithoutInstanceLeavesTheCurrentOnePlaying) {
    mApp.PlayVoice(5, 0, 1.0, -1);
    mApp.UpdateVoices();
    // The key -2 would interrupt, but without an instance there is nothing to make room for, so no
    // fade may begin.
    mApp.PlayVoice(FakeSounds::kMissing, 0, 1.0, -2);
    for (int frame = 0; frame < 30; ++frame)
        mApp.UpdateVoices();
    Testing::RecordingSoundInstance* current = mSounds.Last(5);
    EXPECT_FALSE(current->IsReleased());
    EXPECT_DOUBLE_EQ(current->mVolume, 1.0);
}

TEST_F(AppVoiceQueue, SamplesPlayOnceAndReleaseThemselves) {
    mApp.PlaySample(3, 20, 0.5, 2.0);
    Testing::RecordingSoundInstance* sample = mSounds.Last(3);
    EXPECT_EQ(sample->mPlayCount, 1);
    EXPECT_FALSE(sample->mLooping);
    EXPECT_TRUE(sample->mAutoRelease);
    EXPECT_DOUBLE_EQ(sample->mVolume, 0.5);
    EXPECT_DOUBLE_EQ(sample->mPitch, 2.0);
    EXPECT_EQ(sample->mPan, 20);
}

TEST_F(AppVoiceQueue, LosingTheFocusSilencesOnlyTheZenGroups) {
    mApp.mZenAmbientVolume = 0.4;
    mApp.mZenBinauralVolume = 0.3;
    mApp.mZenBreathVolume = 0.2;
    mApp.LostFocus();
    // Comparing the whole map also proves that no other group, such as the voices, was given a
    // volume.
    EXPECT_EQ(mSounds.mGroupVolumes, (std::map<int, double>{{2, 0.0}, {3, 0.0}, {4, 0.0}}));
    mApp.GotFocus();
    // The volumes come back from the application's own settings, which losing the focus must leave
    // unchanged.
    EXPECT_EQ(mSounds.mGroupVolumes, (std::map<int, double>{{2, 0.4}, {3, 0.3}, {4, 0.2}}));
}

} // namespace
} // namespace Gliv
