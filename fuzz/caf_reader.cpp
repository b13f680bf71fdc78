// Arbitrary bytes as a CAF file (the reader takes whatever its decoder
// recognises); whatever it accepts is played through.

#include "audio/SoundLoader.h"
#include "audio/SoundSlot.h"
#include "fuzz/FuzzSoundPlayback.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The reader opens host files only; one per process, so copies do not clash.
    static const std::string path = "/dev/shm/gliv-fuzz-caf-" + std::to_string(getpid()) + ".caf";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    Gliv::SoundSlot slot;
    if (Gliv::ReadCafSound(&slot, path))
        Gliv::Fuzzing::PlayThrough(slot);
    // Nothing stays behind in the shared folder, however the run ends.
    std::remove(path.c_str());
    return 0;
}
