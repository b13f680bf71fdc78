#pragma once

// The sound manager on our mixer: 4096 sound slots by id, 32 output channels
// that each play one voice into one mixer bus (through the channel's rate
// stage once the voice's rate changes), and 16 volume groups.

#include "audio/ChannelLock.h"
#include "audio/SoundManager.h"
#include "audio/host/AudioTypes.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace Gliv {

class CoreAudioSoundInstance;
class SampleBuffers;
struct SoundSlot;

namespace AudioHost {
class OutputUnit;
class StereoMixer;
class Varispeed;
} // namespace AudioHost

class CoreAudioSoundManager final : public SoundManager {
public:
    static constexpr int kChannelCount = 32;
    static constexpr int kGroupCount = 16;

    using OutputFactory = std::function<std::unique_ptr<AudioHost::OutputUnit>()>;

    // Plays through the host's default audio device.
    CoreAudioSoundManager();
    // Plays through the unit openOutput makes when output is enabled; a null
    // unit means no output.
    explicit CoreAudioSoundManager(OutputFactory openOutput);
    ~CoreAudioSoundManager() override;

    // Builds and starts, or stops and takes down, the output chain. Stopping
    // empties every channel: voices nobody holds are deleted, held ones are
    // detached and deleted by their holder's Release.
    void EnableOutput(bool enable);

    bool Initialized() override;
    // Without output, true for any id in range and nothing is loaded. The
    // resource loader's entry, with GetFreeSoundId, SetBaseVolume and
    // SetBasePan; these may run on the loading thread for an id that is not
    // loaded (reloading an id first releases it, which is the main thread's).
    bool LoadSound(unsigned int id, const std::string& name) override;
    int LoadSound(const std::string& name) override;
    // Stops the sound's voices first; held ones are detached.
    void ReleaseSound(unsigned int id) override;
    void SetVolume(double volume) override;
    // Groups outside 0..15 are ignored.
    void SetVolume(int group, double volume) override;
    bool SetBaseVolume(unsigned int id, double volume) override;
    bool SetBasePan(unsigned int id, int pan) override;
    // Null without output, for a sound not loaded, or with every channel busy.
    SoundInstance* GetSoundInstance(unsigned int id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetMasterVolume() override;
    void SetMasterVolume(double volume) override;
    void StopAllSounds() override;
    int GetFreeSoundId() override;
    int GetNumSounds() override;

private:
    void StartOutput();
    void StopOutput();
    static void RenderNotify(void* ref);
    // The channel found is returned locked; -1 when none is free.
    int FindFreeChannel();
    // Ends the voices of one sound (every voice when only is null), waiting
    // for the render thread to make each dormant while the output runs.
    void EndChannelVoices(const SampleBuffers* only);
    double GetGroupVolume(int group) const;

    OutputFactory mOpenOutput;
    bool mOutputEnabled = false;
    std::unique_ptr<AudioHost::OutputUnit> mOutputUnit;
    std::unique_ptr<AudioHost::StereoMixer> mMixerUnit;
    AudioHost::StreamFormat mMixerFormat;
    std::array<CoreAudioSoundInstance*, kChannelCount> mChannels{};
    std::array<std::unique_ptr<AudioHost::Varispeed>, kChannelCount> mVarispeedUnit;
    std::unique_ptr<SoundSlot[]> mSlots;
    // Guards the slot table against the loading thread.
    std::mutex mSlotMutex;
    std::array<std::atomic<double>, kGroupCount> mGroupVolumes;
    std::array<ChannelLock, kChannelCount> mChannelLocks;
};

} // namespace Gliv
