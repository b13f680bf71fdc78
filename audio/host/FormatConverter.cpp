/*
 * Converts packed linear PCM into 32-bit float at another rate and channel layout. Creation checks
 * both formats and picks one decoding function for the source's sample type, so the render loop
 * tests neither width nor byte order. Filling pulls frames through the linear resampler, which
 * takes them one at a time from a small stage; when the stage runs out, it is refilled by asking
 * the input callback, decoding and applying the channel map. Mapping comes before resampling, so
 * the resampler works on output channels. Stage frames not yet used and the resampler's position
 * carry over from one fill to the next until a reset.
 */
#include "audio/host/FormatConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Gliv::AudioHost {

namespace {

// Assembles the bytes most significant first, whatever the machine's own order: the little-endian
// pair 0x34 0x12 and the big-endian pair 0x12 0x34 both give 0x1234.
template <int Bytes, bool BigEndian>
uint64_t LoadBits(const uint8_t* p) {
    uint64_t value = 0;
    for (int i = 0; i < Bytes; ++i)
        value |= static_cast<uint64_t>(p[BigEndian ? i : Bytes - 1 - i]) << (8 * (Bytes - 1 - i));
    return value;
}

// The midpoint 128 is silence: 0 gives -1.0, 128 gives 0.0 and 255 gives 127/128.
float DecodeUnsigned8(const uint8_t* p) {
    return (static_cast<int>(p[0]) - 128) * (1.0f / 128.0f);
}

float DecodeSigned8(const uint8_t* p) {
    return static_cast<int8_t>(p[0]) * (1.0f / 128.0f);
}

template <int Bytes, bool BigEndian>
float DecodeSigned(const uint8_t* p) {
    // Moves the sample's sign bit up to bit 63, so that the signed shift back down fills the upper
    // bits with it. For 24 bits the shift is 40, and 0x800000 comes back as -8388608.
    constexpr int kShift = 64 - 8 * Bytes;
    const auto value = static_cast<int64_t>(LoadBits<Bytes, BigEndian>(p) << kShift) >> kShift;
    // Divides by the magnitude of the lowest value, so the range is -1.0 up to just under 1.0. The
    // division is done in double because a 32-bit sample does not fit a float exactly; rounding
    // happens once, at the end.
    return static_cast<float>(static_cast<double>(value) / static_cast<double>(int64_t{1} << (8 * Bytes - 1)));
}

template <bool BigEndian>
float DecodeFloat32(const uint8_t* p) {
    const auto bits = static_cast<uint32_t>(LoadBits<4, BigEndian>(p));
    float value;
    // Copies the bits instead of casting a pointer, which would break the aliasing rules.
    std::memcpy(&value, &bits, sizeof(value));
    return value;
}

template <bool BigEndian>
float DecodeFloat64(const uint8_t* p) {
    const uint64_t bits = LoadBits<8, BigEndian>(p);
    double value;
    std::memcpy(&value, &bits, sizeof(value));
    return static_cast<float>(value);
}

// Keeps the resampler's step finite and above zero, since both rates pass through here before one
// is divided by the other.
bool IsUsableRate(double rate) {
    return std::isfinite(rate) && rate >= 1.0 && rate <= 1.0e6;
}

// Packed PCM with one frame per packet and sizes that agree with each other.
bool IsPackedPCM(const StreamFormat& format) {
    if (format.mFormatID != kFormatLinearPCM || format.mChannelsPerFrame == 0 || format.mFramesPerPacket != 1 ||
        format.mBitsPerChannel == 0 || format.mBitsPerChannel % 8 != 0 || !IsUsableRate(format.mSampleRate))
        return false;
    // Computed in 64 bits so that a huge channel count cannot wrap round to a matching size.
    // Stereo 16-bit gives 4 bytes a frame interleaved, but 2 when each channel has its own buffer.
    const uint64_t samplesPerFrame = IsNonInterleaved(format) ? 1 : format.mChannelsPerFrame;
    const uint64_t frameBytes = samplesPerFrame * (format.mBitsPerChannel / 8);
    return format.mBytesPerFrame == frameBytes && format.mBytesPerPacket == frameBytes;
}

// Returns null for a sample type with no decoder, such as unsigned samples wider than 8 bits, and
// Create then fails. The float flag is tested first, so it wins over the signed flag.
template <bool BigEndian>
float (*ChooseDecoderFor(const StreamFormat& format))(const uint8_t*) {
    const bool isFloat = (format.mFormatFlags & kFormatFlagIsFloat) != 0;
    const bool isSigned = (format.mFormatFlags & kFormatFlagIsSignedInteger) != 0;
    if (isFloat) {
        switch (format.mBitsPerChannel) {
            case 32: return &DecodeFloat32<BigEndian>;
            case 64: return &DecodeFloat64<BigEndian>;
            default: return nullptr;
        }
    }
    switch (format.mBitsPerChannel) {
        case 8: return isSigned ? &DecodeSigned8 : &DecodeUnsigned8;
        case 16: return isSigned ? &DecodeSigned<2, BigEndian> : nullptr;
        case 24: return isSigned ? &DecodeSigned<3, BigEndian> : nullptr;
        case 32: return isSigned ? &DecodeSigned<4, BigEndian> : nullptr;
        default: return nullptr;
    }
}

} // namespace

