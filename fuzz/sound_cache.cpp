// Arbitrary bytes as a decoded-sound cache file. A file the reader accepts is
// written back as a cache file and read again: the samples and their format
// must survive the round trip unchanged.

#include "audio/SoundLoader.h"
#include "audio/SoundSlot.h"
#include "foundation/DataFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

std::string gFolder;

void RemoveFolder() {
    std::remove((gFolder + "/sound.wav").c_str());
    rmdir(gFolder.c_str());
}

const std::string& CachePath() {
    static const std::string path = [] {
        char folder[] = "/tmp/gliv-fuzz-cache-XXXXXX";
        Check(mkdtemp(folder) != nullptr);
        gFolder = folder;
        std::atexit(&RemoveFolder);
        return gFolder + "/sound.wav";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace Gliv;
    MemoryDataFile file(data, size);
    SoundSlot slot;
    if (!ReadWavSound(&slot, &file, "fuzz.wav"))
        return 0;
    const AudioHost::StreamFormat& format = slot.mSourceFormat;
    if (!WriteSoundCache(slot, CachePath(), "no\\such\\source.ogg"))
        return 0;
    SoundSlot again;
    Check(ReadWavSound(&again, CachePath()));
    Check(again.mSourceFormat.mChannelsPerFrame == format.mChannelsPerFrame);
    Check(again.mSourceFormat.mBitsPerChannel == format.mBitsPerChannel);
    Check(again.mSourceFormat.mSampleRate == format.mSampleRate);
    const AudioHost::SampleBuffer& before = slot.mBuffers->GetList()[0];
    const AudioHost::SampleBuffer& after = again.mBuffers->GetList()[0];
    Check(before.mDataByteSize == after.mDataByteSize);
    Check(before.mDataByteSize == 0 || std::memcmp(before.mData, after.mData, before.mDataByteSize) == 0);
    return 0;
}
