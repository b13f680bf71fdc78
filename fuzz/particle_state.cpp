/*
 * Restores a fresh PIEffect from the same input twice, first with headerLess false, then with it
 * true.
 */
#include "particles/PIEffect.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    for (bool headerLess : {false, true}) {
        Gliv::Buffer buffer;
        buffer.SetData(data, static_cast<int>(size));
        Gliv::PIEffect effect;
        effect.LoadState(buffer, headerLess);
    }
    return 0;
}
