#pragma once

// The images font layers draw from. Layer images named by file are shared by
// every font that names the same file and live while one of them holds them;
// images a caller hands in directly are referred to without being owned.

#include <memory>
#include <string>

namespace Gliv {

class Image;

using FontImageRef = std::shared_ptr<Image>;

// Loads the image file on first use (through the image codecs and the pak
// layer) and shares it afterwards; a second thread asking for the same file
// waits while the first loads it. *isNew (may be null) tells whether this call
// loaded it. lastUse false marks a freshly loaded image as one that needs no
// triangle representation. Null when the file cannot be read.
FontImageRef GetSharedFontImage(const std::string& path, bool* isNew, bool lastUse);

// Refers to an image that stays the caller's.
FontImageRef MakeUnownedImageRef(Image* image);

} // namespace Gliv
