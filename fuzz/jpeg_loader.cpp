// Arbitrary bytes as a JPEG file through the loader.

#include "graphics/codecs/ImageLib.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace Gliv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/dev/shm/gliv-fuzz-jpeg-" + std::to_string(getpid()) + ".jpg";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    if (auto image = ImageLib::GetJPEGImage(path, 3)) {
        const int64_t pixels = int64_t{image->mWidth} * image->mHeight;
        for (int64_t i = 0; i < pixels; ++i)
            if ((image->mBits[i] >> 24) != 0xFF)
                std::abort();
    }
    // Nothing stays behind in the shared folder, however the run ends.
    std::remove(path.c_str());
    return 0;
}
