/*
 * Manages the lifetime of loaded resource data through counted handles. A ResourceRef holds one
 * count on a record; when the last count goes, Deref calls the record's DeleteResource, which
 * frees the data but keeps the record itself. A record may also borrow its data through its own
 * mResourceRef, so one release can set off another along a chain. DeleteResource resets the
 * variable bound to the record as well, and ApplyConfig carries manifest options over to data that
 * is already loaded.
 */
#include "resources/ResourceRecords.h"

#include "audio/SoundManager.h"
#include "foundation/CritSect.h"
#include "graphics/DeviceImage.h"
#include "graphics/fonts/ImageFont.h"
#include "particles/PIEffect.h"
#include "resources/IResourceApp.h"
#include "resources/ResourceManager.h"

#include <mutex>

namespace Gliv {

namespace {

// The bound variable is stored without its type, so T must be exactly the type of the variable.
// Callers name it explicitly, which makes a nullptr arrive as, say, Image*.
template <typename T>
void WriteBoundVariable(BaseRes* res, T value) {
    if (res->mBoundVariable)
        *static_cast<T*>(res->mBoundVariable) = value;
}

} // namespace

// --- ResourceRef

ResourceRef::ResourceRef(BaseRes* res) : mBaseResP(res) {
    if (res)
        res->AddRef();
}

ResourceRef::ResourceRef(const ResourceRef& other) : mBaseResP(other.mBaseResP) {
    if (mBaseResP)
        mBaseResP->AddRef();
}

ResourceRef& ResourceRef::operator=(const ResourceRef& other) {
    if (this == &other)
        return *this;
    // The new record is copied and counted before the old one is released. If other is the
    // mResourceRef inside the record held here, Release may free that record's data and empty
    // other; the local pointer and the extra count keep the new record alive.
    BaseRes* res = other.mBaseResP;
    if (res)
        res->AddRef();
    Release();
    mBaseResP = res;
    return *this;
}

ResourceRef::~ResourceRef() {
    Release();
}

void ResourceRef::Release() {
    // Emptied first: freeing the data may come back here through a "!ref:" chain.
    BaseRes* res = mBaseResP;
    mBaseResP = nullptr;
    if (res)
        res->Deref();
}

std::string ResourceRef::GetId() const {
    return mBaseResP ? mBaseResP->mId : std::string();
}

Image* ResourceRef::GetImage() const {
    return GetMemoryImage();
}

// The type check is what makes the cast valid; an empty handle or a record of another kind gives
// null. The other getters follow the same pattern.
MemoryImage* ResourceRef::GetMemoryImage() const {
    if (!mBaseResP || mBaseResP->mType != ResType_Image)
        return nullptr;
    return static_cast<ImageRes*>(mBaseResP)->mImage.GetMemoryImage();
}

// Goes through ImageRes::GetDeviceImage, so an unshared image gives null here although
// GetMemoryImage may still return it.
DeviceImage* ResourceRef::GetDeviceImage() const {
    if (!mBaseResP || mBaseResP->mType != ResType_Image)
        return nullptr;
    return static_cast<ImageRes*>(mBaseResP)->GetDeviceImage();
}

SharedImageRef ResourceRef::GetSharedImageRef() const {
    if (!mBaseResP || mBaseResP->mType != ResType_Image)
        return {};
    return static_cast<ImageRes*>(mBaseResP)->mImage;
}

int ResourceRef::GetSoundId() const {
    // -1 stands for no sound, the same value SoundRes::DeleteResource leaves behind; 0 is a usable
    // id.
    if (!mBaseResP || mBaseResP->mType != ResType_Sound)
        return -1;
    return static_cast<SoundRes*>(mBaseResP)->mSoundId;
}

Font* ResourceRef::GetFont() const {
    if (!mBaseResP || mBaseResP->mType != ResType_Font)
        return nullptr;
    return static_cast<FontRes*>(mBaseResP)->mFont;
}

QuilAnim* ResourceRef::GetQuilAnim() const {
    if (!mBaseResP || mBaseResP->mType != ResType_QuilAnim)
        return nullptr;
    return static_cast<QuilAnimRes*>(mBaseResP)->mQuilAnim;
}

PIEffect* ResourceRef::GetPIEffect() const {
    if (!mBaseResP || mBaseResP->mType != ResType_PIEffect)
        return nullptr;
    return static_cast<PIEffectRes*>(mBaseResP)->mPIEffect;
}

RenderEffectDefinition* ResourceRef::GetRenderEffect() const {
    if (!mBaseResP || mBaseResP->mType != ResType_RenderEffect)
        return nullptr;
    return static_cast<RenderEffectRes*>(mBaseResP)->mRenderEffectDefinition;
}

// --- BaseRes

void BaseRes::DeleteResource() {}
void BaseRes::ApplyConfig() {}

int BaseRes::Deref() {
    // Under the load lock so that a load of the same record on another thread
    // sees either the data or none, never a half-freed record.
    std::unique_lock<std::recursive_mutex> lock;
    // The mutex has to be recursive: DeleteResource may release a borrowed record, whose Deref
    // takes the same lock again on this thread. A record without a manager is counted down without
    // a lock.
    if (mResourceManager)
        lock = std::unique_lock<std::recursive_mutex>(mResourceManager->mLoadLock);
    // fetch_sub returns the count before the subtraction, so 1 is taken off again to get the new
    // one. Only the call that reaches 0 frees the data.
    const int count = mRefCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0)
        DeleteResource();
    return count;
}

