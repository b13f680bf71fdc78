#pragma once

// The one place images, sounds, fonts, animations, particle effects and
// render effects are reached by id: records read from the resource manifest,
// loaded by group (one per step, for a loading thread's progress) or one at a
// time, counted by references, replaced by the program and unloaded.

#include "foundation/Buffer.h"
#include "resources/ResourceRecords.h"

#include <absl/container/flat_hash_map.h>
#include <absl/strings/string_view.h>

#include <exception>
#include <functional>
#include <iterator>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Gliv {

class IResourceApp;
class SoundManager;
class XMLElement;
class XMLParser;

// Orders group names without regard to letter case.
struct ResGroupNameLess {
    bool operator()(const std::string& a, const std::string& b) const;
};

// Records of one kind by id, ids compared byte for byte: in id order for the
// walks (counts, deletion, paths), with a hash index beside the order that
// answers lookups by id with the record itself. Changed only through these
// operations, which keep the two in step; entries are read-only through the
// iterators for the same reason.
class ResMap {
public:
    using Map = std::map<std::string, BaseRes*, std::less<>>;
    using iterator = Map::const_iterator;
    using const_iterator = Map::const_iterator;

    ResMap() = default;
    ResMap(const ResMap&) = delete;
    ResMap& operator=(const ResMap&) = delete;

    const_iterator begin() const { return mMap.begin(); }
    const_iterator end() const { return mMap.end(); }
    size_t size() const { return mMap.size(); }
    bool empty() const { return mMap.empty(); }

    // The record of the id, or null.
    BaseRes* Find(std::string_view id) const {
        // Abseil's own string_view, where the system build has one, is what
        // its string keys are looked up by without a copy.
        const auto found = mIndex.find(absl::string_view(id.data(), id.size()));
        return found == mIndex.end() ? nullptr : found->second;
    }
    // The entry of the id in the order, or end().
    const_iterator find(std::string_view id) const { return mMap.find(id); }
    // Inserts unless the id is there already, as std::map::emplace.
    std::pair<iterator, bool> emplace(const std::string& id, BaseRes* res) {
        const auto result = mMap.emplace(id, res);
        if (result.second)
            mIndex.emplace(id, res);
        return result;
    }
    iterator erase(const_iterator at) {
        mIndex.erase(at->first);
        return mMap.erase(at);
    }
    void clear() {
        mIndex.clear();
        mMap.clear();
    }

private:
    Map mMap;
    // Keys of their own rather than views of the map's: a short id then sits
    // in the index's slot, and a lookup reads no map node.
    absl::flat_hash_map<std::string, BaseRes*> mIndex;
};
// Records in declaration order.
using ResGroup = std::list<BaseRes*>;

// Who generated a manifest; kept for tools, never used to read.
struct GeneratorInfo {
    std::string mGenerator;
    int mFormatVersion = 0;
    int mValue = 0;
    std::string mText;
    std::string mExtraText;
    std::string mPlatform;
};

// Process-wide entries by manifest path (backslashes stored as slashes).
void RegisterGeneratorInfo(const std::string& manifestPath, const GeneratorInfo& info);
// The older form: format version 2, no extra text or platform.
void RegisterGeneratorInfo(const std::string& manifestPath, const std::string& generator, const std::string& text,
                           int value);
// The entry registered under exactly this path; false when there is none.
bool FindGeneratorInfo(const std::string& manifestPath, GeneratorInfo* info);

// Thrown by the getters that must find loaded data; carries the manager's error text.
class ResourceManagerException : public std::exception {
public:
    explicit ResourceManagerException(const std::string& message) : mMessage(message) {}
    std::string mMessage;
};

class ResourceManager {
public:
    explicit ResourceManager(IResourceApp* app);
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // --- Manifest
    bool ReadManifest(const std::string& path);
    // Reads a manifest again over the records held: known ids are updated,
    // records the new text leaves out lose their data.
    bool RereadManifest(const std::string& path);
    bool ReadManifestSections();

    virtual bool ParseCommonResource(XMLElement* element, BaseRes* res, ResMap& map);
    virtual bool ParseSoundResource(XMLElement* element);
    virtual bool ParseImageResource(XMLElement* element);
    virtual bool ParseFontResource(XMLElement* element);
    virtual bool ParseQuilAnimResource(XMLElement* element);
    virtual bool ParsePIEffectResource(XMLElement* element);
    virtual bool ParseRenderEffectResource(XMLElement* element);
    virtual bool ParseSetDefaults(XMLElement* element);
    virtual bool ParseResources();

    // Drops the manager's hold on every record of the map in the group
    // (every record for an empty name).
    virtual void DeleteResources(ResMap& map, const std::string& group);

    // --- Loaders: each fills one record from its path and options.
    virtual bool DoLoadImage(ImageRes* res);
    virtual bool DoLoadFont(FontRes* res);
    virtual bool DoLoadSound(SoundRes* res);
    virtual bool DoLoadQuilAnim(QuilAnimRes* res);
    virtual bool DoLoadPIEffect(PIEffectRes* res);
    virtual bool DoLoadRenderEffect(RenderEffectRes* res);

