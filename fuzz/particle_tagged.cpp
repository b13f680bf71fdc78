/*
 * Loads the input as a particle effect through LoadEffect, with InputFiles supplying the file's
 * bytes.
 */
#include "fuzz/FuzzInputFiles.h"
#include "particles/PIEffect.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Gliv::Fuzzing::InputFiles files(data, size);
    Gliv::PIEffect effect;
    effect.LoadEffect("fuzz.pie");
    return 0;
}
