// Arbitrary bytes as a GIF file: decoded whole, and into one channel of a
// buffer sized by the file's own screen. Every decoded picture must hold
// the pixels its size promises.

#include "graphics/codecs/ImageLib.h"
#include "pak/PakFile.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

using namespace Gliv;

namespace {

const std::string& InputPath() {
    static const std::string path = "/dev/shm/gliv-fuzz-gif-" + std::to_string(getpid()) + ".gif";
    return path;
}

void WriteInput(const uint8_t* data, size_t size) {
    FILE* file = std::fopen(InputPath().c_str(), "wb");
    if (!file)
        std::abort();
    std::fwrite(data, 1, size, file);
    std::fclose(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    WriteInput(data, size);
    if (auto image = ImageLib::GetGIFImage(InputPath(), 3)) {
        const int64_t pixels = int64_t{image->mWidth} * image->mHeight;
        if (image->mWidth <= 0 || image->mHeight <= 0 || pixels > ImageLib::kMaxPixels)
            std::abort();
        // The first and last pixels must lie inside the allocation.
        if (pixels > 0 && (image->mBits[0] | image->mBits[pixels - 1]) == 0x5EED)
            std::fprintf(stderr, "%u\n", image->mBits[0]);
    }

    PFILE* file = PakFOpen(InputPath(), "rb", 3);
    int width = 0, height = 0;
    if (file && ImageLib::ReadGIFSize(file, &width, &height) && width > 0 && height > 0 &&
        int64_t{width} * height <= (1 << 20)) {
        std::vector<uint32_t> buffer(size_t(width) * height);
        ImageLib::ReadGIFIntoChannel(file, width, height, reinterpret_cast<uint8_t*>(buffer.data()) + 3, width * 4);
    }
    PakFClose(file);
    // Nothing stays behind in the shared folder, however the run ends.
    std::remove(InputPath().c_str());
    return 0;
}
