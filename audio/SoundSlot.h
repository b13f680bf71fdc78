#pragma once

// A loaded sound: its decoded samples, kept whole in memory so that playing
// never reads a file, and the defaults every voice of it starts from.

#include "audio/host/AudioTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

// Sample bytes and the buffer list that describes them; never changed once
// made, since voices read them on the render thread.
class SampleBuffers {
public:
    // Splits bytes evenly into the format's buffers: one for an interleaved
    // format, one per channel otherwise.
    SampleBuffers(const AudioHost::StreamFormat& format, std::vector<uint8_t> bytes);
    SampleBuffers(const SampleBuffers&) = delete;
    SampleBuffers& operator=(const SampleBuffers&) = delete;

    const AudioHost::SampleBufferList& GetList() const { return mList; }

private:
    std::vector<uint8_t> mBytes;
    AudioHost::SampleBufferList mList;
};

struct SoundSlot {
    // The path actually read, extension included; empty while free.
    std::string mFileName;
    AudioHost::StreamFormat mSourceFormat;
    // Null while the slot is free.
    std::unique_ptr<const SampleBuffers> mBuffers;
    double mBaseVolume = 1.0;
    int mBasePan = 0;
};

} // namespace Gliv
