// Lists the image files of the input as a .qam file, then loads it (every
// path, images included, reads the input; images then fail to load, so
// image-less files go furthest), then plays what loaded for some updates.

#include "FuzzInputFiles.h"

#include "animation/QuilAnim.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Gliv::Fuzzing::InputFiles files(data, size);
    Gliv::QuilAnim anim(0, nullptr);
    anim.ListImageFiles("fuzz.qam");
    if (!anim.LoadFile("fuzz.qam", size > 0 && (data[size - 1] & 1)))
        return 0;
    anim.Play(0, true);
    for (int i = 0; i < 40; ++i) {
        anim.Update();
        if (i == 20) {
            anim.BlendTo("", 5, 3);
            anim.Play(anim.mCurrentLabel, false);
        }
    }
    anim.Rewind();
    return 0;
}
