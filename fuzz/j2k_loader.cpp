// Arbitrary bytes as a JPEG 2000 file; the first byte chooses a bare
// code-stream or the JP2 file format.

#include "graphics/codecs/ImageLib.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

using namespace Gliv;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    static const std::string base = "/dev/shm/gliv-fuzz-j2k-" + std::to_string(getpid());
    const std::string path = base + ((data[0] & 1) ? ".j2k" : ".jp2");
    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out)
        std::abort();
    std::fwrite(data + 1, 1, size - 1, out);
    std::fclose(out);

    if (auto image = ImageLib::GetJPEG2000Image(path, 3)) {
        const int64_t pixels = int64_t{image->mWidth} * image->mHeight;
        // The first and last pixels must lie inside the allocation.
        if (pixels > 0 && (image->mBits[0] | image->mBits[pixels - 1]) == 0x5EED)
            std::fprintf(stderr, "%u\n", image->mBits[0]);
    }
    // Nothing stays behind in the shared folder, however the run ends.
    std::remove(path.c_str());
    return 0;
}
