/*
 * Renders a slot in blocks of 256 frames and discards the samples. PlayThrough asks the converter
 * for output, and the converter calls Feed::Give whenever it wants source packets. Feed::position
 * carries the place in the sound from one call to the next.
 */
#pragma once

// Plays a loaded sound through the format converter into the mixer's format,
// as a voice would, so a header that loads must also render without fault.

#include "audio/SoundSlot.h"
#include "audio/host/FormatConverter.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace Gliv::Fuzzing {

struct Feed {
    const SoundSlot* slot;
    uint32_t position = 0;

    static int Give(AudioHost::FormatConverter*, uint32_t* packets, AudioHost::SampleBufferList* buffers, void* ref) {
        auto* feed = static_cast<Feed*>(ref);
        const AudioHost::SampleBufferList& source = feed->slot->mBuffers->GetList();
        const uint32_t packetBytes = feed->slot->mSourceFormat.mBytesPerPacket;
        const uint32_t total = source[0].mDataByteSize / packetBytes;
        // Never hands out more than is left: with 1000 packets in total, 900 used and 256 wanted,
        // it gives 100, and after that 0.
        const uint32_t count = std::min(*packets, total - feed->position);
        for (size_t i = 0; i < std::min(source.size(), buffers->size()); ++i)
            (*buffers)[i] = {source[i].mNumberChannels, count * packetBytes,
                             static_cast<uint8_t*>(source[i].mData) + size_t{feed->position} * packetBytes};
        feed->position += count;
        *packets = count;
        return 0;
    }
};

inline void PlayThrough(const SoundSlot& slot) {
    auto converter = AudioHost::FormatConverter::Create(slot.mSourceFormat, AudioHost::MakeMixerFormat(44100.0));
    if (!converter)
        return;
    float left[256];
    float right[256];
    AudioHost::SampleBufferList output = {{1, sizeof(left), left}, {1, sizeof(right), right}};
    Feed feed{&slot};
    // The limit of 64 blocks, 16384 frames, bounds the time spent on a long sound.
    for (int cycle = 0; cycle < 64; ++cycle) {
        uint32_t frames = 256;
        converter->Fill(&Feed::Give, &feed, &frames, &output);
        if (frames == 0)
            break;
    }
}

} // namespace Gliv::Fuzzing
