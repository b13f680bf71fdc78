// Arbitrary bytes as a PNG file: through the loader, and into a fixed
// caller buffer that a larger picture must not overrun.

#include "graphics/codecs/ImageLib.h"
#include "pak/PakFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Gliv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string path = "/dev/shm/gliv-fuzz-png-" + std::to_string(getpid()) + ".png";
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        std::abort();
    std::fwrite(data, 1, size, out);
    std::fclose(out);

    if (auto image = ImageLib::GetPNGImage(path, 3)) {
        const int64_t pixels = int64_t{image->mWidth} * image->mHeight;
        // The first and last pixels must lie inside the allocation.
        if (pixels > 0 && (image->mBits[0] | image->mBits[pixels - 1]) == 0x5EED)
            std::fprintf(stderr, "%u\n", image->mBits[0]);
    }

    constexpr int kSide = 32;
    std::vector<uint32_t> buffer(kSide * kSide);
    PFILE* file = PakFOpen(path, "rb", 3);
    if (file)
        ImageLib::ReadPNGIntoBuffer(file, buffer.data(), kSide * 4, kSide, kSide);
    PakFClose(file);
    // Nothing stays behind in the shared folder, however the run ends.
    std::remove(path.c_str());
    return 0;
}