// --- ImageRes

void ImageRes::DeleteResource() {
    mResourceRef.Release();
    // The bound variable is cleared before the image is let go, so it does not point at a released
    // image.
    WriteBoundVariable<Image*>(this, nullptr);
    mImage.Release();
    mImageUnshared = false;
}

DeviceImage* ImageRes::GetDeviceImage() const {
    return mImageUnshared ? nullptr : mImage.GetDeviceImage();
}

unsigned ImageRes::GetImageFlags() const {
    unsigned flags = mNoTriRep ? static_cast<unsigned>(ImageFlag_NoTriRep) : 0u;
    if (mA4R4G4B4)
        flags |= ImageFlag_A4R4G4B4;
    if (mA8R8G8B8)
        flags |= ImageFlag_A8R8G8B8;
    if (mMinimizeSubdivisions)
        flags |= ImageFlag_MinSubdivide;
    // Cube map wins when both are set, the same order of precedence as in ParseImageOptions.
    if (mCubeMap)
        flags |= ImageFlag_CubeMap;
    else if (mVolumeMap)
        flags |= ImageFlag_VolumeMap;
    return flags;
}

// Copies the options to the loaded image. Nothing happens without a device image, or when the
// image is borrowed: its options then belong to the record it came from.
void ImageRes::ApplyConfig() {
    DeviceImage* image = GetDeviceImage();
    if (mResourceRef.HasResource() || !image)
        return;
    image->mFlags = GetImageFlags();
    image->mNumRows = mRows;
    image->mNumCols = mCols;
    if (mDither16)
        image->mDither16 = true;
    // The image gets its own copy, so later changes to the record's animation reach it only
    // through another ApplyConfig.
    if (mAnimInfo.mAnimType != AnimType_None)
        image->mAnimInfo = std::make_unique<AnimInfo>(mAnimInfo);
    image->CommitBits();
    image->mWantPurge = mPurgeBits;
    if (mDDSurface) {
        image->CommitBits();
        // Only an image without translucency becomes a surface, and it is then purged even if
        // mPurgeBits is off. That is why the purge test comes after this block.
        if (!image->mHasTranslucency) {
            image->mWantDDSurface = true;
            image->mWantPurge = true;
        }
    }
    if (image->mWantPurge) {
        IResourceApp* app = mResourceManager ? mResourceManager->mApp : nullptr;
        if (app) {
            // The purge runs under the application's image set lock when there is an application
            // to ask for it.
            AutoCrit lock(app->GetImageSetLock());
            image->PurgeBits();
        } else {
            image->PurgeBits();
        }
    }
}

