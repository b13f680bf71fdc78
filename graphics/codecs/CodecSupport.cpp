#include "graphics/codecs/CodecSupport.h"

#include "pak/PakFile.h"

#include <new>

namespace Gliv::ImageLib {

void PakFileCloser::operator()(PFILE* file) const {
    PakFClose(file);
}

PakFileHandle OpenImageFile(const std::string& fileName, int lookupMode) {
    return PakFileHandle(PakFOpen(fileName, "rb", lookupMode));
}

std::unique_ptr<Image> AllocateImage(int width, int height, bool zeroed) {
    if (width < 0 || height < 0)
        return nullptr;
    const int64_t pixels = int64_t{width} * height;
    if (pixels > kMaxPixels)
        return nullptr;
    auto* bits = zeroed ? new (std::nothrow) uint32_t[pixels]() : new (std::nothrow) uint32_t[pixels];
    if (!bits)
        return nullptr;
    auto image = std::make_unique<Image>();
    image->mWidth = width;
    image->mHeight = height;
    image->mBits = bits;
    return image;
}

bool DataCanFill(PFILE* file, int64_t pixels, int64_t pixelsPerByte) {
    const int64_t left = file->GetSize() - PakFTell(file);
    return left > 0 && pixels <= left * pixelsPerByte;
}

} // namespace Gliv::ImageLib
