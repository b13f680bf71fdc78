// Arbitrary bytes as a WAV file. Whatever the reader accepts is then played
// through the format converter into the mixer's format, as a voice would,
// so a header that loads must also render without fault.

#include "audio/SoundLoader.h"
#include "audio/SoundSlot.h"
#include "audio/host/FormatConverter.h"
#include "foundation/DataFile.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

using namespace Gliv;

struct Feed {
    const SoundSlot* slot;
    uint32_t position = 0;

    static int Give(AudioHost::FormatConverter*, uint32_t* packets, AudioHost::SampleBufferList* buffers, void* ref) {
        auto* feed = static_cast<Feed*>(ref);
        const AudioHost::SampleBufferList& source = feed->slot->mBuffers->GetList();
        const uint32_t packetBytes = feed->slot->mSourceFormat.mBytesPerPacket;
        const uint32_t total = source[0].mDataByteSize / packetBytes;
        const uint32_t count = std::min(*packets, total - feed->position);
        for (size_t i = 0; i < std::min(source.size(), buffers->size()); ++i)
            (*buffers)[i] = {source[i].mNumberChannels, count * packetBytes,
                             static_cast<uint8_t*>(source[i].mData) + size_t{feed->position} * packetBytes};
        feed->position += count;
        *packets = count;
        return 0;
    }
};

void PlayThrough(const SoundSlot& slot) {
    auto converter = AudioHost::FormatConverter::Create(slot.mSourceFormat, AudioHost::MakeMixerFormat(44100.0));
    if (!converter)
        return;
    float left[256];
    float right[256];
    AudioHost::SampleBufferList output = {{1, sizeof(left), left}, {1, sizeof(right), right}};
    Feed feed{&slot};
    for (int cycle = 0; cycle < 64; ++cycle) {
        uint32_t frames = 256;
        converter->Fill(&Feed::Give, &feed, &frames, &output);
        if (frames == 0)
            break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::MemoryDataFile file(data, size);
    Gliv::SoundSlot slot;
    if (Gliv::ReadWavSound(&slot, &file, "fuzz.wav"))
        PlayThrough(slot);
    return 0;
}
