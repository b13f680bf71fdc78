#pragma once

// Turns a stream of linear PCM in any common layout into 32-bit float at
// another rate and channel layout, pulling its input on demand.

#include "audio/host/AudioTypes.h"
#include "audio/host/LinearResampler.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Gliv::AudioHost {

class FormatConverter {
public:
    // Asked for up to *packets packets: points the buffers of the list at
    // them, sets *packets to the number given (0 at the end) and returns 0.
    using InputProc = int (*)(FormatConverter* converter, uint32_t* packets, SampleBufferList* buffers, void* ref);

    // Sources: integer samples of 8 (unsigned unless flagged signed), 16, 24 or
    // 32 bits, or float of 32 or 64 bits, packed, either byte order, one
    // frame per packet. Outputs: 32-bit native float. Rates from 1 Hz to
    // 1 MHz. Null for anything else.
    static std::unique_ptr<FormatConverter> Create(const StreamFormat& source, const StreamFormat& output);

    // Output channel i takes source channel map[i], or silence for -1. The
    // default takes source channel i where it exists. False, and nothing
    // changed, for a map of the wrong size or naming a missing channel.
    bool SetChannelMap(const std::vector<int>& map);

    // Produces up to *frames frames into output and sets *frames to the number
    // produced, fewer when input ran out. Returns 0. Allocates nothing.
    int Fill(InputProc input, void* ref, uint32_t* frames, SampleBufferList* output);

    // Drops buffered input: the next Fill starts a new stream.
    void Reset();

private:
    using Decoder = float (*)(const uint8_t*);

    FormatConverter(const StreamFormat& source, const StreamFormat& output, Decoder decoder);
    bool RefillStage(InputProc input, void* ref, uint32_t wanted);

    static constexpr uint32_t kStageFrames = 256;

    StreamFormat mSource;
    StreamFormat mOutput;
    Decoder mDecoder;
    uint32_t mSampleBytes;
    std::vector<int> mChannelMap;
    SampleBufferList mInput;
    // Decoded, channel-mapped frames, interleaved by output channel.
    std::vector<float> mStage;
    uint32_t mStageCount = 0;
    uint32_t mStagePos = 0;
    LinearResampler mResampler;
};

} // namespace Gliv::AudioHost
