#pragma once

// The images font layers draw from. Layer images named by file are the
// application's shared images, held while a font holds them; images a caller
// hands in directly are referred to without being owned.

#include "graphics/SharedImage.h"

#include <memory>

namespace Gliv {

class Image;

using FontImageRef = std::shared_ptr<Image>;

// Keeps the application's reference for as long as fonts hold the image; null
// when the reference holds no image.
FontImageRef HoldSharedImage(SharedImageRef reference);

// Refers to an image that stays the caller's.
FontImageRef MakeUnownedImageRef(Image* image);

} // namespace Gliv
