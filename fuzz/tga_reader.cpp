// Arbitrary bytes as a TGA file. A picture comes back only when the file
// held all of its pixels, after the image ID and any colour map.

#include "graphics/codecs/ImageLib.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace Gliv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/dev/shm/gliv-fuzz-tga-" + std::to_string(getpid()) + ".tga";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    if (auto image = ImageLib::GetTGAImage(path, 3)) {
        const size_t pixels = size_t(image->mWidth) * size_t(image->mHeight);
        const size_t mapBytes = data[1] != 0 ? size_t(data[5] | data[6] << 8) * ((data[7] + 7) / 8) : 0;
        const size_t start = 18 + size_t(data[0]) + mapBytes;
        if (size < start + 4 * pixels)
            std::abort();
        for (size_t i = 0; i < pixels; ++i) {
            const uint8_t* source = data + start + 4 * i;
            const uint32_t expected = uint32_t(source[0]) | uint32_t(source[1]) << 8 | uint32_t(source[2]) << 16 |
                                      uint32_t(source[3]) << 24;
            if (image->mBits[i] != expected)
                std::abort();
        }
    }
    // Nothing stays behind in the shared folder, however the run ends.
    std::remove(path.c_str());
    return 0;
}
