#pragma once

// The records the resource manifest declares, one per resource, and the
// counted handle callers hold on them. A record outlives its loaded data: the
// last handle frees the data, never the record.

#include "graphics/Image.h"
#include "graphics/SharedImage.h"

#include <atomic>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Gliv {

class BaseRes;
class DeviceImage;
class Font;
class MemoryImage;
class PIEffect;
class QuilAnim;
class RenderEffectDefinition;
class ResourceManager;

enum ResType : int {
    ResType_Image = 0,
    ResType_Sound = 1,
    ResType_Font = 2,
    ResType_QuilAnim = 3,
    ResType_PIEffect = 4,
    ResType_RenderEffect = 5,
};

// One count on a record; the record's data is freed when the last count goes.
class ResourceRef {
public:
    ResourceRef() = default;
    // Takes a count on the record (null gives an empty handle).
    explicit ResourceRef(BaseRes* res);
    ResourceRef(const ResourceRef& other);
    ResourceRef& operator=(const ResourceRef& other);
    ~ResourceRef();

    void Release();
    bool HasResource() const { return mBaseResP != nullptr; }
    BaseRes* GetBaseRes() const { return mBaseResP; }
    std::string GetId() const;

    Image* GetImage() const;
    MemoryImage* GetMemoryImage() const;
    // The image loaded from a file (not one the program put in place).
    DeviceImage* GetDeviceImage() const;
    SharedImageRef GetSharedImageRef() const;
    // -1 when the handle is empty, of another kind or not loaded.
    int GetSoundId() const;
    Font* GetFont() const;
    QuilAnim* GetQuilAnim() const;
    PIEffect* GetPIEffect() const;
    RenderEffectDefinition* GetRenderEffect() const;

private:
    BaseRes* mBaseResP = nullptr;
};

class BaseRes {
public:
    explicit BaseRes(ResType type) : mType(type) {}
    BaseRes(const BaseRes&) = delete;
    BaseRes& operator=(const BaseRes&) = delete;
    // Leaves loaded data alone: the manager deletes it first.
    virtual ~BaseRes() = default;

    // Frees the loaded data and clears the bound variable.
    virtual void DeleteResource();
    // Pushes the record's options onto data that is already loaded.
    virtual void ApplyConfig();

    // One more count; the caller is a handle or the manager's hold.
    void AddRef() { mRefCount.fetch_add(1, std::memory_order_relaxed); }
    // One count less; frees the data when it was the last. Returns the new count.
    int Deref();

    ResourceManager* mResourceManager = nullptr;
    void* mBoundVariable = nullptr;
    ResourceRef mResourceRef;
    std::atomic<int> mRefCount{0};
    std::atomic<bool> mManagerHold{false};
    int mDefinedGeneration = 0;
    const ResType mType;
    std::string mId;
    std::string mResGroup;
    std::string mPath;
    std::map<std::wstring, std::wstring> mXMLAttributes;
    bool mProgramSupplied = false;
};

class ImageRes : public BaseRes {
public:
    ImageRes() : BaseRes(ResType_Image) {}
    void DeleteResource() override;
    void ApplyConfig() override;
    // Flags word of Image::mFlags that the options give.
    unsigned GetImageFlags() const;

    // The image loaded from a file (not one the program put in place); null otherwise.
    DeviceImage* GetDeviceImage() const;

    SharedImageRef mImage;
    // mImage is the program's own image, given by ReplaceImage.
    bool mImageUnshared = false;
    std::string mAlphaImage;
    std::string mAlphaGridImage;
    std::string mVariant;
    int mX = 0;
    int mY = 0;
    bool mUseAlpha = true;
    bool mUsePalette = true;
    bool mA4R4G4B4 = false;
    bool mA8R8G8B8 = false;
    bool mDither16 = false;
    bool mDDSurface = false;
    bool mPurgeBits = false;
    bool mMinimizeSubdivisions = false;
    bool mCubeMap = false;
    bool mVolumeMap = false;
    bool mNoTriRep = false;
    bool m2DBig = false;
    int mRows = 1;
    int mCols = 1;
    unsigned mAlphaColor = 0xFFFFFF;
    AnimInfo mAnimInfo;
};

class SoundRes : public BaseRes {
public:
    SoundRes() : BaseRes(ResType_Sound) {}
    void DeleteResource() override;
    void ApplyConfig() override;

    int mSoundId = -1;
    // Below 0: none given.
    double mVolume = -1.0;
    // 0: none given.
    int mPan = 0;
};

class FontRes : public BaseRes {
public:
    FontRes() : BaseRes(ResType_Font) {}
    void DeleteResource() override;
    void ApplyConfig() override;

    Font* mFont = nullptr;
    Image* mImage = nullptr;
    std::string mImagePath;
    std::string mTags;
    bool mSysFont = false;
    bool mBold = false;
    bool mItalic = false;
    bool mUnderline = false;
    bool mShadow = false;
    int mSize = 0;
};

// Animations and render-effect definitions are held with the way to delete
// them: whoever hands one over says how (ResourceManager::ReplaceQuilAnim and
// its kin supply the deleter). A null deleter marks a borrowed object.
class QuilAnimRes : public BaseRes {
public:
    QuilAnimRes() : BaseRes(ResType_QuilAnim) {}
    void DeleteResource() override;

    QuilAnim* mQuilAnim = nullptr;
    void (*mQuilAnimDeleter)(QuilAnim*) = nullptr;
};

class PIEffectRes : public BaseRes {
public:
    PIEffectRes() : BaseRes(ResType_PIEffect) {}
    void DeleteResource() override;

    PIEffect* mPIEffect = nullptr;
};

class RenderEffectRes : public BaseRes {
public:
    RenderEffectRes() : BaseRes(ResType_RenderEffect) {}
    void DeleteResource() override;

    RenderEffectDefinition* mRenderEffectDefinition = nullptr;
    void (*mRenderEffectDeleter)(RenderEffectDefinition*) = nullptr;
    std::string mSrcFilePath;
};

// The non-empty tag names of a font's tag list, split at comma, space, CR, LF and tab.
std::vector<std::string> SplitFontTags(const std::string& tags);

} // namespace Gliv
