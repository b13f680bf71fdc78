#include "audio/host/Varispeed.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Gliv::AudioHost {

Varispeed::Varispeed(const StreamFormat& format) : mChannels(format.mChannelsPerFrame) {
    mBlock.assign(static_cast<size_t>(kBlockFrames) * mChannels, 0.0f);
    mBlockList.resize(mChannels);
    mResampler.SetChannels(mChannels);
}

void Varispeed::SetInputCallback(RenderProc proc, void* ref) {
    mInputProc = proc;
    mInputRef = ref;
}

void Varispeed::SetPlaybackRate(float rate) {
    mRate.store(std::isnan(rate) ? 1.0f : std::clamp(rate, kMinRate, kMaxRate), std::memory_order_relaxed);
}

float Varispeed::GetPlaybackRate() const {
    return mRate.load(std::memory_order_relaxed);
}

void Varispeed::Reset() {
    mBlockCount = 0;
    mBlockPos = 0;
    mResampler.Reset();
}

int Varispeed::Render(uint32_t* flags, uint32_t frames, SampleBufferList* buffers) {
    if (buffers->size() < mChannels)
        return -1;
    for (uint32_t c = 0; c < mChannels; ++c) {
        const SampleBuffer& buffer = (*buffers)[c];
        if (!buffer.mData || buffer.mDataByteSize / sizeof(float) < frames)
            return -1;
    }
    if (!mInputProc) {
        for (uint32_t c = 0; c < mChannels; ++c)
            std::memset((*buffers)[c].mData, 0, sizeof(float) * frames);
        *flags |= kRenderFlagOutputIsSilence;
        return 0;
    }

    const double step = mRate.load(std::memory_order_relaxed);
    mResampler.SetStep(step);
    uint32_t emitted = 0;
    auto pull = [&](float* frame) {
        if (mBlockPos == mBlockCount) {
            const double owed = std::ceil((frames - emitted) * step) + 1.0;
            const auto count = static_cast<uint32_t>(std::clamp<double>(owed, 1.0, kBlockFrames));
            for (uint32_t c = 0; c < mChannels; ++c)
                mBlockList[c] = {1, static_cast<uint32_t>(count * sizeof(float)), &mBlock[c * kBlockFrames]};
            uint32_t inputFlags = 0;
            if (mInputProc(mInputRef, &inputFlags, 0, count, &mBlockList) != 0) {
                for (uint32_t c = 0; c < mChannels; ++c)
                    std::fill_n(&mBlock[c * kBlockFrames], count, 0.0f);
            }
            mBlockCount = count;
            mBlockPos = 0;
        }
        for (uint32_t c = 0; c < mChannels; ++c)
            frame[c] = mBlock[c * kBlockFrames + mBlockPos];
        ++mBlockPos;
        return true;
    };
    auto emit = [&](uint32_t index, const float* a, const float* b, float t) {
        for (uint32_t c = 0; c < mChannels; ++c)
            static_cast<float*>((*buffers)[c].mData)[index] = t == 0.0f ? a[c] : a[c] + (b[c] - a[c]) * t;
        emitted = index + 1;
    };
    mResampler.Produce(frames, pull, emit);
    return 0;
}

} // namespace Gliv::AudioHost
