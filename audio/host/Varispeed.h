#pragma once

// A rate stage: plays what its input callback renders faster or slower, in the
// mixer's format. It sits between a voice and a mixer bus once the voice's
// rate has changed.

#include "audio/host/AudioTypes.h"
#include "audio/host/LinearResampler.h"
#include <array>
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
    // Output frames planned at a time by the fast path.
    static constexpr uint32_t kPlanFrames = 256;

    // Fills mBlock from the input callback when it is used up.
    void Refill(uint32_t owedFrames, double step);
    // Copies the next source frame into frame.
    void Pull(float* frame, uint32_t owedFrames, double step);
    // Produces one output frame the long way, across a refill of the block.
    void StepAcrossBlock(uint32_t index, double step, uint32_t frames, SampleBufferList* buffers);
    // Produces as many output frames as the block holds the source of;
    // answers how many.
    uint32_t StepWithinBlock(uint32_t index, double step, uint32_t frames, SampleBufferList* buffers);

    uint32_t mChannels;
    RenderProc mInputProc = nullptr;
    void* mInputRef = nullptr;
    std::atomic<float> mRate{1.0f};
    // One run of kBlockFrames floats per channel, and one float more so that
    // the frame after the last of a run can always be read.
    std::vector<float> mBlock;
    SampleBufferList mBlockList;
    uint32_t mBlockCount = 0;
    // Source frames of the block already pulled.
    uint32_t mBlockPos = 0;
    // The frames the next output lies between; the fast path reads and sets
    // them in place of pulling.
    LinearResampler mResampler;
    std::array<uint32_t, kPlanFrames> mPlanIndex{};
    std::array<float, kPlanFrames> mPlanFrac{};
};

} // namespace Gliv::AudioHost
