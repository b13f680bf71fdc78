// Arbitrary bytes as an Ogg Vorbis file; whatever the reader accepts is
// played through.

#include "audio/SoundLoader.h"
#include "audio/SoundSlot.h"
#include "fuzz/FuzzInputFiles.h"
#include "fuzz/FuzzSoundPlayback.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Gliv::Fuzzing::InputFiles files(data, size);
    Gliv::SoundSlot slot;
    if (Gliv::ReadOggSound(&slot, "fuzz.ogg"))
        Gliv::Fuzzing::PlayThrough(slot);
    return 0;
}