// --- SoundRes

void SoundRes::DeleteResource() {
    // Must be read before Release empties the reference. A borrowed sound id belongs to the other
    // record and is only forgotten here, not released.
    const bool borrowed = mResourceRef.HasResource();
    mResourceRef.Release();
    if (!borrowed && mSoundId >= 0) {
        if (SoundManager* sounds = mResourceManager ? mResourceManager->GetSoundManager() : nullptr)
            sounds->ReleaseSound(static_cast<unsigned>(mSoundId));
    }
    mSoundId = -1;
    WriteBoundVariable<int>(this, -1);
}

void SoundRes::ApplyConfig() {
    if (mSoundId == -1 || mResourceRef.HasResource())
        return;
    SoundManager* sounds = mResourceManager ? mResourceManager->GetSoundManager() : nullptr;
    if (!sounds)
        return;
    // A negative volume means none was given, and a pan of 0 is likewise not passed on; the sound
    // manager then keeps its own values.
    if (mVolume >= 0)
        sounds->SetBaseVolume(static_cast<unsigned>(mSoundId), mVolume);
    if (mPan != 0)
        sounds->SetBasePan(static_cast<unsigned>(mSoundId), mPan);
}

// --- FontRes

void FontRes::DeleteResource() {
    // Unlike a sound or particle effect, the font and its image are deleted whether or not a
    // reference was held, so both must belong to this record.
    mResourceRef.Release();
    delete mFont;
    mFont = nullptr;
    delete mImage;
    mImage = nullptr;
    WriteBoundVariable<Font*>(this, nullptr);
}

void FontRes::ApplyConfig() {
    if (!mFont || mSysFont || mTags.empty())
        return;
    // Only image fonts take tags; other fonts are left as they are. Prepare runs once, after the
    // last tag has been added.
    auto* font = dynamic_cast<ImageFont*>(mFont);
    if (!font)
        return;
    for (const std::string& tag : SplitFontTags(mTags))
        font->AddTag(tag);
    font->Prepare();
}

// Splits at commas and white space, dropping empty pieces. In "bold, big" the comma at 4 ends
// "bold", the space at 5 gives an empty piece that is skipped, and "big" runs to the end.
std::vector<std::string> SplitFontTags(const std::string& tags) {
    std::vector<std::string> result;
    std::string::size_type start = 0;
    while (start < tags.size()) {
        std::string::size_type end = tags.find_first_of(", \r\n\t", start);
        if (end == std::string::npos)
            end = tags.size();
        if (end > start)
            result.push_back(tags.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

// --- Animations, particle effects, render effects

void QuilAnimRes::DeleteResource() {
    mResourceRef.Release();
    // The object is freed only through the deleter stored with it; without one the pointer is
    // merely dropped. RenderEffectRes works the same way.
    if (mQuilAnimDeleter && mQuilAnim)
        mQuilAnimDeleter(mQuilAnim);
    mQuilAnim = nullptr;
    mQuilAnimDeleter = nullptr;
    WriteBoundVariable<QuilAnim*>(this, nullptr);
}

void PIEffectRes::DeleteResource() {
    // As with sounds, ownership is noted before Release: a borrowed effect is left to the record
    // that owns it.
    const bool borrowed = mResourceRef.HasResource();
    mResourceRef.Release();
    if (!borrowed)
        delete mPIEffect;
    mPIEffect = nullptr;
    WriteBoundVariable<PIEffect*>(this, nullptr);
}

void RenderEffectRes::DeleteResource() {
    mResourceRef.Release();
    if (mRenderEffectDeleter && mRenderEffectDefinition)
        mRenderEffectDeleter(mRenderEffectDefinition);
    mRenderEffectDefinition = nullptr;
    mRenderEffectDeleter = nullptr;
    WriteBoundVariable<RenderEffectDefinition*>(this, nullptr);
}

} // namespace Gliv
