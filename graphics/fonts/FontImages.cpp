#include "graphics/fonts/FontImages.h"

#include "graphics/MemoryImage.h"
#include "graphics/codecs/ImageLib.h"

#include <algorithm>
#include <map>
#include <mutex>

namespace Gliv {

namespace {

struct SharedFontImages {
    std::mutex mLock;
    std::map<std::string, std::weak_ptr<MemoryImage>> mImages;
    // Entries of images no font holds any more are dropped when the map
    // reaches this size.
    size_t mPruneAt = 64;
};

SharedFontImages& GetSharedFontImages()
{
    static SharedFontImages images;
    return images;
}

} // namespace

FontImageRef GetSharedFontImage(const std::string& path, bool* isNew, bool lastUse)
{
    if (isNew)
        *isNew = false;
    SharedFontImages& shared = GetSharedFontImages();
    std::lock_guard<std::mutex> guard(shared.mLock);
    auto it = shared.mImages.find(path);
    if (it != shared.mImages.end()) {
        if (std::shared_ptr<MemoryImage> image = it->second.lock())
            return image;
        shared.mImages.erase(it);
    }

    std::unique_ptr<ImageLib::Image> picture = ImageLib::GetImage(path);
    if (!picture || !picture->mBits)
        return nullptr;
    auto image = std::make_shared<MemoryImage>();
    image->SetBits(picture->mBits, picture->mWidth, picture->mHeight, true);
    image->mFilePath = path;
    if (!lastUse)
        image->mFlags |= ImageFlag_NoTriRep;
    if (shared.mImages.size() >= shared.mPruneAt) {
        std::erase_if(shared.mImages, [](const auto& entry) { return entry.second.expired(); });
        shared.mPruneAt = std::max<size_t>(64, 2 * shared.mImages.size());
    }
    shared.mImages[path] = image;
    if (isNew)
        *isNew = true;
    return image;
}

FontImageRef MakeUnownedImageRef(Image* image)
{
    // An empty owner: the pointer is carried, never deleted.
    return FontImageRef(FontImageRef(), image);
}

} // namespace Gliv
