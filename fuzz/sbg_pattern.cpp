/*
 * Loads the input as a pattern file into a BinauralManager and steps it through simulated time
 * without real audio. CheckedSounds hands out CheckedTone objects, which trap when the manager
 * sets a volume or base rate that isn't finite. Once loaded, the manager may hold at most one
 * channel, and each sequence entry needs a tone set. The sounds are declared before the manager,
 * so the tones outlive it.
 */
#include "audio/SoundInstance.h"
#include "audio/SoundManager.h"
#include "fuzz/FuzzInputFiles.h"
#include "game/app/BinauralManager.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

// Instances that only check what the glides set them to.
class CheckedTone : public Gliv::SoundInstance {
public:
    // Must not delete the object: CheckedSounds owns it through mTones and would free it a second
    // time.
    void Release() override {}
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void SetBaseRate(double factor) override {
        if (!std::isfinite(factor))
            __builtin_trap();
    }
    void AdjustPitch(double) override {}
    void SetVolume(double volume) override {
        if (!std::isfinite(volume))
            __builtin_trap();
        // Kept so that GetVolume gives back the last value set.
        mVolume = volume;
    }
    void SetVolumeGroup(int) override {}
    void SetPan(int) override {}
    bool Play(bool, bool) override { return true; }
    void Stop() override {}
    bool IsPlaying() override { return true; }
    bool IsReleased() override { return false; }
    double GetVolume() override { return mVolume; }

    double mVolume = 0;
};

class CheckedSounds : public Gliv::SoundManager {
public:
    Gliv::SoundInstance* GetSoundInstance(unsigned) override {
        mTones.push_back(std::make_unique<CheckedTone>());
        return mTones.back().get();
    }
    // Holding the tones by pointer keeps the addresses already handed out valid when the vector
    // grows.
    std::vector<std::unique_ptr<CheckedTone>> mTones;
};

} // namespace

// A pattern file read and then played for a few simulated minutes.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzzing::InputFiles files(data, size);
    CheckedSounds sounds;
    {
        Gliv::BinauralManager manager(&sounds, 1);
        manager.LoadSequence("binaural\\input.sbg");
        if (manager.mChannels.size() > 1)
            __builtin_trap();
        for (const Gliv::BinauralTimeSequence& entry : manager.mSequence)
            if (entry.mToneSet == nullptr)
                __builtin_trap();
        // Steps of 7 give 2858 updates, from frame 0 to 19999, so the manager has to cope with
        // frames that are passed over.
        for (int frame = 0; frame < 20000; frame += 7)
            manager.Update(frame);
    }
    return 0;
}
