#include "graphics/fonts/FontImages.h"

#include "graphics/Image.h"

#include <utility>

namespace Gliv {

FontImageRef HoldSharedImage(SharedImageRef reference)
{
    Image* image = reference.GetImage();
    if (!image)
        return nullptr;
    // The last font to let go of the image releases the reference, and the
    // application purges the image once nobody else refers to it.
    auto holder = std::make_shared<SharedImageRef>(std::move(reference));
    return FontImageRef(holder, image);
}

FontImageRef MakeUnownedImageRef(Image* image)
{
    // An empty owner: the pointer is carried, never deleted.
    return FontImageRef(FontImageRef(), image);
}

} // namespace Gliv
