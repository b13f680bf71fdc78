/*
 * Drives the life of resource records: groups are walked and loaded, records are looked up by id,
 * counted, replaced and released. StartLoadResources points a cursor at a group's list,
 * LoadNextResource moves it on and hands records to DoLoadResource, which picks the loader for the
 * record's kind, and LoadResources runs both to the end. The manager keeps at most one count of
 * its own on a record, through TakeHold and DropHold, beside those of the references it gives out.
 * Loading runs under mLoadLock, while the error text, the cursor and the set of loaded groups are
 * guarded by mStateLock. The first error stays until the next StartLoadResources and stops the
 * group walk.
 */
#include "resources/ResourceManager.h"

#include "foundation/PerfProfiler.h"
#include "foundation/StrFormat.h"
#include "foundation/StringUtils.h"
#include "foundation/XMLParser.h"
#include "graphics/DeviceImage.h"
#include "resources/IResourceApp.h"
#include "resources/ResStreamsManager.h"

#include <algorithm>
#include <strings.h>

namespace Gliv {

namespace {

// Built on first use, as is the registry below, so a registration made during static
// initialization finds both ready whatever the order of the source files.
std::mutex& GeneratorRegistryLock() {
    static std::mutex lock;
    return lock;
}

std::map<std::string, GeneratorInfo>& GeneratorRegistry() {
    static std::map<std::string, GeneratorInfo> registry;
    return registry;
}

template <typename T>
void WriteBoundVariable(BaseRes* res, T value) {
    // The variable's type is not kept with its address, so T must be the type the variable was
    // declared with: int for a sound, Image* for an image. Another T would write through the wrong
    // pointer type.
    if (res->mBoundVariable)
        *static_cast<T*>(res->mBoundVariable) = value;
}

// Ends the profiler section also when the loader throws.
class ProfileSection {
public:
    explicit ProfileSection(const char* name) : mName(name) { PerfProfiler::BeginSection(name); }
    ~ProfileSection() { PerfProfiler::EndSection(mName); }
    ProfileSection(const ProfileSection&) = delete;
    ProfileSection& operator=(const ProfileSection&) = delete;

private:
    // The pointer is kept, not the text, so the name must outlive the section; string literals do.
    const char* mName;
};

} // namespace

bool ResGroupNameLess::operator()(const std::string& a, const std::string& b) const {
    // Names that differ only in case count as equal, so "Menu" and "MENU" share one entry in the
    // containers ordered by this. The order must stay the same for both the set of loaded groups
    // and the group map.
    return strcasecmp(a.c_str(), b.c_str()) < 0;
}

// A second registration under the same path replaces the first. Only the stored key has its
// separators changed: "data\a.xml" is kept as "data/a.xml" and is found again by the form with
// slashes.
void RegisterGeneratorInfo(const std::string& manifestPath, const GeneratorInfo& info) {
    std::string key = manifestPath;
    std::replace(key.begin(), key.end(), '\\', '/');
    std::lock_guard<std::mutex> lock(GeneratorRegistryLock());
    GeneratorRegistry()[key] = info;
}

void RegisterGeneratorInfo(const std::string& manifestPath, const std::string& generator, const std::string& text,
                           int value) {
    GeneratorInfo info;
    info.mGenerator = generator;
    info.mFormatVersion = 2;
    info.mValue = value;
    info.mText = text;
    RegisterGeneratorInfo(manifestPath, info);
}

// The entry is copied out under the lock, so the caller's copy does not change with later
// registrations. When nothing is found, *info is left untouched.
bool FindGeneratorInfo(const std::string& manifestPath, GeneratorInfo* info) {
    std::lock_guard<std::mutex> lock(GeneratorRegistryLock());
    auto it = GeneratorRegistry().find(manifestPath);
    if (it == GeneratorRegistry().end())
        return false;
    *info = it->second;
    return true;
}

ResourceManager::ResourceManager(IResourceApp* app) : mApp(app) {}

// Releases the data of a whole map before deleting its records, without consulting mRefCount. The
// kinds are walked by number, so a new kind must lie between ResType_Image and
// ResType_RenderEffect to be covered by this and the other loops of the same form.
ResourceManager::~ResourceManager() {
    for (int type = ResType_Image; type <= ResType_RenderEffect; ++type) {
        ResMap& map = GetMap(static_cast<ResType>(type));
        for (auto& [id, res] : map)
            res->DeleteResource();
        DeleteMap(map);
    }
    delete mXMLParser;
}

// The map owns its records through plain pointers. The group lists, mPathMap and mBoundVariableMap
// point to the same records and are not touched here, so a caller that goes on using the manager
// has to clear those as well.
void ResourceManager::DeleteMap(ResMap& map) {
    for (auto& [id, res] : map)
        delete res;
    map.clear();
}

// The manager can exist without an application: there is then no sound manager, and
// Is3DAccelerated answers false.
SoundManager* ResourceManager::GetSoundManager() const {
    return mApp ? mApp->GetSoundManager() : nullptr;
}

bool ResourceManager::Is3DAccelerated() const {
    return mApp && mApp->Is3DAccelerated();
}

// --- Errors

bool ResourceManager::Fail(const std::string& message) {
    std::lock_guard<std::recursive_mutex> lock(mStateLock);
    if (mHasFailed)
        return false;
    mHasFailed = true;
    mError = message;
    if (mXMLParser) {
        const int line = mXMLParser->GetCurrentLineNum();
        if (line > 0)
            mError += " on Line " + std::to_string(line);
        const std::string fileName = mXMLParser->GetFileName();
        if (!fileName.empty())
            mError += " in File '" + fileName + "'";
    }
    return false;
}

std::string ResourceManager::GetErrorText() {
    std::lock_guard<std::recursive_mutex> lock(mStateLock);
    return mError;
}

bool ResourceManager::HadError() {
    std::lock_guard<std::recursive_mutex> lock(mStateLock);
    return mHasFailed;
}

// Lets the throwing getters return null, or -1 for a sound, when a program-supplied record has not
// been given its data yet.
void ResourceManager::SetAllowMissingProgramData(bool allow) {
    mAllowMissingProgramData = allow;
}

// --- Holds and counts

void ResourceManager::TakeHold(BaseRes* res) {
    // The exchange tests and sets the flag in one step, so two threads cannot both add the
    // manager's count. Loading the same id three times still adds one count, and a single DropHold
    // takes it back.
    if (!res->mManagerHold.exchange(true))
        res->AddRef();
}

// Does nothing when the manager has no hold, so releasing a group twice cannot take away a count
// that belongs to somebody's reference.
void ResourceManager::DropHold(BaseRes* res) {
    if (res->mManagerHold.exchange(false))
        res->Deref();
}

// Leaves mManagerHold as it is, so this gives back a count the caller owns. The manager's own
// count goes through DropHold; dropping it here would leave the flag claiming a count that is
// gone.
int ResourceManager::Deref(BaseRes* res) {
    return res->Deref();
}

// --- Group loading

void ResourceManager::StartLoadResources(const std::string& group) {
    // Copied under the state lock so that decoding ahead, which reads files, runs without holding
    // it.
    std::vector<BaseRes*> records;
    {
        std::lock_guard<std::recursive_mutex> lock(mStateLock);
        // A new group starts with a clean error state. Without this, an earlier failure would make
        // LoadNextResource stop at once.
        mError.clear();
        mHasFailed = false;
        mCurResGroup = group;
        // An unknown name gets a new empty list here, so loading it finishes at once and reports
        // success unless an error is recorded meanwhile. Map nodes do not move, so the pointer
        // stays good when other groups are added.
        mCurResGroupList = &mResGroupMap[group];
        mCurResGroupItr = mCurResGroupList->begin();
        mLoadCursorValid = true;
        records.assign(mCurResGroupList->begin(), mCurResGroupList->end());
    }
    if (mApp) {
        // Images left over from a group that was not loaded to its end are let go before the new
        // group's are named.
        mApp->DropImagesDecodedAhead();
        DecodeGroupImagesAhead(records);
    }
}

// Sends the record to its kind's loader without checking the count or taking a hold; both are up
// to the caller, as is holding mLoadLock.
bool ResourceManager::DoLoadResource(BaseRes* res, bool* fromProgram) {
    if (fromProgram)
        *fromProgram = false;
    // There is no file to load for such a record: the data arrives through a Replace call. It
    // counts as success, and fromProgram lets the caller tell it from a real load.
    if (res->mProgramSupplied) {
        if (fromProgram)
            *fromProgram = true;
        return true;
    }
    switch (res->mType) {
        case ResType_Image: {
            ProfileSection section("ResourceManager::DoLoadResource(ResType_Image)");
            return DoLoadImage(static_cast<ImageRes*>(res));
        }
        case ResType_Sound: {
            ProfileSection section("ResourceManager::DoLoadResource(ResType_Sound)");
            return DoLoadSound(static_cast<SoundRes*>(res));
        }
        case ResType_Font: {
            ProfileSection section("ResourceManager::DoLoadResource(ResType_Font)");
            return DoLoadFont(static_cast<FontRes*>(res));
        }
        case ResType_QuilAnim: {
            ProfileSection section("ResourceManager::DoLoadResource(ResType_QuilAnim)");
            return DoLoadQuilAnim(static_cast<QuilAnimRes*>(res));
        }
        case ResType_PIEffect: {
            ProfileSection section("ResourceManager::DoLoadResource(ResType_PIEffect)");
            return DoLoadPIEffect(static_cast<PIEffectRes*>(res));
        }
        case ResType_RenderEffect: {
            ProfileSection section("ResourceManager::DoLoadResource(ResType_RenderEffect)");
            return DoLoadRenderEffect(static_cast<RenderEffectRes*>(res));
        }
    }
    return false;
}

// Each call goes on until one record has been through its loader or the group ends. False can mean
// the end, a recorded error or a loader that failed, so LoadResources looks at mHasFailed
// afterwards.
bool ResourceManager::LoadNextResource() {
    for (;;) {
        BaseRes* res = nullptr;
        {
            std::lock_guard<std::recursive_mutex> lock(mStateLock);
            // The state lock is let go before the load lock is taken. A loader that calls Fail
            // takes the state lock while the load lock is held, so nesting them the other way
            // round here could deadlock two threads. The cursor moves on before the load, so a
            // failed record is not handed out again by the next call.
            if (!mHasFailed && mLoadCursorValid && mCurResGroupItr != mCurResGroupList->end()) {
                res = *mCurResGroupItr;
                ++mCurResGroupItr;
            }
        }
        if (!res) {
            // What was decoded for records never reached is let go.
            if (mApp)
                mApp->DropImagesDecodedAhead();
            std::lock_guard<std::recursive_mutex> load(mLoadLock);
            // The descriptors were kept only for this group's fonts, and they are guarded by the
            // load lock, not by the state lock.
            mGroupDescriptors.clear();
            return false;
        }
        // The count is tested and the record loaded under the load lock, so a
        // reference taken on the other thread meanwhile cannot load it twice.
        std::lock_guard<std::recursive_mutex> load(mLoadLock);
        // A count means somebody has already had the record loaded, so the manager only adds its
        // own hold and goes on to the next one.
        if (res->mRefCount != 0) {
            TakeHold(res);
            continue;
        }
        bool fromProgram = false;
        const bool loaded = DoLoadResource(res, &fromProgram);
        // Taken for program-supplied records too, so releasing the group treats them like the
        // rest.
        TakeHold(res);
        // Program-supplied records do not end the call, so a true result stands for one load. A
        // group of three file records and two program-supplied ones, none counted before, gives
        // true three times and then false.
        if (!fromProgram)
            return loaded;
    }
}

void ResourceManager::ResourceLoadedHook(BaseRes*) {}

bool ResourceManager::LoadResources(const std::string& group) {
    // An active streams manager is made to bring the group in first, before the walk below starts
    // loading its records.
    ResStreamsManager* streams = mApp ? mApp->GetResStreamsManager() : nullptr;
    if (streams && streams->IsActive())
        streams->ForceLoadGroupByName(group);
    StartLoadResources(group);
    while (LoadNextResource()) {
    }
    std::lock_guard<std::recursive_mutex> lock(mStateLock);
    // The group is marked as loaded only when no error was recorded on the way; otherwise
    // GetErrorText tells the first one.
    if (mHasFailed)
        return false;
    mLoadedGroups.insert(group);
    return true;
}

// Records stay in the map and can be loaded again. Data that a reference still counts also stays,
// since only the manager's own count is given up.
void ResourceManager::DeleteResources(ResMap& map, const std::string& group) {
    for (auto& [id, res] : map) {
        if (group.empty() || res->mResGroup == group)
            DropHold(res);
    }
}

void ResourceManager::DeleteResources(const std::string& group) {
    for (int type = ResType_Image; type <= ResType_RenderEffect; ++type)
        DeleteResources(GetMap(static_cast<ResType>(type)), group);
    std::lock_guard<std::recursive_mutex> lock(mStateLock);
    mLoadedGroups.erase(group);
}

bool ResourceManager::IsGroupLoaded(const std::string& group) {
    std::lock_guard<std::recursive_mutex> lock(mStateLock);
    return mLoadedGroups.count(group) != 0;
}

int ResourceManager::CountGroupInMap(const ResMap& map, const std::string& group) {
    if (group.empty())
        return static_cast<int>(map.size());
    int count = 0;
    for (const auto& [id, res] : map) {
        // Program-supplied records are no step of their own in LoadNextResource either, so the
        // count can serve as the total for a progress display.
        if (res->mResGroup == group && !res->mProgramSupplied)
            ++count;
    }
    return count;
}

int ResourceManager::GetNumResources(const std::string& group) {
    int count = 0;
    for (int type = ResType_Image; type <= ResType_RenderEffect; ++type)
        count += CountGroupInMap(GetMap(static_cast<ResType>(type)), group);
    return count;
}

int ResourceManager::GetNumImages(const std::string& group) {
    return CountGroupInMap(mImageMap, group);
}

int ResourceManager::GetNumFonts(const std::string& group) {
    return CountGroupInMap(mFontMap, group);
}

int ResourceManager::GetNumSounds(const std::string& group) {
    return CountGroupInMap(mSoundMap, group);
}

// --- Lookup and loading by id

SharedImageRef ResourceManager::LoadImage(const std::string& id) {
    // Held over both the test and the load, so two threads asking for the same id do not load it
    // twice. The other Load calls by id work the same way.
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    auto* res = static_cast<ImageRes*>(FindResource(ResType_Image, id));
    if (!res)
        return {};
    TakeHold(res);
    // Data already there is returned as it is. A program-supplied record is not sent to the
    // loader, so before its data is there the result is empty.
    if (res->GetDeviceImage() || (!res->mProgramSupplied && DoLoadImage(res)))
        return res->mImage;
    return {};
}

int ResourceManager::LoadSound(const std::string& id) {
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    auto* res = static_cast<SoundRes*>(FindResource(ResType_Sound, id));
    if (!res)
        return -1;
    TakeHold(res);
    // The mark for no sound is -1, so an id of 0 counts as loaded.
    if (res->mSoundId != -1)
        return res->mSoundId;
    if (!res->mProgramSupplied && DoLoadSound(res))
        return res->mSoundId;
    return -1;
}

Font* ResourceManager::LoadFont(const std::string& id) {
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    auto* res = static_cast<FontRes*>(FindResource(ResType_Font, id));
    if (!res)
        return nullptr;
    // The returned pointer stays the record's property. This hold keeps the font loaded after the
    // call; the caller must not delete it.
    TakeHold(res);
    if (res->mFont || (!res->mProgramSupplied && DoLoadFont(res)))
        return res->mFont;
    return nullptr;
}

QuilAnim* ResourceManager::LoadQuilAnim(const std::string& id) {
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    auto* res = static_cast<QuilAnimRes*>(FindResource(ResType_QuilAnim, id));
    if (!res)
        return nullptr;
    TakeHold(res);
    if (res->mQuilAnim || (!res->mProgramSupplied && DoLoadQuilAnim(res)))
        return res->mQuilAnim;
    return nullptr;
}

PIEffect* ResourceManager::LoadPIEffect(const std::string& id) {
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    auto* res = static_cast<PIEffectRes*>(FindResource(ResType_PIEffect, id));
    if (!res)
        return nullptr;
    TakeHold(res);
    if (res->mPIEffect || (!res->mProgramSupplied && DoLoadPIEffect(res)))
        return res->mPIEffect;
    return nullptr;
}

RenderEffectDefinition* ResourceManager::LoadRenderEffect(const std::string& id) {
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    auto* res = static_cast<RenderEffectRes*>(FindResource(ResType_RenderEffect, id));
    if (!res)
        return nullptr;
    TakeHold(res);
    if (res->mRenderEffectDefinition || (!res->mProgramSupplied && DoLoadRenderEffect(res)))
        return res->mRenderEffectDefinition;
    return nullptr;
}

// Unlike the Load calls, the plain getters neither load nor take a hold: a known record without
// data gives the same empty result as an unknown id. A caller that needs the data to stay should
// use the Ref functions.
SharedImageRef ResourceManager::GetImage(const std::string& id) {
    auto* res = static_cast<ImageRes*>(FindResource(ResType_Image, id));
    return res ? res->mImage : SharedImageRef();
}

Font* ResourceManager::GetFont(const std::string& id) {
    auto* res = static_cast<FontRes*>(FindResource(ResType_Font, id));
    return res ? res->mFont : nullptr;
}

QuilAnim* ResourceManager::GetQuilAnim(const std::string& id) {
    auto* res = static_cast<QuilAnimRes*>(FindResource(ResType_QuilAnim, id));
    return res ? res->mQuilAnim : nullptr;
}

PIEffect* ResourceManager::GetPIEffect(const std::string& id) {
    auto* res = static_cast<PIEffectRes*>(FindResource(ResType_PIEffect, id));
    return res ? res->mPIEffect : nullptr;
}

RenderEffectDefinition* ResourceManager::GetRenderEffect(const std::string& id) {
    auto* res = static_cast<RenderEffectRes*>(FindResource(ResType_RenderEffect, id));
    return res ? res->mRenderEffectDefinition : nullptr;
}

int ResourceManager::GetLoadedSoundId(const std::string& id) {
    auto* res = static_cast<SoundRes*>(FindResource(ResType_Sound, id));
    return res ? res->mSoundId : -1;
}

std::pair<int, int> ResourceManager::GetImageOffset(const std::string& id) {
    auto* res = static_cast<ImageRes*>(FindResource(ResType_Image, id));
    return res ? std::make_pair(res->mX, res->mY) : std::make_pair(0, 0);
}

const std::map<std::wstring, std::wstring>& ResourceManager::GetImageAttributes(const std::string& id) {
    // The result is a reference, so the empty map must outlive the call. For a known id the
    // reference leads into the record itself and is good only as long as that record.
    static const std::map<std::wstring, std::wstring> kNone;
    BaseRes* res = FindResource(ResType_Image, id);
    return res ? res->mXMLAttributes : kNone;
}

// The caller gives no kind, so the maps are asked in turn; ids are unique only within one map.
// Nothing is loaded or counted by asking.
bool ResourceManager::IsResourceLoaded(const std::string& id) {
    if (auto* image = static_cast<ImageRes*>(FindResource(ResType_Image, id)); image && image->GetDeviceImage())
        return true;
    if (auto* font = static_cast<FontRes*>(FindResource(ResType_Font, id)); font && font->mFont)
        return true;
    if (auto* sound = static_cast<SoundRes*>(FindResource(ResType_Sound, id)))
        return sound->mSoundId != -1;
    if (auto* anim = static_cast<QuilAnimRes*>(FindResource(ResType_QuilAnim, id)); anim && anim->mQuilAnim)
        return true;
    if (auto* effect = static_cast<PIEffectRes*>(FindResource(ResType_PIEffect, id)); effect && effect->mPIEffect)
        return true;
    auto* render = static_cast<RenderEffectRes*>(FindResource(ResType_RenderEffect, id));
    return render && render->mRenderEffectDefinition;
}

// --- Unloading and replacing

void ResourceManager::UnloadImage(const std::string& id) {
    // An image gives up only the manager's hold, so one that is still referred to keeps its data.
    // The Unload functions for the other kinds call DeleteResource directly, without going through
    // the hold.
    if (BaseRes* res = FindResource(ResType_Image, id))
        DropHold(res);
}

void ResourceManager::UnloadSound(const std::string& id) {
    if (BaseRes* res = FindResource(ResType_Sound, id))
        res->DeleteResource();
}

void ResourceManager::UnloadFont(const std::string& id) {
    if (BaseRes* res = FindResource(ResType_Font, id))
        res->DeleteResource();
}

void ResourceManager::UnloadQuilAnim(const std::string& id) {
    if (BaseRes* res = FindResource(ResType_QuilAnim, id))
        res->DeleteResource();
}

void ResourceManager::UnloadPIEffect(const std::string& id) {
    if (BaseRes* res = FindResource(ResType_PIEffect, id))
        res->DeleteResource();
}

void ResourceManager::UnloadRenderEffect(const std::string& id) {
    if (BaseRes* res = FindResource(ResType_RenderEffect, id))
        res->DeleteResource();
}

// False means that no record has the id, and the image then still belongs to the caller.
bool ResourceManager::ReplaceImage(const std::string& id, MemoryImage* image) {
    auto* res = static_cast<ImageRes*>(FindResource(ResType_Image, id));
    if (!res)
        return false;
    // The old data must go first: called after the assignment, this would act on the new image
    // instead.
    res->DeleteResource();
    res->mImage = image;
    // The record owns what the program hands it.
    res->mImage.mOwnsUnshared = true;
    res->mImageUnshared = true;
    // The type is given because image is a MemoryImage* while the bound variable is an Image*. The
    // pointer is converted before it is stored; a deduced type would write through a MemoryImage**
    // instead.
    WriteBoundVariable<Image*>(res, image);
    return true;
}

bool ResourceManager::ReplaceSound(const std::string& id, int soundId) {
    auto* res = static_cast<SoundRes*>(FindResource(ResType_Sound, id));
    if (!res)
        return false;
    res->DeleteResource();
    // Passing -1 leaves the record looking as if it were not loaded.
    res->mSoundId = soundId;
    WriteBoundVariable<int>(res, soundId);
    return true;
}

bool ResourceManager::ReplaceFont(const std::string& id, Font* font) {
    auto* res = static_cast<FontRes*>(FindResource(ResType_Font, id));
    if (!res)
        return false;
    res->DeleteResource();
    res->mFont = font;
    WriteBoundVariable<Font*>(res, font);
    return true;
}

bool ResourceManager::ReplacePIEffect(const std::string& id, PIEffect* effect) {
    auto* res = static_cast<PIEffectRes*>(FindResource(ResType_PIEffect, id));
    if (!res)
        return false;
    res->DeleteResource();
    res->mPIEffect = effect;
    WriteBoundVariable<PIEffect*>(res, effect);
    return true;
}

// The template in the header calls this with a deleter made where the concrete type is complete,
// since here the animation is handled only through its base pointer.
bool ResourceManager::ReplaceQuilAnimWith(const std::string& id, QuilAnim* anim, void (*deleter)(QuilAnim*)) {
    auto* res = static_cast<QuilAnimRes*>(FindResource(ResType_QuilAnim, id));
    if (!res)
        return false;
    res->DeleteResource();
    res->mQuilAnim = anim;
    // Set after DeleteResource, so the old animation is released while its own deleter is still in
    // place.
    res->mQuilAnimDeleter = deleter;
    WriteBoundVariable<QuilAnim*>(res, anim);
    return true;
}

bool ResourceManager::ReplaceRenderEffectWith(const std::string& id, RenderEffectDefinition* definition,
                                              void (*deleter)(RenderEffectDefinition*)) {
    auto* res = static_cast<RenderEffectRes*>(FindResource(ResType_RenderEffect, id));
    if (!res)
        return false;
    res->DeleteResource();
    res->mRenderEffectDefinition = definition;
    // As with animations, the pointer and its deleter change together, and only after the old pair
    // has been used.
    res->mRenderEffectDeleter = deleter;
    WriteBoundVariable<RenderEffectDefinition*>(res, definition);
    return true;
}

// --- References

ResourceRef ResourceManager::GetResourceRef(BaseRes* res) {
    if (!res)
        return ResourceRef();
    // The count is tested, the record loaded and the reference made under one lock, so the loading
    // thread cannot come in between and load the record a second time.
    std::lock_guard<std::recursive_mutex> lock(mLoadLock);
    // A record that already has a count is not loaded again. The loader's result is not passed on,
    // so a reference can lead to a record without data, and the caller has to check for it.
    if (res->mRefCount == 0)
        DoLoadResource(res, nullptr);
    return ResourceRef(res);
}

ResourceRef ResourceManager::GetResourceRef(ResType type, const std::string& id) {
    return GetResourceRef(FindResource(type, id));
}

ResourceRef ResourceManager::GetImageRef(const std::string& id) {
    return GetResourceRef(ResType_Image, id);
}

ResourceRef ResourceManager::GetSoundRef(const std::string& id) {
    return GetResourceRef(ResType_Sound, id);
}

ResourceRef ResourceManager::GetFontRef(const std::string& id) {
    return GetResourceRef(ResType_Font, id);
}

ResourceRef ResourceManager::GetQuilAnimRef(const std::string& id) {
    return GetResourceRef(ResType_QuilAnim, id);
}

ResourceRef ResourceManager::GetPIEffectRef(const std::string& id) {
    return GetResourceRef(ResType_PIEffect, id);
}

ResourceRef ResourceManager::GetRenderEffectRef(const std::string& id) {
    return GetResourceRef(ResType_RenderEffect, id);
}

ResourceRef ResourceManager::GetResourceRefByPath(const std::string& path) {
    // Letter case does not matter, but the separators are looked up as given, unlike in
    // GetIdByPath.
    auto it = mPathMap.find(Upper(path));
    return it == mPathMap.end() ? ResourceRef() : GetResourceRef(it->second);
}

ResourceRef ResourceManager::GetResourceRefFromPtr(void* variable) {
    // The search is by the variable's address, not by the value it holds, so it works before
    // anything is loaded and then loads the record.
    auto it = mBoundVariableMap.find(variable);
    return it == mBoundVariableMap.end() ? ResourceRef() : GetResourceRef(it->second);
}

ResourceRef ResourceManager::GetResourceRefFromPtr(Image** variable) {
    // The cast picks the void* overload, which does the lookup. Without it this function would
    // call itself without end, and so would the typed overloads below.
    return GetResourceRefFromPtr(static_cast<void*>(variable));
}

ResourceRef ResourceManager::GetResourceRefFromPtr(int* variable) {
    return GetResourceRefFromPtr(static_cast<void*>(variable));
}

ResourceRef ResourceManager::GetResourceRefFromPtr(Font** variable) {
    return GetResourceRefFromPtr(static_cast<void*>(variable));
}

ResourceRef ResourceManager::GetResourceRefFromPtr(QuilAnim** variable) {
    return GetResourceRefFromPtr(static_cast<void*>(variable));
}

ResourceRef ResourceManager::GetResourceRefFromPtr(PIEffect** variable) {
    return GetResourceRefFromPtr(static_cast<void*>(variable));
}

ResourceRef ResourceManager::GetResourceRefFromPtr(RenderEffectDefinition** variable) {
    return GetResourceRefFromPtr(static_cast<void*>(variable));
}

namespace {

// Upper case with '\\' for either separator: records joined onto the default
// path hold '/', the game's tables '\\'.
std::string PathKey(const std::string& path) {
    std::string key = Upper(path);
    std::replace(key.begin(), key.end(), '/', '\\');
    return key;
}

} // namespace

// Walks the records and builds a key for each, so it costs far more than a lookup by id. The first
// match wins, in the order of the kinds and then of the ids; an empty string means none matched.
std::string ResourceManager::GetIdByPath(const std::string& path) {
    // Both sides go through PathKey, so "images/logo" finds a record whose path is held as
    // "Images\Logo".
    const std::string key = PathKey(path);
    for (int type = ResType_Image; type <= ResType_RenderEffect; ++type) {
        for (const auto& [id, res] : GetMap(static_cast<ResType>(type))) {
            if (PathKey(res->mPath) == key)
                return id;
        }
    }
    return std::string();
}

// Only the link is stored. A variable bound after its data was loaded keeps its old value until
// the record is next loaded, replaced or released. An unknown id is passed over silently. The
// variable must stay alive while it is bound, since later writes go straight to its address.
void ResourceManager::BindVariable(const std::string& id, void* variable) {
    for (int type = ResType_Image; type <= ResType_RenderEffect; ++type) {
        if (BaseRes* res = FindResource(static_cast<ResType>(type), id)) {
            res->mBoundVariable = variable;
            mBoundVariableMap[variable] = res;
        }
    }
}

// --- Throwing getters

SharedImageRef ResourceManager::GetImageThrow(const std::string& id, bool allowUnknown) {
    auto* res = static_cast<ImageRes*>(FindResource(ResType_Image, id));
    if (res) {
        // The throwing getters do not load: data has to be there already, from a group load or a
        // Replace call.
        if (res->mImage.GetImage())
            return res->mImage;
        if (res->mProgramSupplied && mAllowMissingProgramData)
            return {};
    } else if (allowUnknown) {
        // allowUnknown excuses only an id that no record has. A known image without data still
        // throws, unless it is program-supplied and missing data is allowed.
        return {};
    }
    // Fail keeps the first error, so if one is already recorded the exception carries that text
    // instead of this one. The recorded error also ends a group walk in progress: LoadNextResource
    // returns false until StartLoadResources clears it.
    Fail(StrFormat("Image resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

int ResourceManager::GetSoundThrow(const std::string& id) {
    auto* res = static_cast<SoundRes*>(FindResource(ResType_Sound, id));
    if (res) {
        if (res->mSoundId != -1)
            return res->mSoundId;
        // With missing data allowed, -1 comes back without an error, so such callers have to be
        // ready for it. An unknown id throws in any case.
        if (res->mProgramSupplied && mAllowMissingProgramData)
            return -1;
    }
    Fail(StrFormat("Sound resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

Font* ResourceManager::GetFontThrow(const std::string& id) {
    auto* res = static_cast<FontRes*>(FindResource(ResType_Font, id));
    if (res) {
        if (res->mFont)
            return res->mFont;
        if (res->mProgramSupplied && mAllowMissingProgramData)
            return nullptr;
    }
    Fail(StrFormat("Font resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

QuilAnim* ResourceManager::GetQuilAnimThrow(const std::string& id) {
    auto* res = static_cast<QuilAnimRes*>(FindResource(ResType_QuilAnim, id));
    if (res) {
        if (res->mQuilAnim)
            return res->mQuilAnim;
        if (res->mProgramSupplied && mAllowMissingProgramData)
            return nullptr;
    }
    Fail(StrFormat("QuilAnim resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

PIEffect* ResourceManager::GetPIEffectThrow(const std::string& id) {
    auto* res = static_cast<PIEffectRes*>(FindResource(ResType_PIEffect, id));
    if (res) {
        if (res->mPIEffect)
            return res->mPIEffect;
        if (res->mProgramSupplied && mAllowMissingProgramData)
            return nullptr;
    }
    Fail(StrFormat("PIEffect resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

RenderEffectDefinition* ResourceManager::GetRenderEffectThrow(const std::string& id) {
    auto* res = static_cast<RenderEffectRes*>(FindResource(ResType_RenderEffect, id));
    if (res) {
        if (res->mRenderEffectDefinition)
            return res->mRenderEffectDefinition;
        if (res->mProgramSupplied && mAllowMissingProgramData)
            return nullptr;
    }
    Fail(StrFormat("RenderEffectDefinition resource not found: %s", id.c_str()));
    throw ResourceManagerException(GetErrorText());
}

// --- Maintenance

void ResourceManager::DumpCurResGroup(std::string* out) {
    std::lock_guard<std::recursive_mutex> lock(mStateLock);
    // Stands in when the current name has no group, so that dumping does not add an empty one to
    // the map.
    static const ResGroup kEmpty;
    auto found = mResGroupMap.find(mCurResGroup);
    const ResGroup& group = found == mResGroupMap.end() ? kEmpty : found->second;
    // Iterators may be compared only within one list, so the cursor is looked at only when it is
    // valid and belongs to the group being printed.
    const bool cursorHere = mLoadCursorValid && mCurResGroupList == &group;
    *out = StrFormat("About to dump %d elements from current res group name %s\r\n", static_cast<int>(group.size()),
                     mCurResGroup.c_str());
    // Indexed by the record's type, so the order must follow the values of ResType; a new kind
    // needs its line here.
    static const char* const kKindLines[] = {
        "     res is an image\r\n",    "     res is a sound\r\n",    "     res is a font\r\n",
        "     res is a quilanim\r\n",  "     res is a pieffect\r\n", "     res is a rendereffectdefinition\r\n",
    };
    for (auto it = group.begin(); it != group.end(); ++it) {
        const BaseRes* res = *it;
        *out += StrFormat("%s: %s\r\n", res->mId.c_str(), res->mPath.c_str());
        if (res->mProgramSupplied)
            *out += "     res is from program\r\n";
        else
            *out += kKindLines[res->mType];
        // The cursor points at the next record to load, so the note comes after the one handed out
        // last. With two of three records taken it follows the second; before the first is taken
        // it does not appear.
        if (cursorHere && std::next(it) == ResGroup::const_iterator(mCurResGroupItr))
            *out += "iterator has reached mCurResGroupItr\r\n";
    }
    *out += "Done dumping resources\r\n";
}

void ResourceManager::ReapplyConfigs() {
    // Records without loaded data are visited too, so ApplyConfig is called whatever a record's
    // state.
    for (int type = ResType_Image; type <= ResType_RenderEffect; ++type) {
        for (auto& [id, res] : GetMap(static_cast<ResType>(type)))
            res->ApplyConfig();
    }
}

void ResourceManager::DeleteExtraImageBuffers(const std::string& group) {
    for (auto& [id, res] : mImageMap) {
        // An empty name takes in every image, as it does for DeleteResources.
        if (!group.empty() && res->mResGroup != group)
            continue;
        if (MemoryImage* image = static_cast<ImageRes*>(res)->mImage.GetMemoryImage())
            image->DeleteExtraBuffers();
    }
}

void ResourceManager::SetGeneratorInfo(const GeneratorInfo& info) {
    mGeneratorInfo = info;
}

} // namespace Gliv