std::unique_ptr<FormatConverter> FormatConverter::Create(const StreamFormat& source, const StreamFormat& output) {
    if (!IsPackedPCM(source) || !IsPackedPCM(output))
        return nullptr;
    if (!(output.mFormatFlags & kFormatFlagIsFloat) || (output.mFormatFlags & kFormatFlagIsBigEndian) ||
        output.mBitsPerChannel != 32)
        return nullptr;
    const Decoder decoder = (source.mFormatFlags & kFormatFlagIsBigEndian) ? ChooseDecoderFor<true>(source)
                                                                            : ChooseDecoderFor<false>(source);
    if (!decoder)
        return nullptr;
    return std::unique_ptr<FormatConverter>(new FormatConverter(source, output, decoder));
}

FormatConverter::FormatConverter(const StreamFormat& source, const StreamFormat& output, Decoder decoder)
    : mSource(source), mOutput(output), mDecoder(decoder), mSampleBytes(source.mBitsPerChannel / 8) {
    const uint32_t outChannels = output.mChannelsPerFrame;
    mChannelMap.resize(outChannels);
    // Output channels beyond the source's get -1: mono into stereo maps to {0, -1}, sound on the
    // left and silence on the right. Sending it to both sides takes SetChannelMap with {0, 0}.
    for (uint32_t i = 0; i < outChannels; ++i)
        mChannelMap[i] = i < source.mChannelsPerFrame ? static_cast<int>(i) : -1;
    mInput.resize(GetBufferCount(source));
    // Sized once for the largest refill, so that Fill need not allocate.
    mStage.assign(static_cast<size_t>(kStageFrames) * outChannels, 0.0f);
    mResampler.SetChannels(outChannels);
    // Source frames per output frame: 22050 Hz into 44100 Hz steps by 0.5.
    mResampler.SetStep(source.mSampleRate / output.mSampleRate);
}

bool FormatConverter::SetChannelMap(const std::vector<int>& map) {
    if (map.size() != mChannelMap.size())
        return false;
    // The whole map is checked before it is stored, so a refused map leaves the old one in use. A
    // source channel may appear more than once.
    for (int channel : map) {
        if (channel < -1 || channel >= static_cast<int64_t>(mSource.mChannelsPerFrame))
            return false;
    }
    mChannelMap = map;
    return true;
}

void FormatConverter::Reset() {
    mStageCount = 0;
    mStagePos = 0;
    mResampler.Reset();
}

