#pragma once

// The vocabulary of the sound-effect output path: how a stream of linear PCM
// samples is laid out, the buffers that carry it, and the pull callback
// through which every stage asks the one before it for samples.

#include <cstdint>
#include <vector>

namespace Gliv::AudioHost {

constexpr uint32_t kFormatLinearPCM = 0x6C70636D; // 'lpcm'

enum : uint32_t {
    kFormatFlagIsFloat = 1u << 0,
    kFormatFlagIsBigEndian = 1u << 1,
    kFormatFlagIsSignedInteger = 1u << 2,
    kFormatFlagIsPacked = 1u << 3,
    kFormatFlagIsNonInterleaved = 1u << 5,
};

// For a non-interleaved format the per-frame and per-packet sizes describe one
// channel, since each channel travels in its own buffer.
struct StreamFormat {
    double mSampleRate = 0.0;
    uint32_t mFormatID = 0;
    uint32_t mFormatFlags = 0;
    uint32_t mBytesPerPacket = 0;
    uint32_t mFramesPerPacket = 0;
    uint32_t mBytesPerFrame = 0;
    uint32_t mChannelsPerFrame = 0;
    uint32_t mBitsPerChannel = 0;
};

inline bool IsNonInterleaved(const StreamFormat& format) {
    return (format.mFormatFlags & kFormatFlagIsNonInterleaved) != 0;
}

inline uint32_t GetBufferCount(const StreamFormat& format) {
    return IsNonInterleaved(format) ? format.mChannelsPerFrame : 1;
}

struct SampleBuffer {
    uint32_t mNumberChannels = 0;
    uint32_t mDataByteSize = 0;
    void* mData = nullptr;
};

using SampleBufferList = std::vector<SampleBuffer>;

// What every mixer bus takes: 32-bit float, two channels, non-interleaved.
StreamFormat MakeMixerFormat(double sampleRate);

// Render action flags.
enum : uint32_t {
    kRenderFlagOutputIsSilence = 1u << 4,
};

// Fills frames frames, in the format of the asking stage, into buffers; may
// set kRenderFlagOutputIsSilence in flags. Returns 0 on success. Runs on the
// render thread.
using RenderProc = int (*)(void* ref, uint32_t* flags, uint32_t bus, uint32_t frames, SampleBufferList* buffers);

// The most frames one render cycle asks of any stage.
constexpr uint32_t kMaxFramesPerSlice = 1024;

} // namespace Gliv::AudioHost
