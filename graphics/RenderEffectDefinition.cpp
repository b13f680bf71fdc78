/*
 * Holds the bytes of a compiled effect and tells the linked caches to drop their effects before
 * those bytes change or go away. LoadFromFile finds and reads the compiled file, then hands its
 * contents to LoadFromData, which drops the old effects before it touches the buffer. Linking and
 * unlinking rely on a lock the caller holds, while DropEffects takes that lock itself.
 */
#include "graphics/RenderEffectDefinition.h"

#include "foundation/Buffer.h"
#include "foundation/PathUtils.h"
#include "foundation/StringUtils.h"
#include "graphics/IGraphicsApp.h"

#include <algorithm>
#include <cstring>

namespace Gliv {

namespace {

// Same folder and base name as the resource's path.
std::string GetCompiledEffectPath(const std::string& filePath)
{
    return GetFileDir(filePath, true) + GetFileName(filePath, true) + ".quilfx";
}

} // namespace

RenderEffectDefinition::~RenderEffectDefinition()
{
    DropEffects();
}

std::mutex& RenderEffectDefinition::GetEffectLinkLock()
{
    static std::mutex lock;
    return lock;
}

void RenderEffectDefinition::LinkEffectCache(IEffectCache* cache)
{
    // A cache is listed once however often it links, so it gets a single DropEffect call.
    if (std::find(mEffectCaches.begin(), mEffectCaches.end(), cache) == mEffectCaches.end())
        mEffectCaches.push_back(cache);
}

void RenderEffectDefinition::UnlinkEffectCache(IEffectCache* cache)
{
    mEffectCaches.erase(std::remove(mEffectCaches.begin(), mEffectCaches.end(), cache), mEffectCaches.end());
}

void RenderEffectDefinition::DropEffects()
{
    // std::mutex is not recursive, so a thread that holds the link lock must not reload or destroy
    // a definition.
    std::lock_guard<std::mutex> lock(GetEffectLinkLock());
    for (IEffectCache* cache : mEffectCaches)
        cache->DropEffect(this);
    mEffectCaches.clear();
}

bool RenderEffectDefinition::LoadFromData(unsigned byteCount, const unsigned char* bytes, const char* srcFileName,
                                          const char* dataFormat)
{
    // Effects read the bytes in place: the ones made from the old bytes go.
    DropEffects();
    mData.reserve(byteCount);
    mData.resize(byteCount);
    if (byteCount != 0)
        std::memcpy(mData.data(), bytes, byteCount);
    mSrcFileName = srcFileName ? srcFileName : "";
    mDataFormat = dataFormat ? dataFormat : "";
    return true;
}

bool RenderEffectDefinition::LoadFromFile(const char* filePath, const char* srcFileName)
{
    const std::string compiledPath = GetCompiledEffectPath(filePath ? filePath : "");
    Buffer buffer;
    if (!gGraphicsApp || !gGraphicsApp->ReadBufferFromFile(compiledPath, &buffer))
        return false;
    // rfind finds a dot here because the path ends in ".quilfx"; the format becomes "quilfx".
    std::string format = Lower(compiledPath.substr(compiledPath.rfind('.')));
    if (format.size() > 1)
        format.erase(0, 1);
    return LoadFromData(static_cast<unsigned>(buffer.GetDataLen()), buffer.GetDataPtr(), srcFileName,
                        format.c_str());
}

} // namespace Gliv
