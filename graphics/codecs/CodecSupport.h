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

// A picture of that size with room for its pixels (zeroed when asked), or
// null for a size that is negative or above kMaxPixels.
std::unique_ptr<Image> AllocateImage(int width, int height, bool zeroed);

} // namespace Gliv::ImageLib
