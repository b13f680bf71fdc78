#pragma once

// Pieces every reader shares: its open file and its picture allocation.

#include "graphics/codecs/ImageLib.h"

#include <memory>
#include <string>

namespace Gliv::ImageLib {

struct PakFileCloser {
    void operator()(PFILE* file) const;
};
using PakFileHandle = std::unique_ptr<PFILE, PakFileCloser>;

// Through the data-file layer ("rb"); null when the file is found nowhere.
PakFileHandle OpenImageFile(const std::string& fileName, int lookupMode);

// A picture of that size with room for its pixels (zeroed when asked) and
// one word more, or null for a size that is negative or above kMaxPixels.
std::unique_ptr<Image> AllocateImage(int width, int height, bool zeroed);

// Whether the bytes left in the file could decode to that many pixels when a
// byte yields at most pixelsPerByte of them. A header may promise a picture
// its data can never fill; such a picture is refused before it is allocated.
bool DataCanFill(PFILE* file, int64_t pixels, int64_t pixelsPerByte);

} // namespace Gliv::ImageLib
