/*
 * Implements the handles through which users refer either to a shared entry or to an unshared
 * memory image. A handle on an entry adds one to its count in Take and gives it up in Release; the
 * entry is not deleted here, the last handle just raises the application's purge flag. An unshared
 * image is deleted with its handle only when that handle owns it. Each assignment gives up the old
 * holding through Release or ReleaseKeeping before it stores new pointers, so the old count is not
 * lost.
 */
#include "graphics/SharedImage.h"

#include "foundation/StrFormat.h"
#include "graphics/DeviceImage.h"
#include "graphics/IGraphicsApp.h"

namespace Gliv {

std::string SharedImage::GetDebugText() const
{
    const std::string image = mImage ? "\"" + mImage->mFilePath + "\"" : std::string("NULL");
    return StrFormat("RefCount(%d):%s", mRefCount.load(), image.c_str());
}

SharedImageRef::SharedImageRef(SharedImage* sharedImage)
{
    Take(sharedImage);
}

SharedImageRef::SharedImageRef(const SharedImageRef& other) : mUnsharedImage(other.mUnsharedImage)
{
    Take(other.mSharedImage);
}

SharedImageRef::SharedImageRef(SharedImageRef&& other) noexcept
    : mSharedImage(other.mSharedImage), mUnsharedImage(other.mUnsharedImage), mOwnsUnshared(other.mOwnsUnshared)
{
    other.mSharedImage = nullptr;
    other.mUnsharedImage = nullptr;
    other.mOwnsUnshared = false;
}

SharedImageRef::~SharedImageRef()
{
    Release();
}

void SharedImageRef::Take(SharedImage* sharedImage)
{
    mSharedImage = sharedImage;
    if (mSharedImage)
        ++mSharedImage->mRefCount;
}

void SharedImageRef::Release()
{
    if (mOwnsUnshared && mUnsharedImage)
        delete mUnsharedImage;
    // Ownership went with the image: whatever is assigned next belongs to the
    // holder until it says otherwise.
    mOwnsUnshared = false;
    mUnsharedImage = nullptr;
    // The decrement and its result are one atomic step, so when several threads drop their
    // references together just one of them sees 0. Without an application nobody can be asked to
    // purge, and the entry is left as it is.
    if (mSharedImage && --mSharedImage->mRefCount == 0 && gGraphicsApp)
        gGraphicsApp->mPurgeSharedImages = true;
    mSharedImage = nullptr;
}

bool SharedImageRef::ReleaseKeeping(const MemoryImage* incoming)
{
    // A copy of this reference hands back the image this one owns: deleting
    // it would leave the reference pointing at freed memory.
    const bool keep = mOwnsUnshared && incoming && incoming == mUnsharedImage;
    if (keep)
        mOwnsUnshared = false;
    Release();
    return keep;
}

SharedImageRef& SharedImageRef::operator=(MemoryImage* image)
{
    const bool keep = ReleaseKeeping(image);
    mUnsharedImage = image;
    mOwnsUnshared = keep;
    return *this;
}

SharedImageRef& SharedImageRef::operator=(SharedImage* sharedImage)
{
    Release();
    Take(sharedImage);
    return *this;
}

SharedImageRef& SharedImageRef::operator=(const SharedImageRef& other)
{
    if (this == &other)
        return *this;
    // Taken before releasing: other may be the last holder of what this refers to.
    SharedImage* const sharedImage = other.mSharedImage;
    MemoryImage* const unsharedImage = other.mUnsharedImage;
    if (sharedImage)
        ++sharedImage->mRefCount;
    const bool keep = ReleaseKeeping(unsharedImage);
    mSharedImage = sharedImage;
    mUnsharedImage = unsharedImage;
    mOwnsUnshared = keep;
    return *this;
}

SharedImageRef& SharedImageRef::operator=(SharedImageRef&& other) noexcept
{
    if (this == &other)
        return *this;
    const bool keep = ReleaseKeeping(other.mUnsharedImage);
    // The count of the entry stays untouched: the reference that other held passes to this handle,
    // which is why other has to be emptied below.
    mSharedImage = other.mSharedImage;
    mUnsharedImage = other.mUnsharedImage;
    // keep covers an image this handle owned while other merely pointed at it; the second term
    // carries over what other owned itself.
    mOwnsUnshared = keep || other.mOwnsUnshared;
    other.mSharedImage = nullptr;
    other.mUnsharedImage = nullptr;
    other.mOwnsUnshared = false;
    return *this;
}

MemoryImage* SharedImageRef::GetMemoryImage() const
{
    if (mUnsharedImage)
        return mUnsharedImage;
    return mSharedImage ? mSharedImage->mImage : nullptr;
}

Image* SharedImageRef::GetImage() const
{
    return GetMemoryImage();
}

DeviceImage* SharedImageRef::GetDeviceImage() const
{
    return mSharedImage ? mSharedImage->mImage : nullptr;
}

std::string SharedImageRef::GetDebugText() const
{
    if (mSharedImage)
        return "Shared:" + mSharedImage->GetDebugText();
    if (mUnsharedImage)
        return "Unshared:\"" + mUnsharedImage->mFilePath + "\"";
    return "NULL";
}

} // namespace Gliv
