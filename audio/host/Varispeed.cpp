#include "audio/host/Varispeed.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Gliv::AudioHost {

Varispeed::Varispeed(const StreamFormat& format) : mChannels(format.mChannelsPerFrame) {
    mBlock.assign(static_cast<size_t>(kBlockFrames) * mChannels + 1, 0.0f);
    mBlockList.resize(mChannels);
    mA.assign(mChannels, 0.0f);
    mB.assign(mChannels, 0.0f);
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
    mHave = 0;
    mSkip = 0;
    mFrac = 0.0;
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
    uint32_t done = 0;
    while (done < frames) {
        const uint32_t made = StepWithinBlock(done, step, frames, buffers);
        if (made > 0)
            done += made;
        else
            StepAcrossBlock(done++, step, frames, buffers);
    }
    return 0;
}

void Varispeed::Refill(uint32_t owedFrames, double step) {
    const double owed = std::ceil(owedFrames * step) + 1.0;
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

void Varispeed::Pull(float* frame, uint32_t owedFrames, double step) {
    if (mBlockPos == mBlockCount)
        Refill(owedFrames, step);
    for (uint32_t c = 0; c < mChannels; ++c)
        frame[c] = mBlock[c * kBlockFrames + mBlockPos];
    ++mBlockPos;
}

void Varispeed::StepAcrossBlock(uint32_t index, double step, uint32_t frames, SampleBufferList* buffers) {
    if (mHave == 0) {
        for (; mSkip > 0; --mSkip)
            Pull(mA.data(), frames - index, step);
        Pull(mA.data(), frames - index, step);
        mHave = 1;
    }
    if (mFrac != 0.0 && mHave < 2) {
        Pull(mB.data(), frames - index, step);
        mHave = 2;
    }
    const auto t = static_cast<float>(mFrac);
    for (uint32_t c = 0; c < mChannels; ++c)
        static_cast<float*>((*buffers)[c].mData)[index] = t == 0.0f ? mA[c] : mA[c] + (mB[c] - mA[c]) * t;
    mFrac += step;
    while (mFrac >= 1.0) {
        mFrac -= 1.0;
        if (mHave == 2) {
            std::swap(mA, mB);
            mHave = 1;
        } else if (mHave == 1) {
            mHave = 0;
        } else {
            ++mSkip;
        }
    }
}

uint32_t Varispeed::StepWithinBlock(uint32_t index, double step, uint32_t frames, SampleBufferList* buffers) {
    // Pulling from the block has no effect but to move mBlockPos until it runs
    // out, so while the block holds both frames an output lies between, the
    // output reads them in place, and only what has been pulled by the end is
    // put back.
    uint32_t from;
    if (mHave == 2 && mBlockPos >= 2)
        from = mBlockPos - 2;
    else if (mHave == 1)
        from = mBlockPos - 1;
    else if (mHave == 0)
        from = mBlockPos + mSkip;
    else
        return 0;
    const uint32_t count = mBlockCount;
    const uint32_t plan = std::min(frames - index, kPlanFrames);
    uint32_t pulled = mBlockPos;
    double frac = mFrac;
    uint32_t made = 0;
    while (made < plan && from < count) {
        const uint32_t last = from + (frac != 0.0 ? 1u : 0u);
        if (last >= count)
            break;
        pulled = std::max(pulled, last + 1);
        mPlanIndex[made] = from;
        mPlanFrac[made] = static_cast<float>(frac);
        ++made;
        frac += step;
        // One compare a whole frame: the processor runs ahead of the branch,
        // where converting to an integer and back would sit in the chain
        // from one output to the next.
        while (frac >= 1.0) {
            frac -= 1.0;
            ++from;
        }
    }
    if (made == 0)
        return 0;
    for (uint32_t c = 0; c < mChannels; ++c) {
        const float* source = &mBlock[c * kBlockFrames];
        float* out = static_cast<float*>((*buffers)[c].mData) + index;
        for (uint32_t i = 0; i < made; ++i) {
            const float a = source[mPlanIndex[i]];
            const float b = source[mPlanIndex[i] + 1];
            const float t = mPlanFrac[i];
            out[i] = t == 0.0f ? a : a + (b - a) * t;
        }
    }
    mFrac = frac;
    mBlockPos = pulled;
    const auto held = static_cast<int64_t>(pulled) - from;
    if (held <= 0) {
        mHave = 0;
        mSkip = static_cast<uint32_t>(-held);
        return made;
    }
    mHave = held >= 2 ? 2 : 1;
    mSkip = 0;
    for (uint32_t c = 0; c < mChannels; ++c) {
        mA[c] = mBlock[c * kBlockFrames + from];
        if (mHave == 2)
            mB[c] = mBlock[c * kBlockFrames + from + 1];
    }
    return made;
}

} // namespace Gliv::AudioHost
