/*
 * Opens files through the pak layer with automatic closing, allocates pictures, and checks a
 * promised size against the data left.
 */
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
    // Multiplied in 64 bits, since two large int sizes would overflow before the limit is tested.
    const int64_t pixels = int64_t{width} * height;
    if (pixels > kMaxPixels)
        return nullptr;
    // The word after the pixels lets the picture become a memory image's
    // pixels without a copy.
    const int64_t words = pixels + 1;
    auto* bits = zeroed ? new (std::nothrow) uint32_t[words]() : new (std::nothrow) uint32_t[words];
    if (!bits)
        return nullptr;
    auto image = std::make_unique<Image>();
    image->mWidth = width;
    image->mHeight = height;
    image->mBits = bits;
    image->mHasRoomAfterPixels = true;
    return image;
}

bool DataCanFill(PFILE* file, int64_t pixels, int64_t pixelsPerByte) {
    // With 10 bytes left and 8 pixels per byte, 80 pixels pass and 81 do not. At the end of the
    // file the answer is false even for 0 pixels.
    const int64_t left = file->GetSize() - PakFTell(file);
    return left > 0 && pixels <= left * pixelsPerByte;
}

} // namespace Gliv::ImageLib
