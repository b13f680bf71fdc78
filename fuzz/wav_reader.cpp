// Arbitrary bytes as a WAV file; whatever the reader accepts is played through.

#include "audio/SoundLoader.h"
#include "foundation/DataFile.h"
#include "fuzz/FuzzSoundPlayback.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::MemoryDataFile file(data, size);
    Gliv::SoundSlot slot;
    if (Gliv::ReadWavSound(&slot, &file, "fuzz.wav"))
        Gliv::Fuzzing::PlayThrough(slot);
    return 0;
}
