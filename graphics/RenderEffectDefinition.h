#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace Gliv {

// The bytes of one compiled render-effect file (".quilfx"), kept exactly as
// read. Render devices interpret them when they make an effect from it.
class RenderEffectDefinition {
public:
    // A holder of effects made from definitions (a render device). It is told
    // when a definition it made an effect from is reloaded or destroyed, so no
    // effect outlives the bytes it reads.
    class IEffectCache {
    public:
        // Called with the link lock held; must not take it again.
        virtual void DropEffect(RenderEffectDefinition* definition) = 0;

    protected:
        ~IEffectCache() = default;
    };

    RenderEffectDefinition() = default;
    ~RenderEffectDefinition();
    RenderEffectDefinition(const RenderEffectDefinition&) = delete;
    RenderEffectDefinition& operator=(const RenderEffectDefinition&) = delete;

    // Replaces the bytes and both texts; bytes may be null when byteCount is 0.
    bool LoadFromData(unsigned byteCount, const unsigned char* bytes, const char* srcFileName,
                      const char* dataFormat);
    // Reads the ".quilfx" file beside filePath (same folder and base name)
    // through the application; false, and nothing changed, when it cannot be read.
    bool LoadFromFile(const char* filePath, const char* srcFileName);

    // Guards the links between definitions and effect caches, and the maps of
    // effects the caches keep.
    static std::mutex& GetEffectLinkLock();
    // The caller holds the link lock.
    void LinkEffectCache(IEffectCache* cache);
    void UnlinkEffectCache(IEffectCache* cache);

    std::vector<unsigned char> mData;
    // Stored for the caller; never read here.
    std::string mSrcFileName;
    // The lower-case extension of the file read, without its dot.
    std::string mDataFormat;

private:
    void DropEffects();

    std::vector<IEffectCache*> mEffectCaches;
};

} // namespace Gliv