    virtual ~ResourceManager();

    // fromProgram (may be null) tells a "!program" record passed over.
    virtual bool DoLoadResource(BaseRes* res, bool* fromProgram);
    // True when one resource was loaded from its file by this call.
    virtual bool LoadNextResource();
    virtual void ResourceLoadedHook(BaseRes* res);
    virtual void StartLoadResources(const std::string& group);
    virtual bool LoadResources(const std::string& group);

    virtual SharedImageRef GetImageThrow(const std::string& id, bool allowUnknown);
    virtual int GetSoundThrow(const std::string& id);
    virtual Font* GetFontThrow(const std::string& id);
    virtual QuilAnim* GetQuilAnimThrow(const std::string& id);
    virtual PIEffect* GetPIEffectThrow(const std::string& id);
    virtual RenderEffectDefinition* GetRenderEffectThrow(const std::string& id);

    virtual void DeleteResources(const std::string& group);

    // --- Groups
    bool IsGroupLoaded(const std::string& group);
    // All records for an empty name; else the group's records that are not "!program".
    int GetNumResources(const std::string& group);
    int GetNumImages(const std::string& group);
    int GetNumFonts(const std::string& group);
    int GetNumSounds(const std::string& group);

    // --- By kind and id
    // Inline, the kind an index into the maps, so a lookup costs what the
    // hash map's own does.
    BaseRes* FindResource(ResType type, const std::string& id) { return GetMap(type).Find(id); }
    SharedImageRef LoadImage(const std::string& id);
    // -1 when it cannot be loaded.
    int LoadSound(const std::string& id);
    Font* LoadFont(const std::string& id);
    QuilAnim* LoadQuilAnim(const std::string& id);
    PIEffect* LoadPIEffect(const std::string& id);
    RenderEffectDefinition* LoadRenderEffect(const std::string& id);

    SharedImageRef GetImage(const std::string& id);
    Font* GetFont(const std::string& id);
    QuilAnim* GetQuilAnim(const std::string& id);
    PIEffect* GetPIEffect(const std::string& id);
    RenderEffectDefinition* GetRenderEffect(const std::string& id);
    // -1 when not loaded or when no sound has the id.
    int GetLoadedSoundId(const std::string& id);
    // (0, 0) for an unknown id.
    std::pair<int, int> GetImageOffset(const std::string& id);
    // An empty map for an unknown id.
    const std::map<std::wstring, std::wstring>& GetImageAttributes(const std::string& id);
    // False for an id no record has.
    bool IsResourceLoaded(const std::string& id);

    void UnloadImage(const std::string& id);
    void UnloadSound(const std::string& id);
    void UnloadFont(const std::string& id);
    void UnloadQuilAnim(const std::string& id);
    void UnloadPIEffect(const std::string& id);
    void UnloadRenderEffect(const std::string& id);

    // The record takes ownership of what it is given.
    bool ReplaceImage(const std::string& id, MemoryImage* image);
    bool ReplaceSound(const std::string& id, int soundId);
    bool ReplaceFont(const std::string& id, Font* font);
    bool ReplacePIEffect(const std::string& id, PIEffect* effect);
    // Instantiated where the type is complete, which supplies the deleter.
    template <typename T>
    bool ReplaceQuilAnim(const std::string& id, T* anim) {
        return ReplaceQuilAnimWith(id, anim, [](QuilAnim* a) { delete static_cast<T*>(a); });
    }
    template <typename T>
    bool ReplaceRenderEffect(const std::string& id, T* definition) {
        return ReplaceRenderEffectWith(id, definition,
                                       [](RenderEffectDefinition* d) { delete static_cast<T*>(d); });
    }
    bool ReplaceQuilAnimWith(const std::string& id, QuilAnim* anim, void (*deleter)(QuilAnim*));
    bool ReplaceRenderEffectWith(const std::string& id, RenderEffectDefinition* definition,
                                 void (*deleter)(RenderEffectDefinition*));

    // --- References: a record without a count is loaded first.
    ResourceRef GetResourceRef(ResType type, const std::string& id);
    ResourceRef GetResourceRef(BaseRes* res);
    ResourceRef GetImageRef(const std::string& id);
    ResourceRef GetSoundRef(const std::string& id);
    ResourceRef GetFontRef(const std::string& id);
    ResourceRef GetQuilAnimRef(const std::string& id);
    ResourceRef GetPIEffectRef(const std::string& id);
    ResourceRef GetRenderEffectRef(const std::string& id);
    ResourceRef GetResourceRefByPath(const std::string& path);
    ResourceRef GetResourceRefFromPtr(void* variable);
    ResourceRef GetResourceRefFromPtr(Image** variable);
    ResourceRef GetResourceRefFromPtr(int* variable);
    ResourceRef GetResourceRefFromPtr(Font** variable);
    ResourceRef GetResourceRefFromPtr(QuilAnim** variable);
    ResourceRef GetResourceRefFromPtr(PIEffect** variable);
    ResourceRef GetResourceRefFromPtr(RenderEffectDefinition** variable);
    std::string GetIdByPath(const std::string& path);

