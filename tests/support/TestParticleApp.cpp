/*
 * Serves images to particle code from memory. A request is logged, looked up among the images
 * already shared, and otherwise answered with a new empty image or a copy of a file placed by
 * AddImage. mImages owns them all, so the raw pointers in both maps stay good while the app lives.
 * AddImage takes no lock, so place files before other threads ask for images.
 */
#include "support/TestParticleApp.h"

#include "foundation/StringUtils.h"
#include "graphics/MemoryImage.h"

#include <algorithm>

namespace Gliv::Testing {

TestParticleApp::TestParticleApp()
{
    gParticleApp = this;
}

TestParticleApp::~TestParticleApp()
{
    // Cleared rather than set back to an earlier app, so only one may exist at a time.
    gParticleApp = nullptr;
}

SharedImageRef TestParticleApp::GetSharedImage(const std::string& name, const std::string& variant, bool* created,
                                               bool /*allowTriReps*/)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    // Logged before the lookup and as spelled by the caller, so repeats and misses show up too.
    mImageRequests.push_back(name + (variant.empty() ? "" : "|" + variant));
    // The bar is there even without a variant: "Art\Dot" alone becomes "art/dot|".
    const std::string key = NormalisePath(name) + "|" + variant;
    SharedImageRef result;
    if (auto found = mShared.find(key); found != mShared.end()) {
        if (created)
            *created = false;
        result = found->second;
        return result;
    }
    MemoryImage* image = nullptr;
    if (!name.empty() && name[0] == '!') {
        mImages.push_back(std::make_unique<MemoryImage>(nullptr));
        image = mImages.back().get();
    } else if (auto file = mImageFiles.find(NormalisePath(name)); file != mImageFiles.end()) {
        // Every variant is a copy of its own.
        mImages.push_back(std::make_unique<MemoryImage>(nullptr));
        image = mImages.back().get();
        image->SetBits(file->second->GetBits(), file->second->mWidth, file->second->mHeight, true);
    }
    if (image)
        mShared[key] = image;
    // A miss reports false and leaves no entry, so a file added later can still be found.
    if (created)
        *created = image != nullptr;
    result = image;
    return result;
}

MemoryImage* TestParticleApp::AddImage(const std::string& path, int width, int height, std::uint32_t argb)
{
    mImages.push_back(std::make_unique<MemoryImage>(nullptr));
    MemoryImage* image = mImages.back().get();
    image->Create(width, height);
    std::fill_n(image->GetBits(), static_cast<size_t>(width) * static_cast<size_t>(height), argb);
    // The pixels were written straight into the buffer, so the image has to be told.
    image->BitsChanged();
    mImageFiles[NormalisePath(path)] = image;
    return image;
}

bool TestParticleApp::IsLive(PIEffect* effect)
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mLiveEffects.count(effect) != 0;
}

size_t TestParticleApp::GetLiveCount()
{
    std::lock_guard<std::recursive_mutex> lock(mLock);
    return mLiveEffects.size();
}

std::string TestParticleApp::NormalisePath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return StringToLower(path);
}

} // namespace Gliv::Testing
