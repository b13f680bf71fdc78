#pragma once

// A voice: one playing of one loaded sound on one channel of the mixer. The
// game thread changes it by writing a field and then setting its change bit;
// the render thread pulls its samples during a render cycle and, after the
// cycle, applies the changes to the channel's mixer bus and rate stage.

#include "audio/SoundInstance.h"
#include "audio/host/AudioTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace Gliv {

class ChannelLock;
class SampleBuffers;
struct SoundSlot;

namespace AudioHost {
class FormatConverter;
class StereoMixer;
class Varispeed;
} // namespace AudioHost

class CoreAudioSoundInstance final : public SoundInstance {
public:
    enum State : int { kDormant = 0, kPlayRequested = 1, kPlaying = 2, kFinished = 3 };

    // Change bits.
    enum : uint32_t {
        kPlay = 0x80,
        kStop = 0x40,
        kRelease = 0x20,
        kPan = 0x10,
        kVolume = 0x08,
        kRate = 0x04,
        // The manager's own stop, which leaves auto-release as it was.
        kHalt = 0x100,
    };

    // Made only by the manager, for a loaded slot, on the channel guarded by lock.
    CoreAudioSoundInstance(const SoundSlot& slot, const AudioHost::StreamFormat& outputFormat, ChannelLock* lock);
    ~CoreAudioSoundInstance() override;

    // A detached voice is deleted by its Release.
    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void SetBaseRate(double factor) override;
    void AdjustPitch(double semitones) override;
    void SetVolume(double volume) override;
    void SetVolumeGroup(int group) override;
    void SetPan(int pan) override;
    // Playing always starts at the beginning; a voice already playing goes
    // on. False for a detached voice.
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    double GetVolume() override;

    // For the manager.
    const SampleBuffers* GetSource() const { return mSource; }
    int GetVolumeGroup() const { return mVolumeGroup.load(std::memory_order_relaxed); }
    bool IsDormant() const { return mState.load(std::memory_order_acquire) == kDormant; }
    bool WasLastPlayedWithAutoRelease() const { return mRequestedAutoRelease.load(std::memory_order_relaxed); }
    void MarkVolumeChanged() { SetBits(kVolume); }
    // Asks the render thread to make the voice dormant without touching auto-release.
    void Halt();
    // With the channel lock held: dormant, and given up by whoever asked for it,
    // so the manager may delete it.
    bool IsReclaimable() const;
    // With the channel lock held and the voice out of the render thread's
    // reach: whether anyone can still hold it. When not, the manager deletes
    // it; otherwise it detaches it.
    bool IsOwnerless() const;
    // Dormant, with no sound and no channel; it stays valid for its holder.
    void Zombify();
    // After a render cycle, under the channel lock, for a voice that is not dormant.
    void Maintain(AudioHost::StereoMixer* mixer, uint32_t bus, AudioHost::Varispeed* varispeed, double groupVolume);

private:
    static int Render(void* ref, uint32_t* flags, uint32_t bus, uint32_t frames, AudioHost::SampleBufferList* buffers);
    static int FeedConverter(AudioHost::FormatConverter* converter, uint32_t* packets,
                             AudioHost::SampleBufferList* buffers, void* ref);

    void SetBits(uint32_t bits);
    bool TestAndClear(uint32_t bit);
    float GetRate() const;
    void RemoveFromBus(AudioHost::StereoMixer* mixer, uint32_t bus, AudioHost::Varispeed* varispeed);

    const SampleBuffers* mSource;
    AudioHost::StreamFormat mSourceFormat;
    AudioHost::StreamFormat mOutputFormat;
    std::unique_ptr<AudioHost::FormatConverter> mConverter;
    // Render thread only.
    bool mVarispeedConnected = false;
    uint32_t mPosition = 0;
    bool mLooping = false;
    std::atomic<bool> mAutoRelease{false};
    std::atomic<bool> mRequestedLooping{false};
    std::atomic<bool> mRequestedAutoRelease{false};
    // Main thread only: the holder has called Release.
    bool mReleaseRequested = false;
    std::atomic<int> mBasePan;
    std::atomic<int> mPan{0};
    std::atomic<int> mVolumeGroup{0};
    std::atomic<double> mBaseVolume;
    std::atomic<double> mVolume{1.0};
    std::atomic<double> mBaseRate{1.0};
    std::atomic<double> mPitchFactor{1.0};
    std::atomic<int> mState{kDormant};
    std::atomic<uint32_t> mChangeBits{0};
    ChannelLock* mChannelLock;
};

} // namespace Gliv
