#pragma once

// A stereo mixer with a fixed number of input buses. Each bus is fed by a
// render callback or by a varispeed unit connected to it, and has a gain and
// a pan; the mixer sums every fed bus into one stereo output.

#include "audio/host/AudioTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Gliv::AudioHost {

class Varispeed;

class StereoMixer {
public:
    StereoMixer(uint32_t busCount, double sampleRate);
    ~StereoMixer();
    StereoMixer(const StereoMixer&) = delete;
    StereoMixer& operator=(const StereoMixer&) = delete;

    uint32_t GetBusCount() const;
    // The same for every input bus.
    const StreamFormat& GetInputFormat() const;

    // Feeding a bus is the render thread's business while the mixer renders.
    // A callback replaces a connection and a connection replaces a callback;
    // null for either leaves the bus unfed.
    void SetInputCallback(uint32_t bus, RenderProc proc, void* ref);
    void ConnectInput(uint32_t bus, Varispeed* source);

    // Linear gain, clamped to 0..1; 1 after construction.
    void SetVolume(uint32_t bus, float volume);
    float GetVolume(uint32_t bus) const;
    // 0 full left, 0.5 centre, 1 full right, clamped; 0.5 after construction.
    // Towards one side the other side fades out linearly, the near side stays whole.
    void SetPan(uint32_t bus, float pan);
    float GetPan(uint32_t bus) const;

    // Whether any bus is fed: a mixer with none renders silence.
    bool HasInput() const;

    // Mixes frames (at most kMaxFramesPerSlice) frames into left and right.
    void Render(uint32_t frames, float* left, float* right);

private:
    struct Bus {
        RenderProc mProc = nullptr;
        void* mRef = nullptr;
        Varispeed* mSource = nullptr;
        std::atomic<float> mVolume{1.0f};
        std::atomic<float> mPan{0.5f};
    };

    StreamFormat mFormat;
    std::unique_ptr<Bus[]> mBuses;
    uint32_t mBusCount;
    std::vector<float> mScratch;
    SampleBufferList mScratchList;
};

} // namespace Gliv::AudioHost
