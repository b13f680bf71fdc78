/*
 * Records the calls made on a sound instead of playing it, so that a test can read the public
 * fields afterwards. Setters keep the last value, while pitch, volume, play and release calls are
 * also counted.
 */
#pragma once

#include "audio/SoundInstance.h"

namespace Gliv::Testing {

// A sound instance that plays nothing and remembers what it was last told,
// and how often it was told the pitch and the volume.
class RecordingSoundInstance : public SoundInstance {
public:
    explicit RecordingSoundInstance(unsigned id) : mId(id) {}
    // Only counts and never deletes, so the test keeps ownership and can read the fields after a
    // release.
    void Release() override { ++mReleases; }
    // Dropped, so GetVolume reports only what SetVolume was given.
    void SetBaseVolume(double) override {}
    void SetBasePan(int pan) override { mPan = pan; }
    void SetBaseRate(double factor) override { mRate = factor; }
    void AdjustPitch(double semitones) override {
        mPitch = semitones;
        ++mPitchCalls;
    }
    void SetVolume(double volume) override {
        mVolume = volume;
        ++mVolumeCalls;
    }
    void SetVolumeGroup(int group) override { mGroup = group; }
    // Shares mPan with SetBasePan, so the later call wins.
    void SetPan(int pan) override { mPan = pan; }
    bool Play(bool looping, bool autoRelease) override {
        mPlaying = true;
        ++mPlayCount;
        mLooping = looping;
        mAutoRelease = autoRelease;
        return true;
    }
    // The play count and the flags of the last Play survive a stop.
    void Stop() override { mPlaying = false; }
    bool IsPlaying() override { return mPlaying; }
    bool IsReleased() override { return mReleases > 0; }
    double GetVolume() override { return mVolume; }

    unsigned mId;
    double mRate = 1.0;
    double mVolume = 1.0;
    double mPitch = 0.0;
    int mPitchCalls = 0;
    int mVolumeCalls = 0;
    int mPan = 0;
    int mGroup = 0;
    int mPlayCount = 0;
    int mReleases = 0;
    bool mPlaying = false;
    bool mLooping = false;
    bool mAutoRelease = false;
};

} // namespace Gliv::Testing
