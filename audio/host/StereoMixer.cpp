/*
 * Sums the fed buses into a left and right output, a slice at a time. Render clears the outputs,
 * lets each fed bus in turn write into one shared scratch area, and adds that in, scaled by gains
 * worked out from volume and pan. Volume and pan are atomics, so they may change during a render;
 * the feed pointers are plain fields and must not.
 */
#include "audio/host/StereoMixer.h"

#include "audio/host/Varispeed.h"

#include <algorithm>
#include <cmath>

namespace Gliv::AudioHost {

StreamFormat MakeMixerFormat(double sampleRate) {
    StreamFormat format;
    format.mSampleRate = sampleRate;
    format.mFormatID = kFormatLinearPCM;
    format.mFormatFlags = kFormatFlagIsFloat | kFormatFlagIsPacked | kFormatFlagIsNonInterleaved;
    // Non-interleaved data keeps each channel in its own buffer, so the byte sizes count one
    // channel's float, not two.
    format.mBytesPerPacket = sizeof(float);
    format.mFramesPerPacket = 1;
    format.mBytesPerFrame = sizeof(float);
    format.mChannelsPerFrame = 2;
    format.mBitsPerChannel = 32;
    return format;
}

namespace {

// std::clamp would let NaN through, and a NaN gain would spoil the sum of all the buses.
float ClampUnit(float value, float fallback) {
    return std::isnan(value) ? fallback : std::clamp(value, 0.0f, 1.0f);
}

} // namespace

StereoMixer::StereoMixer(uint32_t busCount, double sampleRate)
    : mFormat(MakeMixerFormat(sampleRate)), mBuses(new Bus[busCount]), mBusCount(busCount) {
    // Left run first, then right, allocated here so that Render needs no allocation of its own.
    mScratch.assign(2 * kMaxFramesPerSlice, 0.0f);
    mScratchList.resize(2);
}

StereoMixer::~StereoMixer() = default;

uint32_t StereoMixer::GetBusCount() const {
    return mBusCount;
}

const StreamFormat& StereoMixer::GetInputFormat() const {
    return mFormat;
}

void StereoMixer::SetInputCallback(uint32_t bus, RenderProc proc, void* ref) {
    if (bus >= mBusCount)
        return;
    mBuses[bus].mProc = proc;
    mBuses[bus].mRef = proc ? ref : nullptr;
    // Render prefers mSource over mProc, so a source left here would hide the new callback.
    mBuses[bus].mSource = nullptr;
}

void StereoMixer::ConnectInput(uint32_t bus, Varispeed* source) {
    if (bus >= mBusCount)
        return;
    mBuses[bus].mSource = source;
    mBuses[bus].mProc = nullptr;
    mBuses[bus].mRef = nullptr;
}

void StereoMixer::SetVolume(uint32_t bus, float volume) {
    if (bus < mBusCount)
        mBuses[bus].mVolume.store(ClampUnit(volume, 1.0f), std::memory_order_relaxed);
}

float StereoMixer::GetVolume(uint32_t bus) const {
    return bus < mBusCount ? mBuses[bus].mVolume.load(std::memory_order_relaxed) : 0.0f;
}

void StereoMixer::SetPan(uint32_t bus, float pan) {
    if (bus < mBusCount)
        mBuses[bus].mPan.store(ClampUnit(pan, 0.5f), std::memory_order_relaxed);
}

float StereoMixer::GetPan(uint32_t bus) const {
    return bus < mBusCount ? mBuses[bus].mPan.load(std::memory_order_relaxed) : 0.5f;
}

bool StereoMixer::HasInput() const {
    for (uint32_t i = 0; i < mBusCount; ++i)
        if (mBuses[i].mProc || mBuses[i].mSource)
            return true;
    return false;
}

void StereoMixer::Render(uint32_t frames, float* left, float* right) {
    // The scratch runs hold no more than this; output frames past the limit are left untouched.
    frames = std::min(frames, kMaxFramesPerSlice);
    std::fill_n(left, frames, 0.0f);
    std::fill_n(right, frames, 0.0f);
    float* busLeft = mScratch.data();
    float* busRight = busLeft + kMaxFramesPerSlice;
    for (uint32_t i = 0; i < mBusCount; ++i) {
        Bus& bus = mBuses[i];
        if (!bus.mProc && !bus.mSource)
            continue;
        const auto bytes = static_cast<uint32_t>(frames * sizeof(float));
        // Set again for each bus, because the feeder gets a mutable list and may have altered it.
        mScratchList[0] = {1, bytes, busLeft};
        mScratchList[1] = {1, bytes, busRight};
        uint32_t flags = 0;
        const int result = bus.mSource ? bus.mSource->Render(&flags, frames, &mScratchList)
                                       : bus.mProc(bus.mRef, &flags, i, frames, &mScratchList);
        // The scratch may still hold an earlier bus's samples here, so it must not be added.
        if (result != 0 || (flags & kRenderFlagOutputIsSilence))
            continue;
        const float volume = bus.mVolume.load(std::memory_order_relaxed);
        const float pan = bus.mPan.load(std::memory_order_relaxed);
        // With volume 0.8 and pan 0.75, left gets 0.8 * 0.5 = 0.4 and right the whole 0.8; at 0.5
        // both sides get the full volume.
        const float leftGain = volume * std::min(1.0f, 2.0f * (1.0f - pan));
        const float rightGain = volume * std::min(1.0f, 2.0f * pan);
        for (uint32_t f = 0; f < frames; ++f) {
            left[f] += busLeft[f] * leftGain;
            right[f] += busRight[f] * rightGain;
        }
    }
}

} // namespace Gliv::AudioHost