    // The variable mirrors the record: loads write into it, unloads clear it.
    void BindVariable(const std::string& id, void* variable);

    // --- Errors: the first failure since the last clear is kept.
    bool Fail(const std::string& message);
    std::string GetErrorText();
    bool HadError();
    void SetAllowMissingProgramData(bool allow);

    void DumpCurResGroup(std::string* out);
    // Drops one count; frees the data at zero. The new count.
    int Deref(BaseRes* res);
    void ReapplyConfigs();
    void DeleteExtraImageBuffers(const std::string& group);
    void SetGeneratorInfo(const GeneratorInfo& info);

    bool LoadAlphaImage(ImageRes* res, MemoryImage* image);
    bool LoadAlphaGridImage(ImageRes* res, MemoryImage* image);

    SoundManager* GetSoundManager() const;

    std::set<std::string, ResGroupNameLess> mLoadedGroups;
    ResMap mImageMap;
    ResMap mSoundMap;
    ResMap mFontMap;
    ResMap mQuilAnimMap;
    ResMap mPIEffectMap;
    ResMap mRenderEffectMap;
    std::map<std::string, BaseRes*> mPathMap;
    std::map<void*, BaseRes*> mBoundVariableMap;
    std::string mManifestPath;
    GeneratorInfo mGeneratorInfo;
    XMLParser* mXMLParser = nullptr;
    std::string mError;
    bool mHasFailed = false;
    IResourceApp* mApp;
    std::string mCurResGroup;
    std::string mDefaultPath;
    std::string mDefaultIdPrefix;
    bool mAllowMissingProgramData = false;
    bool mRereading = false;
    bool mDuplicateId = false;
    int mManifestGeneration = 0;
    std::map<std::string, ResGroup, ResGroupNameLess> mResGroupMap;
    ResGroup* mCurResGroupList = nullptr;
    ResGroup::iterator mCurResGroupItr;
    int mSourceArtRes = 0;
    int mArtRes = 0;
    // Held for the whole of every load; a load may call back on the same thread.
    std::recursive_mutex mLoadLock;
    // Guards the error text, the group cursor and the set of loaded groups,
    // which the loading thread and the main thread both touch.
    std::recursive_mutex mStateLock;

protected:
    // The image map for a kind out of range.
    ResMap& GetMap(ResType type);
    int CountGroupInMap(const ResMap& map, const std::string& group);
    void DeleteMap(ResMap& map);
    // The manager's own count on a record, taken and dropped once.
    void TakeHold(BaseRes* res);
    void DropHold(BaseRes* res);
    bool Is3DAccelerated() const;
    // Names the image files the records will load to the application, which
    // may decode them ahead on other threads. Reads the records' font
    // descriptors for it, and keeps them for the group's font loads.
    void DecodeGroupImagesAhead(const std::vector<BaseRes*>& records);
    // The bytes of a font descriptor the group's start read, null when it
    // read none there. Under the load lock.
    const Buffer* FindGroupDescriptor(const std::string& path) const;
    // The working path with an art-resolution folder of the manifest's
    // resolution moved to the one loaded.
    std::string RedirectArtFolder(const std::string& path, const char* folder) const;
    // The file an image record loads: the art folder moved to the loaded
    // resolution, except for a big 2D image drawn without 3D, whose art is
    // kept at the manifest's resolution.
    std::string ImageLoadPath(const ImageRes* res) const;
    // A new animation set up for the record's file, not loaded yet.
    std::unique_ptr<QuilAnim> NewRecordAnim(const QuilAnimRes* res) const;
    // The descriptor file (a system font's name, a "!ref:" path) a font record
    // loads: the art folder moved, or the record's own path for the loaded
    // art height when it gives one.
    std::string FontDescriptorPath(const FontRes* res) const;

private:
    bool ParseImageOptions(ImageRes* res, XMLElement* element);
    bool ParseFontOptions(FontRes* res, XMLElement* element);
    // Records whose "!ref:" load is under way on this thread: a chain that
    // comes back to one of them is refused.
    std::set<const BaseRes*> mRefLoadsInProgress;
    // The font descriptors of the group being loaded by path, each read once
    // for both the files named ahead and the fonts built; under the load lock.
    std::map<std::string, Buffer, std::less<>> mGroupDescriptors;
    // mCurResGroupItr belongs to mCurResGroupList: the manifest reader moves
    // the list without a cursor.
    bool mLoadCursorValid = false;
};

// Each kind's map, in the kinds' order.
inline constexpr ResMap ResourceManager::* kResMapsByType[] = {
    &ResourceManager::mImageMap,   &ResourceManager::mSoundMap,    &ResourceManager::mFontMap,
    &ResourceManager::mQuilAnimMap, &ResourceManager::mPIEffectMap, &ResourceManager::mRenderEffectMap,
};

inline ResMap& ResourceManager::GetMap(ResType type) {
    const auto index = static_cast<unsigned>(type);
    return this->*kResMapsByType[index < std::size(kResMapsByType) ? index : 0];
}

} // namespace Gliv
