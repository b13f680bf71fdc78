#pragma once

// A rate stage: plays what its input callback renders faster or slower, in the
// mixer's format. It sits between a voice and a mixer bus once the voice's
// rate has changed.

#include "audio/host/AudioTypes.h"
#include "audio/host/LinearResampler.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace Gliv::AudioHost {

class Varispeed {
public:
    static constexpr float kMinRate = 0.25f;
    static constexpr float kMaxRate = 4.0f;

    // The format of both sides: 32-bit float, non-interleaved.
    explicit Varispeed(const StreamFormat& format);

    // The render thread's only: set while the unit is not being rendered.
    void SetInputCallback(RenderProc proc, void* ref);
    // Clamped to kMinRate..kMaxRate.
    void SetPlaybackRate(float rate);
    float GetPlaybackRate() const;
    // Forgets input already pulled.
    void Reset();

    // Fills frames frames into buffers (one per channel); silence without an
    // input callback.
    int Render(uint32_t* flags, uint32_t frames, SampleBufferList* buffers);

private:
    static constexpr uint32_t kBlockFrames = 256;

    uint32_t mChannels;
    RenderProc mInputProc = nullptr;
    void* mInputRef = nullptr;
    std::atomic<float> mRate{1.0f};
    // One run of kBlockFrames floats per channel.
    std::vector<float> mBlock;
    SampleBufferList mBlockList;
    uint32_t mBlockCount = 0;
    uint32_t mBlockPos = 0;
    LinearResampler mResampler;
};

} // namespace Gliv::AudioHost
