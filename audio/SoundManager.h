#pragma once

// The owner of the sound effects, by integer id, and of the channels they play
// on. The base's operations are neutral: it behaves as a manager without an
// output device, so callers go on without sound.

#include <string>

namespace Gliv {

class SoundInstance;

class SoundManager {
public:
    static constexpr int kMaxSounds = 4096;

    SoundManager() = default;
    virtual ~SoundManager() = default;
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // True while sound output exists.
    virtual bool Initialized();
    // True for an id below kMaxSounds (nothing is loaded without output).
    virtual bool LoadSound(unsigned int id, const std::string& name);
    // The id the name was loaded under, or -1.
    virtual int LoadSound(const std::string& name);
    virtual void ReleaseSound(unsigned int id);
    // The volume of volume group 0, the general effects volume.
    virtual void SetVolume(double volume);
    virtual void SetVolume(int group, double volume);
    virtual bool SetBaseVolume(unsigned int id, double volume);
    virtual bool SetBasePan(unsigned int id, int pan);
    // A new instance for playing the sound, or null.
    virtual SoundInstance* GetSoundInstance(unsigned int id);
    virtual void ReleaseSounds();
    virtual void ReleaseChannels();
    virtual double GetMasterVolume();
    virtual void SetMasterVolume(double volume);
    virtual void StopAllSounds();
    // The lowest id not loaded, or -1 when every id is taken.
    virtual int GetFreeSoundId();
    virtual int GetNumSounds();
    // Per-update work.
    virtual void Update();
};

} // namespace Gliv
