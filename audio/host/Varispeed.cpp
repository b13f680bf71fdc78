/*
 * Changes playback speed by linear interpolation over input pulled in blocks. Render alternates
 * two paths: StepWithinBlock makes a run of outputs straight from the block, and StepAcrossBlock
 * makes a single one through the resampler when the block cannot supply it. Both work on the same
 * block position and resampler state, so the fast path must leave them as frame-by-frame pulling
 * would. Only the rate is atomic; the rest must not be touched during a render.
 */
#include "audio/host/Varispeed.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Gliv::AudioHost {

Varispeed::Varispeed(const StreamFormat& format) : mChannels(format.mChannelsPerFrame) {
    mBlock.assign(static_cast<size_t>(kBlockFrames) * mChannels + 1, 0.0f);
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
    // Equal count and position mark the block as used up, so the next Pull refills it.
    mBlockCount = 0;
    mBlockPos = 0;
    mResampler.Reset();
}

int Varispeed::Render(uint32_t* flags, uint32_t frames, SampleBufferList* buffers) {
    // The buffers are checked before any input is pulled, so a failed call loses no source frames.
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

    // Read once, so that both paths use the same step throughout the call even if the rate changes
    // meanwhile.
    const double step = mRate.load(std::memory_order_relaxed);
    mResampler.SetStep(step);
    uint32_t done = 0;
    while (done < frames) {
        // Zero means the block cannot supply the next output; the slow path then makes one frame,
        // refilling on the way if needed, and the loop moves on.
        const uint32_t made = StepWithinBlock(done, step, frames, buffers);
        if (made > 0)
            done += made;
        else
            StepAcrossBlock(done++, step, frames, buffers);
    }
    return 0;
}

void Varispeed::Refill(uint32_t owedFrames, double step) {
    // Asks for little more than the remaining outputs need: 100 frames at step 1.5 give 150 + 1 =
    // 151, while 512 at step 1 give 513, capped to the block's 256. The extra frame is the
    // right-hand neighbour for interpolation.
    const double owed = std::ceil(owedFrames * step) + 1.0;
    const auto count = static_cast<uint32_t>(std::clamp<double>(owed, 1.0, kBlockFrames));
    for (uint32_t c = 0; c < mChannels; ++c)
        mBlockList[c] = {1, static_cast<uint32_t>(count * sizeof(float)), &mBlock[c * kBlockFrames]};
    uint32_t inputFlags = 0;
    if (mInputProc(mInputRef, &inputFlags, 0, count, &mBlockList) != 0) {
        // A failed callback becomes silence of the same length, so playback keeps its pace.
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
    auto pull = [&](float* frame) {
        Pull(frame, frames - index, step);
        return true;
    };
    auto emit = [&](uint32_t, const float* a, const float* b, float t) {
        // At t == 0 the output is exactly a, and b is not read.
        for (uint32_t c = 0; c < mChannels; ++c)
            static_cast<float*>((*buffers)[c].mData)[index] = t == 0.0f ? a[c] : a[c] + (b[c] - a[c]) * t;
    };
    mResampler.Produce(1, pull, emit);
}

uint32_t Varispeed::StepWithinBlock(uint32_t index, double step, uint32_t frames, SampleBufferList* buffers) {
    // Pulling from the block has no effect but to move mBlockPos until it runs
    // out, so while the block holds both frames an output lies between, the
    // output reads them in place, and only what has been pulled by the end is
    // put back.
    uint32_t from;
    // The two held frames are the last two pulled. With mBlockPos below 2 at least one came from
    // the previous block, so the fast path gives up.
    if (mResampler.mHave == 2 && mBlockPos >= 2)
        from = mBlockPos - 2;
    else if (mResampler.mHave == 1)
        from = mBlockPos - 1;
    else if (mResampler.mHave == 0)
        from = static_cast<uint32_t>(std::min<uint64_t>(mBlockPos + mResampler.mSkip, mBlockCount));
    else
        return 0;
    const uint32_t count = mBlockCount;
    const uint32_t plan = std::min(frames - index, kPlanFrames);
    uint32_t pulled = mBlockPos;
    double frac = mResampler.mFrac;
    uint32_t made = 0;
    while (made < plan && from < count) {
        // An output exactly on a source frame needs no neighbour: in a block of 256, position
        // 255.0 can still be made, but 255.5 needs frame 256 and stops the plan.
        const uint32_t last = from + (frac != 0.0 ? 1u : 0u);
        if (last >= count)
            break;
        // How far pulling would have got. At steps below 1 successive outputs share source frames,
        // so this must not count them twice or move back.
        pulled = std::max(pulled, last + 1);
        mPlanIndex[made] = from;
        mPlanFrac[made] = static_cast<float>(frac);
        ++made;
        // At step 1.5 from position 10.0 the outputs fall at 10.0, 11.5 and 13.0.
        frac += step;
        // One compare a whole frame: the processor runs ahead of the branch,
        // where converting to an integer and back would sit in the chain
        // from one output to the next.
        while (frac >= 1.0) {
            frac -= 1.0;
            ++from;
        }
    }
    // No shared position has changed yet, so the slow path starts from the same place.
    if (made == 0)
        return 0;
    for (uint32_t c = 0; c < mChannels; ++c) {
        const float* source = &mBlock[c * kBlockFrames];
        float* out = static_cast<float*>((*buffers)[c].mData) + index;
        for (uint32_t i = 0; i < made; ++i) {
            const float a = source[mPlanIndex[i]];
            // For the last frame of a run this reads beyond it, but t is 0 there and b goes
            // unused.
            const float b = source[mPlanIndex[i] + 1];
            const float t = mPlanFrac[i];
            out[i] = t == 0.0f ? a : a + (b - a) * t;
        }
    }
    mResampler.mFrac = frac;
    mBlockPos = pulled;
    // Frames pulled but still needed from the new position on. At step 4, an output at 10.0 may
    // leave pulled at 11 and from at 14: held is -3, so three source frames are still to be
    // skipped, perhaps into the next block.
    const auto held = static_cast<int64_t>(pulled) - from;
    if (held <= 0) {
        mResampler.mHave = 0;
        mResampler.mSkip = static_cast<uint64_t>(-held);
        return made;
    }
    mResampler.mHave = held >= 2 ? 2 : 1;
    mResampler.mSkip = 0;
    for (uint32_t c = 0; c < mChannels; ++c) {
        // Copied out because a refill overwrites the block while the slow path still needs these
        // frames.
        mResampler.mA[c] = mBlock[c * kBlockFrames + from];
        if (mResampler.mHave == 2)
            mResampler.mB[c] = mBlock[c * kBlockFrames + from + 1];
    }
    return made;
}

} // namespace Gliv::AudioHost
