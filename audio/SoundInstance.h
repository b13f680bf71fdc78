#pragma once

// One playing of one loaded sound: the sound manager hands it out, the caller
// sets it up, plays it and ends it with Release.

namespace Gliv {

class SoundInstance {
public:
    virtual ~SoundInstance() = default;

    // Ends the caller's hold; a playing instance is reclaimed once it stops.
    virtual void Release() = 0;
    virtual void SetBaseVolume(double volume) = 0;
    // Pans run from -10000 (left) to +10000 (right).
    virtual void SetBasePan(int pan) = 0;
    virtual void SetBaseRate(double factor) = 0;
    virtual void AdjustPitch(double semitones) = 0;
    virtual void SetVolume(double volume) = 0;
    virtual void SetVolumeGroup(int group) = 0;
    virtual void SetPan(int pan) = 0;
    // With autoRelease the instance frees itself when it ends.
    virtual bool Play(bool looping, bool autoRelease) = 0;
    virtual void Stop() = 0;
    virtual bool IsPlaying() = 0;
    virtual bool IsReleased() = 0;
    virtual double GetVolume() = 0;
};

} // namespace Gliv
