/*
 * Cuts one block of sample bytes into equal, adjacent regions and points a buffer list at them.
 */
#include "audio/SoundSlot.h"

namespace Gliv {

SampleBuffers::SampleBuffers(const AudioHost::StreamFormat& format, std::vector<uint8_t> bytes)
    : mBytes(std::move(bytes)) {
    const uint32_t count = AudioHost::GetBufferCount(format);
    const uint32_t channelsPerBuffer = AudioHost::IsNonInterleaved(format) ? 1 : format.mChannelsPerFrame;
    const size_t share = count ? mBytes.size() / count : 0;
    mList.resize(count);
    // With two buffers and 4000 bytes, the entries start at offsets 0 and 2000.
    for (uint32_t i = 0; i < count; ++i)
        mList[i] = {channelsPerBuffer, static_cast<uint32_t>(share), mBytes.data() + share * i};
}

} // namespace Gliv
