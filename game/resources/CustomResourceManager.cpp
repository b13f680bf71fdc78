#include "game/resources/CustomResourceManager.h"

#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "graphics/DeviceImage.h"

#include <mutex>

namespace Gliv {

namespace {

// The "path" attribute as the manifest wrote it; empty when there is none.
std::string GetPathAttribute(const BaseRes* res) {
    const auto found = res->mXMLAttributes.find(L"path");
    return found == res->mXMLAttributes.end() ? std::string() : WStringToString(found->second);
}

// "!" in the art folder ("images\!") names an image the program draws into,
// not a file.
bool NamesBlankImage(const ImageRes* res, const std::string& pathAttribute) {
    if (pathAttribute == "!")
        return true;
    const std::string path = StringToLower(res->mPath);
    return path == "images\\!" || path == "images/!";
}

} // namespace

CustomResourceManager::CustomResourceManager(IResourceApp* app) : ResourceManager(app) {}

void CustomResourceManager::RewriteArtPath(BaseRes* res, const char* folder) const {
    const std::string path = GetPathAttribute(res);
    // "!ref:", "!sys:" and "!program" records are the base loader's to read.
    if (path.empty() || path[0] == '!')
        return;
    res->mPath = StrFormat("%s\\%d\\%s", folder, mSourceArtRes, path.c_str());
}

bool CustomResourceManager::DoLoadImage(ImageRes* res) {
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    if (NamesBlankImage(res, GetPathAttribute(res)))
        return LoadBlankImage(res);
    RewriteArtPath(res, "images");
    return ResourceManager::DoLoadImage(res);
}

bool CustomResourceManager::DoLoadFont(FontRes* res) {
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    RewriteArtPath(res, "fonts");
    return ResourceManager::DoLoadFont(res);
}

bool CustomResourceManager::LoadBlankImage(ImageRes* res) {
    auto* image = new DeviceImage();
    // The record owns the image, as it owns one the program hands over.
    res->mImage = image;
    res->mImage.mOwnsUnshared = true;
    res->mImageUnshared = true;
    if (res->mBoundVariable)
        *static_cast<Image**>(res->mBoundVariable) = image;
    ResourceLoadedHook(res);
    return true;
}

} // namespace Gliv
