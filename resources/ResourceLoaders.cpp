// The loaders of the resource manager, one per kind: each fills one record
// from its path and options, under the load lock.

#include "resources/ResourceManager.h"

#include "animation/QuilAnim.h"
#include "audio/SoundManager.h"
#include "foundation/PathUtils.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "graphics/DeviceImage.h"
#include "graphics/RenderEffectDefinition.h"
#include "graphics/codecs/ImageLib.h"
#include "graphics/fonts/FontData.h"
#include "graphics/fonts/ImageFont.h"
#include "graphics/fonts/SysFont.h"
#include "particles/PIEffect.h"
#include "resources/IResourceApp.h"
#include "resources/ResStreamsManager.h"


namespace Gliv {

namespace {

constexpr const char kRefPrefix[] = "!ref:";
// sizeof counts the closing zero, hence the minus one: the prefix is 5 characters long and the
// record's id starts at index 5.
constexpr size_t kRefPrefixLength = sizeof(kRefPrefix) - 1;

bool IsRefPath(const std::string& path) {
    return path.compare(0, kRefPrefixLength, kRefPrefix) == 0;
}

// The bound variable is an untyped pointer, so T has to be the exact type of the variable behind
// it. Callers name T outright, as in Image* for a MemoryImage*, rather than let it be deduced from
// the argument. A record without a variable is passed over.
template <typename T>
void WriteBoundVariable(BaseRes* res, T value) {
    if (res->mBoundVariable)
        *static_cast<T*>(res->mBoundVariable) = value;
}

// Marks a record whose "!ref:" load is under way for the scope.
class RefLoadScope {
public:
    // The destructor takes the record out on whichever return ends the load, so the set holds the
    // chain of references being followed. If A refers to B and B back to A, B's load inside A's
    // finds A in the set and fails instead of recursing without end.
    RefLoadScope(std::set<const BaseRes*>& loads, const BaseRes* res) : mLoads(loads), mRes(res) {
        mLoads.insert(res);
    }
    ~RefLoadScope() { mLoads.erase(mRes); }
    // A copy's destructor would erase the record while the first scope is still running.
    RefLoadScope(const RefLoadScope&) = delete;
    RefLoadScope& operator=(const RefLoadScope&) = delete;

private:
    std::set<const BaseRes*>& mLoads;
    const BaseRes* mRes;
};

// Decodes an image file into a new device image; null when it cannot be read.
std::unique_ptr<ImageLib::Image> ReadAlphaSource(const std::string& path) {
    // A path that leaves the data folder gives the same null as an unreadable file, so the callers
    // report both alike.
    if (!IsConfinedPath(path))
        return nullptr;
    return ImageLib::GetImage(path, true, -1);
}

// The length of "<folder>\\<artRes>\\" at the start of the path, letter case
// ignored and either separator accepted (the manifest's default path joins
// with '/'); 0 when the path does not start so.
size_t ArtFolderPrefixLength(const std::string& path, const char* folder, int artRes) {
    // For folder "images" and artRes 768 the prefix is "images\768\", and the path
    // "Images/768/ui/a" gives 11. The closing separator is part of the prefix, so "images/7680/a"
    // does not match.
    const std::string prefix = StrFormat("%s\\%d\\", folder, artRes);
    if (path.size() < prefix.size())
        return 0;
    for (size_t i = 0; i < prefix.size(); ++i) {
        const char a = path[i];
        const char b = prefix[i];
        if (b == '\\' ? (a != '\\' && a != '/') : ToLowerChar(a) != ToLowerChar(b))
            return 0;
    }
    return prefix.size();
}

} // namespace

std::string ResourceManager::RedirectArtFolder(const std::string& path, const char* folder) const {
    const size_t length = ArtFolderPrefixLength(path, folder, mSourceArtRes);
    if (length == 0)
        return path;
    return StrFormat("%s\\%d\\%s", folder, mArtRes, path.c_str() + length);
}

// DecodeGroupImagesAhead names its files through this method too, so a change here keeps the file
// decoded ahead and the file loaded the same. An m2DBig image stays with the path as written when
// there is no 3D acceleration.
std::string ResourceManager::ImageLoadPath(const ImageRes* res) const {
    if (res->m2DBig && !Is3DAccelerated())
        return res->mPath;
    return RedirectArtFolder(res->mPath, "images");
}

std::string ResourceManager::FontDescriptorPath(const FontRes* res) const {
    // With mArtRes 768 the attribute looked up is "path768". When present it wins over the
    // record's path and is used as written, without the folder redirection.
    auto artPath = res->mXMLAttributes.find(WStrFormat(L"path%d", mArtRes));
    if (artPath != res->mXMLAttributes.end())
        return WStringToString(artPath->second);
    return RedirectArtFolder(res->mPath, "fonts");
}

// Tries the sources from cheapest to dearest: another record's image, an image the application
// already shares, the cache, and last the decoding of the file.
bool ResourceManager::DoLoadImage(ImageRes* res) {
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    const std::string path = ImageLoadPath(res);

    if (IsRefPath(path)) {
        const std::string id = path.substr(kRefPrefixLength);
        // The record enters the set before the test below, so an image that refers to itself also
        // fails there.
        RefLoadScope scope(mRefLoadsInProgress, res);
        BaseRes* target = FindResource(ResType_Image, id);
        if (target && mRefLoadsInProgress.count(target))
            return Fail("Ref Image not found: " + id);
        // The reference is kept in the record, not in a local, because the image taken from the
        // target below is shared with it.
        res->mResourceRef = GetResourceRef(ResType_Image, id);
        auto* referenced = static_cast<ImageRes*>(res->mResourceRef.GetBaseRes());
        if (referenced && referenced->mImage.GetImage()) {
            res->mImage = referenced->mImage;
            res->mImageUnshared = false;
            return true;
        }
        return Fail("Ref Image not found: " + id);
    }

    // The manifest is outside input: its paths stay below the data folder.
    // Images are shared through the application, so none load without one.
    if (!mApp || !IsConfinedPath(path))
        return Fail(StrFormat("Failed to load image: %s", path.c_str()));
    // This colour is a global that the image library reads while decoding, so it is set before the
    // load and put back right after it. A return added between the two assignments would leave
    // this record's colour to later loads.
    ImageLib::gAlphaOnlyColor = static_cast<int>(res->mAlphaColor);
    bool isNew = false;
    // The variant is part of the key: the same file under two variants gives two shared images,
    // which can then carry different alpha.
    SharedImageRef image = mApp->FindSharedImage(path, res->mVariant);
    if (!image.GetImage()) {
        if (DeviceImage* cached = DeviceImage::ReadFromCache(GetFullPath(path), "ResMan"))
            image = mApp->SetSharedImage(path, res->mVariant, cached, nullptr);
        else
            image = mApp->GetSharedImage(path, res->mVariant, &isNew, !res->mNoTriRep);
    }
    ImageLib::gAlphaOnlyColor = 0xFFFFFF;

    // This one test covers a failure of the shared lookup, the cache and the decoding.
    MemoryImage* loaded = image.GetMemoryImage();
    if (!loaded)
        return Fail(StrFormat("Failed to load image: %s", path.c_str()));
    // isNew stays false for an image that was already shared or came from the cache, so alpha and
    // palette are not applied to it a second time.
    if (isNew) {
        // Alpha is merged before the palette is made, because both alpha helpers write the 32-bit
        // pixels directly.
        if (!res->mAlphaImage.empty() && !LoadAlphaImage(res, loaded))
            return false;
        if (!res->mAlphaGridImage.empty() && !LoadAlphaGridImage(res, loaded))
            return false;
        if (res->mUsePalette) {
            // An image that already has a surface is just marked as wanting a palette; otherwise
            // the pixels are palettized at once.
            DeviceImage* device = image.GetDeviceImage();
            if (device && device->mSurface)
                loaded->mWantPalette = true;
            else
                loaded->Palettize();
        }
    }
    // The record is changed only now, so a failed file load leaves its earlier image in place.
    // ApplyConfig comes after the assignment because it works on the record.
    res->mImage = image;
    res->mImageUnshared = false;
    res->ApplyConfig();
    WriteBoundVariable<Image*>(res, loaded);
    ResourceLoadedHook(res);
    return true;
}

// The lowest byte of each source pixel becomes the alpha of the pixel at the same index:
// 0xFF102030 with source 0x00000080 gives 0x80102030. The sizes must be equal, since one count
// runs over both buffers.
bool ResourceManager::LoadAlphaImage(ImageRes* res, MemoryImage* image) {
    std::unique_ptr<ImageLib::Image> alpha = ReadAlphaSource(res->mAlphaImage);
    if (!alpha)
        return Fail(StrFormat("Failed to load image: %s", res->mAlphaImage.c_str()));
    if (alpha->GetWidth() != image->GetWidth() || alpha->GetHeight() != image->GetHeight())
        return Fail(StrFormat("AlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                              res->mAlphaImage.c_str()));
    uint32_t* bits = image->GetBits();
    const uint32_t* source = alpha->GetBits();
    const size_t count = image->GetPixelCount();
    for (size_t i = 0; i < count; ++i)
        bits[i] = (bits[i] & 0x00FFFFFFu) | ((source[i] & 0xFFu) << 24);
    image->BitsChanged();
    return true;
}

// Stamps one cel-sized alpha picture onto each cel of the image, so the grid file has the size of
// a single cel and not of the whole image.
bool ResourceManager::LoadAlphaGridImage(ImageRes* res, MemoryImage* image) {
    std::unique_ptr<ImageLib::Image> grid = ReadAlphaSource(res->mAlphaGridImage);
    if (!grid)
        return Fail(StrFormat("Failed to load image: %s", res->mAlphaGridImage.c_str()));
    // A grid of no cels has no cel size to compare with.
    const int cellWidth = res->mCols > 0 ? image->GetWidth() / res->mCols : -1;
    // Both divisions round down: an image 100 high with 3 rows has cels 33 high, and its bottom
    // line keeps the alpha it had.
    const int cellHeight = res->mRows > 0 ? image->GetHeight() / res->mRows : -1;
    // The -1 of an empty grid matches no real size, so such a record fails here and the loops
    // below have at least one row and column.
    if (grid->GetWidth() != cellWidth || grid->GetHeight() != cellHeight)
        return Fail(StrFormat("GridAlphaImage size mismatch between %s and %s", res->mPath.c_str(),
                              res->mAlphaGridImage.c_str()));
    uint32_t* bits = image->GetBits();
    const uint32_t* source = grid->GetBits();
    const size_t width = static_cast<size_t>(image->GetWidth());
    for (int row = 0; row < res->mRows; ++row) {
        for (int col = 0; col < res->mCols; ++col) {
            for (int y = 0; y < cellHeight; ++y) {
                // In an image 64 wide with cels of 32 by 16, row 1, column 1, y 2 starts at (16 +
                // 2) * 64 + 32 = 1184.
                uint32_t* line = bits + (static_cast<size_t>(row) * cellHeight + y) * width +
                                 static_cast<size_t>(col) * cellWidth;
                const uint32_t* alphaLine = source + static_cast<size_t>(y) * cellWidth;
                for (int x = 0; x < cellWidth; ++x)
                    line[x] = (line[x] & 0x00FFFFFFu) | ((alphaLine[x] & 0xFFu) << 24);
            }
        }
    }
    image->BitsChanged();
    return true;
}

// Chooses among four sources: a system font, a descriptor file, another font record, or an image
// strip with a width file. The system flag is tested first, and an image path outranks a "!ref:"
// path. The image fonts then share the check and the tag setup at the end.
bool ResourceManager::DoLoadFont(FontRes* res) {
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    const std::string path = FontDescriptorPath(res);

    Font* font = nullptr;
    ImageFont* imageFont = nullptr;
    if (res->mSysFont) {
        font = mApp ? new SysFont(mApp->GetFontApp(), path, res->mSize, 0, res->mBold, res->mItalic, res->mUnderline)
                    : new SysFont(path, res->mSize, 0, res->mBold, res->mItalic, res->mUnderline);
    } else if (res->mImagePath.empty() && !IsRefPath(path)) {
        if (!IsConfinedPath(path))
            return Fail(StrFormat("Failed to load font: %s", path.c_str()));
        imageFont = ImageFont::ReadFromCache(GetFullPath(path), "ResMan");
        if (!imageFont) {
            IFontApp* fontApp = mApp ? mApp->GetFontApp() : nullptr;
            // An active package holds the files the font reads in place of
            // the data folder's, which the group's start read.
            ResStreamsManager* streams = mApp ? mApp->GetResStreamsManager() : nullptr;
            // The lookup also gives null for a descriptor that the group's start did not read; the
            // font then opens the file by its path.
            const Buffer* script = streams && streams->IsActive() ? nullptr : FindGroupDescriptor(path);
            imageFont = script ? new ImageFont(fontApp, path, *script) : new ImageFont(fontApp, path);
            imageFont->WriteToCache(GetFullPath(path), "ResMan");
        }
        font = imageFont;
    } else if (res->mImagePath.empty()) {
        const std::string id = path.substr(kRefPrefixLength);
        RefLoadScope scope(mRefLoadsInProgress, res);
        BaseRes* target = FindResource(ResType_Font, id);
        if (target && mRefLoadsInProgress.count(target))
            return Fail("Ref Font not found: " + id);
        res->mResourceRef = GetResourceRef(ResType_Font, id);
        Font* referenced = res->mResourceRef.GetFont();
        if (!referenced)
            return Fail("Ref Font not found: " + id);
        // The record gets a font of its own, so the tags set below do not alter the referenced
        // one. The cast gives null for a font that is not an ImageFont, and the tag setup is then
        // skipped.
        font = referenced->Duplicate();
        imageFont = dynamic_cast<ImageFont*>(font);
    } else {
        // The width file's name comes from the manifest, as the image's does.
        if (!IsConfinedPath(path))
            return Fail(StrFormat("Failed to load font: %s", path.c_str()));
        DeviceImage* strip = mApp && IsConfinedPath(res->mImagePath) ? mApp->GetImage(res->mImagePath, true, true) : nullptr;
        if (!strip)
            return Fail(StrFormat("Failed to load image: %s", res->mImagePath.c_str()));
        // The old strip is freed only once the new one is at hand, so a failed read leaves the
        // record's image valid. The record owns the strip and the font is built on it.
        delete res->mImage;
        res->mImage = strip;
        imageFont = new ImageFont(res->mImage, path);
        font = imageFont;
    }

    if (imageFont) {
        // The constructors report no failure themselves; missing or unloaded font data is the sign
        // of it. The font is not yet in the record, so it is deleted here.
        if (!imageFont->mFontData || !imageFont->mFontData->mLoaded) {
            delete imageFont;
            return Fail(StrFormat("Failed to load font: %s", path.c_str()));
        }
        // A cached or duplicated font can bring tags along. They are dropped so that the record's
        // tags alone remain, and the active list is marked stale because it was built for the old
        // ones.
        imageFont->mTags.clear();
        imageFont->mActiveListValid = false;
        if (!res->mTags.empty()) {
            for (const std::string& tag : SplitFontTags(res->mTags))
                imageFont->AddTag(tag);
            imageFont->Prepare();
        }
    }
    // The record is filled before the bound variable, the configuration and the hook, so all of
    // these meet the finished font.
    res->mFont = font;
    WriteBoundVariable<Font*>(res, font);
    res->ApplyConfig();
    ResourceLoadedHook(res);
    return true;
}

bool ResourceManager::DoLoadSound(SoundRes* res) {
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    if (IsRefPath(res->mPath)) {
        const std::string id = res->mPath.substr(kRefPrefixLength);
        RefLoadScope scope(mRefLoadsInProgress, res);
        BaseRes* target = FindResource(ResType_Sound, id);
        if (target && mRefLoadsInProgress.count(target))
            return Fail("Ref sound not found: " + id);
        res->mResourceRef = GetResourceRef(ResType_Sound, id);
        // Here -1 means that the referenced record has no loaded sound. Otherwise its id is
        // shared, and no new id is used up.
        const int referenced = res->mResourceRef.GetSoundId();
        if (referenced == -1)
            return Fail("Ref sound not found: " + id);
        res->mSoundId = referenced;
        return true;
    }

    SoundManager* sounds = GetSoundManager();
    if (!sounds || !IsConfinedPath(res->mPath))
        return Fail(StrFormat("Failed to load sound: %s", res->mPath.c_str()));
    const int id = sounds->GetFreeSoundId();
    if (id < 0)
        return Fail("Out of free sound ids");
    if (!sounds->LoadSound(static_cast<unsigned>(id), res->mPath))
        return Fail(StrFormat("Failed to load sound: %s", res->mPath.c_str()));
    // Stored only after the sound has loaded, so a failure leaves the record's earlier id.
    res->mSoundId = id;
    WriteBoundVariable<int>(res, id);
    res->ApplyConfig();
    ResourceLoadedHook(res);
    return true;
}

// DecodeGroupImagesAhead lists an animation's images through an object made here as well, so both
// start from the same scale. With mArtRes 768 and a source height of 1200 the scale is 0.64; a
// source height of zero is kept away from the division.
std::unique_ptr<QuilAnim> ResourceManager::NewRecordAnim(const QuilAnimRes* res) const {
    auto anim = std::make_unique<QuilAnim>(0, nullptr);
    // An animation's pictures are read from beside its file, so one under the
    // source height's folder brings pictures of that height: they are drawn
    // scaled with the placements, like the rest of the art made for it.
    if (ArtFolderPrefixLength(res->mPath, "images", mSourceArtRes) != 0 && mSourceArtRes > 0)
        anim->mSceneScale = static_cast<float>(mArtRes) / static_cast<float>(mSourceArtRes);
    return anim;
}

bool ResourceManager::DoLoadQuilAnim(QuilAnimRes* res) {
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    std::unique_ptr<QuilAnim> anim = NewRecordAnim(res);
    // The manifest is outside input: its paths stay below the data folder.
    if (IsConfinedPath(res->mPath))
        anim->LoadFile(res->mPath, false);
    else
        anim->SetError("path outside the data folder");
    // A refused path and a failed load both leave their text in mErrorText and meet in this test;
    // the unique_ptr frees the animation on return.
    if (!anim->mErrorText.empty())
        return Fail("QuilAnim loading error: " + anim->mErrorText + " on file " + res->mPath);
    // Ownership passes to the record here, together with the deleter that can free it.
    res->mQuilAnim = anim.release();
    res->mQuilAnimDeleter = [](QuilAnim* loaded) { delete loaded; };
    WriteBoundVariable<QuilAnim*>(res, res->mQuilAnim);
    return true;
}

bool ResourceManager::DoLoadPIEffect(PIEffectRes* res) {
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    auto* effect = new PIEffect();
    if (IsConfinedPath(res->mPath))
        effect->LoadEffect(res->mPath);
    else
        effect->mError = "path outside the data folder";
    if (!effect->mError.empty()) {
        // The text belongs to the effect, so it is copied before the effect is deleted.
        const std::string error = effect->mError;
        delete effect;
        return Fail("PIEffect loading error: " + error + " on file " + res->mPath);
    }
    res->mPIEffect = effect;
    WriteBoundVariable<PIEffect*>(res, effect);
    return true;
}

bool ResourceManager::DoLoadRenderEffect(RenderEffectRes* res) {
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    auto* definition = new RenderEffectDefinition();
    // The path is tested first, so LoadFromFile is not called for one outside the data folder.
    // Either failure frees the definition before the record has seen it.
    if (!IsConfinedPath(res->mPath) || !definition->LoadFromFile(res->mPath.c_str(), res->mSrcFilePath.c_str())) {
        delete definition;
        return Fail("RenderEffect loading error on file " + res->mPath);
    }
    res->mRenderEffectDefinition = definition;
    res->mRenderEffectDeleter = [](RenderEffectDefinition* d) { delete d; };
    WriteBoundVariable<RenderEffectDefinition*>(res, definition);
    return true;
}

} // namespace Gliv