// Empties the stage before asking for input, so after a false return the next pull asks the
// callback again.
bool FormatConverter::RefillStage(InputProc input, void* ref, uint32_t wanted) {
    mStageCount = 0;
    mStagePos = 0;
    // Clears what the last call left, so that a callback which sets no buffer is caught by the
    // null test below instead of having old pointers read.
    for (SampleBuffer& buffer : mInput)
        buffer = SampleBuffer();
    uint32_t packets = std::clamp<uint32_t>(wanted, 1, kStageFrames);
    if (input(this, &packets, &mInput, ref) != 0 || packets == 0)
        return false;
    // The callback may report more than it was asked for; without this limit the decoding loop
    // would write past the stage.
    packets = std::min(packets, kStageFrames);
    const uint32_t packetBytes = mSource.mBytesPerPacket;
    for (const SampleBuffer& buffer : mInput) {
        if (!buffer.mData)
            return false;
        // The shortest buffer decides, and a partial packet at its end is dropped: 10 bytes of
        // 4-byte packets count as 2.
        packets = std::min(packets, buffer.mDataByteSize / packetBytes);
    }
    if (packets == 0)
        return false;

    const bool planar = IsNonInterleaved(mSource);
    const size_t outChannels = mChannelMap.size();
    float* stage = mStage.data();
    for (uint32_t frame = 0; frame < packets; ++frame) {
        for (size_t out = 0; out < outChannels; ++out) {
            const int channel = mChannelMap[out];
            float value = 0.0f;
            if (channel >= 0) {
                // For 16-bit stereo, channel 1 of frame 3 lies at byte 3 * 4 + 2 = 14 when
                // interleaved, and at byte 3 * 2 = 6 of its own buffer when planar.
                const auto* bytes = planar ? static_cast<const uint8_t*>(mInput[channel].mData) +
                                                 static_cast<size_t>(frame) * mSampleBytes
                                           : static_cast<const uint8_t*>(mInput[0].mData) +
                                                 static_cast<size_t>(frame) * packetBytes +
                                                 static_cast<size_t>(channel) * mSampleBytes;
                value = mDecoder(bytes);
            }
            *stage++ = value;
        }
    }
    mStageCount = packets;
    return true;
}

int FormatConverter::Fill(InputProc input, void* ref, uint32_t* frames, SampleBufferList* output) {
    const uint32_t outChannels = mOutput.mChannelsPerFrame;
    const bool planar = IsNonInterleaved(mOutput);
    uint32_t want = *frames;
    // Too few output buffers, like a null one below, yield zero frames and not an error code.
    if (output->size() < GetBufferCount(mOutput)) {
        *frames = 0;
        return 0;
    }
    for (uint32_t i = 0; i < GetBufferCount(mOutput); ++i) {
        const SampleBuffer& buffer = (*output)[i];
        const uint32_t frameBytes = planar ? sizeof(float) : sizeof(float) * outChannels;
        want = buffer.mData ? std::min(want, buffer.mDataByteSize / frameBytes) : 0;
    }

    const double step = mSource.mSampleRate / mOutput.mSampleRate;
    uint32_t emitted = 0;
    // Asks for no more input than the frames still owed need, so little is
    // pulled ahead of what is heard.
    auto pull = [&](float* frame) {
        if (mStagePos == mStageCount) {
            // One frame more than the step covers, for the right-hand neighbour in the
            // interpolation: 100 frames owed at a step of 0.5 ask for 51. The limit is applied
            // while still in double, before the cast could overflow.
            const double owed = std::ceil((want - emitted) * step) + 1.0;
            if (!RefillStage(input, ref, static_cast<uint32_t>(std::min<double>(owed, kStageFrames))))
                return false;
        }
        std::memcpy(frame, &mStage[static_cast<size_t>(mStagePos) * outChannels], sizeof(float) * outChannels);
        ++mStagePos;
        return true;
    };
    auto emit = [&](uint32_t index, const float* a, const float* b, float t) {
        for (uint32_t c = 0; c < outChannels; ++c) {
            // With t at 0, as for each frame when the rates are equal, the sample is copied as it
            // is.
            const float value = t == 0.0f ? a[c] : a[c] + (b[c] - a[c]) * t;
            if (planar)
                static_cast<float*>((*output)[c].mData)[index] = value;
            else
                static_cast<float*>((*output)[0].mData)[static_cast<size_t>(index) * outChannels + c] = value;
        }
        // Keeps the count that pull uses to work out how many frames are still owed.
        emitted = index + 1;
    };
    *frames = mResampler.Produce(want, pull, emit);
    // Input running dry is no failure; the caller learns of it from the smaller frame count.
    return 0;
}

} // namespace Gliv::AudioHost
